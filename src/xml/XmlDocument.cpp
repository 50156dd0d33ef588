/*
 * Stores a document in flat tables that a reader fills element by element. Until the end a node
 * knows its attributes and children only by start index and count, because the vectors move their
 * contents as they grow; complete() turns the indices into pointers and drops the working state,
 * so nothing may be opened or added after it.
 */
#include "xml/XmlDocument.h"

#include <algorithm>

namespace kv {

const QString* XmlDocument::intern(QStringView name)
{
    const auto it = nameIndex_.constFind(name);
    if (it != nameIndex_.constEnd())
        return *it;
    // A deque leaves its strings in place as it grows, so both the pointer handed out and the view
    // used as the key stay valid.
    const QString& stored = names_.emplace_back(name.toString());
    nameIndex_.insert(QStringView(stored), &stored);
    return &stored;
}

QString XmlDocument::shared(QStringView value)
{
    if (value.isEmpty() || value.size() > 16)
        return value.toString();
    return values_.get(value);
}

namespace {

quint32 hashOf(QStringView text)
{
    quint32 h = 2166136261u;
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 16777619u;
    return h;
}

}  // namespace

QString XmlDocument::ShortTexts::get(QStringView value)
{
    // Keeps the table at most half full: with 256 slots the 129th text doubles it to 512. The size
    // stays a power of two, which the mask below relies on.
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const quint32 hash = hashOf(value);
    const std::size_t mask = slots_.size() - 1;
    // Sharing only saves memory: a run of values that all hash alike (a file
    // made to collide) gets copies after a few probes instead of slowing the read.
    constexpr int kProbes = 16;
    std::size_t i = hash & mask;
    for (int probe = 0; probe < kProbes; ++probe, i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        // A null text marks a free slot; shared() sends no empty values here, so a stored text is
        // never null.
        if (slot.text.isNull()) {
            slot.hash = hash;
            slot.text = value.toString();
            ++used_;
            return slot.text;
        }
        if (slot.hash == hash && QStringView(slot.text) == value)
            return slot.text;
    }
    return value.toString();
}

void XmlDocument::ShortTexts::grow()
{
    std::vector<Slot> old(std::max<std::size_t>(256, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (slot.text.isNull())
            continue;
        std::size_t i = slot.hash & mask;
        while (!slots_[i].text.isNull())
            i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}

void XmlDocument::open(const QString* name)
{
    XmlNode& node = nodes_.emplace_back();
    node.name_ = name;
    node.attributeStart_ = static_cast<qsizetype>(attributes_.size());
    if (!open_.empty())
        pending_.push_back(&node);
    open_.push_back(&node);
    childMarks_.push_back(pending_.size());
}

void XmlDocument::addAttribute(const QString* name, QStringView value)
{
    attributes_.emplace_back(name, shared(value));
    ++open_.back()->attributeCount_;
}

void XmlDocument::appendText(QStringView text)
{
    XmlNode& node = *open_.back();
    // Later pieces of text are appended to the node's own string, which detaches from the shared
    // one, so other holders of that value do not change.
    if (node.text_.isNull())
        node.text_ = shared(text);
    else
        node.text_ += text;
}

void XmlDocument::close()
{
    XmlNode& node = *open_.back();
    const std::size_t mark = childMarks_.back();
    // The unclosed elements' children lie stacked in pending_, and those past the mark belong to
    // this one. For a root holding a and b, with c inside b, closing b finds a, b, c and mark 2: c
    // moves to children_, while a and b wait for the root.
    node.childStart_ = static_cast<qsizetype>(children_.size());
    node.childCount_ = static_cast<int>(pending_.size() - mark);
    children_.insert(children_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(mark), pending_.end());
    pending_.resize(mark);
    childMarks_.pop_back();
    open_.pop_back();
}

void XmlDocument::complete()
{
    for (XmlNode& node : nodes_) {
        node.attributes_ = attributes_.data() + node.attributeStart_;
        node.children_ = children_.data() + node.childStart_;
    }
    // What only the reading needed.
    nameIndex_.clear();
    values_ = ShortTexts();
    std::vector<XmlNode*>().swap(open_);
    std::vector<std::size_t>().swap(childMarks_);
    std::vector<const XmlNode*>().swap(pending_);
}

}  // namespace kv
