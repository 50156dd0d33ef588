#include "xml/XmlDocument.h"

namespace kv {

const QString* XmlDocument::intern(QStringView name)
{
    const auto it = nameIndex_.constFind(name);
    if (it != nameIndex_.constEnd())
        return *it;
    const QString& stored = names_.emplace_back(name.toString());
    nameIndex_.insert(QStringView(stored), &stored);
    return &stored;
}

QString XmlDocument::shared(QStringView value)
{
    if (value.size() > 16)
        return value.toString();
    const auto it = values_.constFind(value);
    if (it != values_.constEnd())
        return *it;
    const QString stored = value.toString();
    values_.insert(QStringView(stored), stored);
    return stored;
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
    if (node.text_.isNull())
        node.text_ = shared(text);
    else
        node.text_ += text;
}

void XmlDocument::close()
{
    XmlNode& node = *open_.back();
    const std::size_t mark = childMarks_.back();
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
    values_.clear();
    std::vector<XmlNode*>().swap(open_);
    std::vector<std::size_t>().swap(childMarks_);
    std::vector<const XmlNode*>().swap(pending_);
}

}  // namespace kv
