#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

// One element of a document read from a network file. Read-only: it lives in
// its XmlDocument, which keeps every element, name and attribute together,
// and it is valid as long as that document. Text is null when the element has
// no character content.
class XmlNode {
public:
    // The children in document order, as pointers.
    class Children {
    public:
        const XmlNode* const* begin() const { return first_; }
        const XmlNode* const* end() const { return first_ + size_; }
        qsizetype size() const { return size_; }
        bool empty() const { return size_ == 0; }

    private:
        friend class XmlNode;
        Children(const XmlNode* const* first, qsizetype size) : first_(first), size_(size) {}
        const XmlNode* const* first_;
        qsizetype size_;
    };

    const QString& name() const { return *name_; }
    const QString& text() const { return text_; }
    std::optional<QString> attribute(QLatin1String name) const { return attributeOf(name); }
    std::optional<QString> attribute(const QString& name) const { return attributeOf(name); }
    Children children() const { return Children(children_, childCount_); }
    bool hasChildren() const { return childCount_ > 0; }

    // The first element of that name among all descendants, in document order, or none.
    const XmlNode* first(QLatin1String name) const { return firstOf(name); }
    const XmlNode* first(const QString& name) const { return firstOf(name); }

private:
    friend class XmlDocument;
    using Attribute = std::pair<const QString*, QString>;

    template <class Name>
    std::optional<QString> attributeOf(const Name& name) const
    {
        for (qsizetype i = 0; i < attributeCount_; ++i)
            if (*attributes_[i].first == name)
                return attributes_[i].second;
        return std::nullopt;
    }
    template <class Name>
    const XmlNode* firstOf(const Name& name) const
    {
        for (const XmlNode* child : children()) {
            if (*child->name_ == name)
                return child;
            if (const XmlNode* found = child->firstOf(name))
                return found;
        }
        return nullptr;
    }

    const QString* name_ = nullptr;
    QString text_;
    // Places in the document's tables while it is read; pointers once it is complete.
    const Attribute* attributes_ = nullptr;
    const XmlNode* const* children_ = nullptr;
    qsizetype attributeStart_ = 0;
    qsizetype childStart_ = 0;
    int attributeCount_ = 0;
    int childCount_ = 0;
};

// A document read from a network file: its elements stored together, each
// name once, short values shared. A reader fills it element by element, in
// document order (open, attributes, text, children, close), then completes it.
class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    bool isEmpty() const { return nodes_.empty(); }
    // The root element; only for a document that is not empty.
    const XmlNode& root() const { return nodes_.front(); }

    // ---- filling, for the reader ----
    // One shared text per distinct name, valid as long as the document.
    const QString* intern(QStringView name);
    // Short values repeat endlessly ("true", "0", "F0/1"): one text each.
    QString shared(QStringView value);
    void open(const QString* name);
    // For the element opened last, before its text and children.
    void addAttribute(const QString* name, QStringView value);
    void appendText(QStringView text);
    void close();
    int depth() const { return static_cast<int>(open_.size()); }
    // Once the root element is closed: makes the places pointers.
    void complete();

private:
    // Short values by content, in open addressing: cheaper than a general
    // hash for the many values a file holds.
    class ShortTexts {
    public:
        QString get(QStringView value);

    private:
        struct Slot {
            quint32 hash = 0;
            QString text;
        };
        void grow();
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
    };

    std::deque<XmlNode> nodes_;
    std::vector<XmlNode::Attribute> attributes_;
    std::vector<const XmlNode*> children_;
    std::deque<QString> names_;
    QHash<QStringView, const QString*> nameIndex_;
    ShortTexts values_;
    // The open elements, and the children found so far of each of them.
    std::vector<XmlNode*> open_;
    std::vector<std::size_t> childMarks_;
    std::vector<const XmlNode*> pending_;
};

}  // namespace kv
