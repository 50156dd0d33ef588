#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kv {

// One element of a network document as the writer builds it (a file read is
// an XmlDocument). Text is null when the element has no character content.
class XmlElement {
public:
    explicit XmlElement(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    void appendText(const QString& text) { text_ += text; }

    // Attributes keep their order of setting; setting a name again replaces its value.
    void setAttribute(const QString& name, const QString& value);
    // For a reader that sets each name once: no search for an earlier value.
    void addAttribute(const QString& name, const QString& value) { attributes_.append({name, value}); }
    void removeAttribute(const QString& name)
    {
        attributes_.removeIf([&](const std::pair<QString, QString>& a) { return a.first == name; });
    }
    void reserveAttributes(qsizetype count) { attributes_.reserve(count); }
    std::optional<QString> attribute(const QString& name) const { return attributeOf(name); }
    std::optional<QString> attribute(QLatin1String name) const { return attributeOf(name); }
    const QList<std::pair<QString, QString>>& attributes() const { return attributes_; }

    XmlElement& add(const QString& name);
    XmlElement& add(const QString& name, const QString& value);
    void append(std::unique_ptr<XmlElement> child) { children_.push_back(std::move(child)); }
    const std::vector<std::unique_ptr<XmlElement>>& children() const { return children_; }
    bool hasChildren() const { return !children_.empty(); }

    // The first element of that name among all descendants, in document order, or none.
    const XmlElement* first(const QString& name) const { return firstOf(name); }
    const XmlElement* first(QLatin1String name) const { return firstOf(name); }

    // Text that XML cannot carry (control characters), and the element that holds it.
    class UnwritableText : public std::invalid_argument {
    public:
        UnwritableText(const std::string& what, const XmlElement* where) : std::invalid_argument(what), where_(where) {}
        const XmlElement* where() const { return where_; }

    private:
        const XmlElement* where_;
    };

    // The whole document as UTF-8 with an XML declaration, indented. Throws
    // UnwritableText.
    QByteArray toDocument() const;

private:
    template <class Name>
    std::optional<QString> attributeOf(const Name& name) const
    {
        for (const auto& [n, v] : attributes_)
            if (n == name)
                return v;
        return std::nullopt;
    }
    template <class Name>
    const XmlElement* firstOf(const Name& name) const
    {
        for (const auto& child : children_) {
            if (child->name_ == name)
                return child.get();
            if (const XmlElement* found = child->firstOf(name))
                return found;
        }
        return nullptr;
    }
    void write(QByteArray& out, int depth) const;

    QString name_;
    QString text_;
    QList<std::pair<QString, QString>> attributes_;
    std::vector<std::unique_ptr<XmlElement>> children_;
};

}  // namespace kv
