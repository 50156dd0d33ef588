/*
 * Builds the element tree of a document and writes it as indented UTF-8 text. Each element writes
 * its own tags and attributes and calls write() for its children one level deeper, all into one
 * buffer. Names and values take a fast path for plain ASCII; other values are escaped character by
 * character, and one the format cannot carry ends the whole write with an exception that names the
 * element.
 */
#include "xml/XmlElement.h"

#include <algorithm>
#include <stdexcept>

namespace kv {

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    for (auto& [n, v] : attributes_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    attributes_.append({name, value});
}

XmlElement& XmlElement::add(const QString& name)
{
    // The vector holds pointers, so the returned reference stays valid when more children are
    // added.
    children_.push_back(std::make_unique<XmlElement>(name));
    return *children_.back();
}

XmlElement& XmlElement::add(const QString& name, const QString& value)
{
    XmlElement& e = add(name);
    // A null value is stored as empty text, so text() is not null afterwards; in the file both
    // come out as an element without content.
    e.text_ = value.isNull() ? QStringLiteral("") : value;
    return e;
}

namespace {

// Escapes so that a parser gives back exactly the text: carriage returns and,
// in attributes, tabs and line feeds would otherwise be normalised away.
// Appends the text when each of its characters stands for itself in the file
// (printable ASCII with nothing to escape), as most names and values do: no
// copy and no conversion. False, with nothing appended, otherwise.
bool appendPlain(QByteArray& out, QStringView text, bool attribute)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == '&' || u == '<' || u == '>' || (attribute && u == '"'))
            return false;
    }
    // The check above let through only 0x20 to 0x7E, so cutting each character to one byte loses
    // nothing. The text goes out in pieces of up to 256 bytes: 600 characters make 256, 256 and
    // 88.
    char buffer[256];
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = std::min<qsizetype>(qsizetype(sizeof buffer), text.size() - i);
        for (qsizetype k = 0; k < n; ++k)
            buffer[k] = char(text[i + k].unicode());
        out.append(buffer, n);
        i += n;
    }
    return true;
}

void appendName(QByteArray& out, const QString& name)
{
    if (!appendPlain(out, name, true))
        out += name.toUtf8();
}

void escape(QByteArray& out, const QString& text, bool attribute)
{
    if (appendPlain(out, text, attribute))
        return;
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const char16_t u = c.unicode();
        switch (u) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\r': escaped += QLatin1String("&#13;"); break;
        case '\n': escaped += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\t': escaped += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default:
            // Tab, line feed and carriage return have their own cases above, so they never get
            // here. The message gives the code and the place counted from 1 in UTF-16 units: a
            // U+0001 after two letters is reported as U+0001, character 3.
            if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
                // Never the text itself: it may be a password.
                throw std::invalid_argument(
                    (QStringLiteral("the text holds a control character (U+")
                     + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                     + QStringLiteral(", character ") + QString::number(at + 1)
                     + QStringLiteral(") that a network file cannot store"))
                        .toStdString());
            escaped += c;
        }
    }
    out += escaped.toUtf8();
}

}  // namespace

void XmlElement::write(QByteArray& out, int depth) const
{
    try {
        out.append(depth * 2, ' ');
        out += '<';
        appendName(out, name_);
        for (const auto& [n, v] : attributes_) {
            out += ' ';
            appendName(out, n);
            out += "=\"";
            escape(out, v, true);
            out += '"';
        }
        if (children_.empty() && text_.isEmpty()) {
            out += "/>\n";
            return;
        }
        out += '>';
        // Line breaks and indentation go only around child elements. A leaf's text stands directly
        // between its tags, so reading it back gives no added blanks.
        if (!children_.empty()) {
            out += '\n';
            for (const auto& child : children_)
                child->write(out, depth + 1);
            out.append(depth * 2, ' ');
        } else {
            escape(out, text_, false);
        }
        out += "</";
        appendName(out, name_);
        out += ">\n";
    } catch (const UnwritableText&) {
        // Must come before the handler below, since UnwritableText is itself an invalid_argument.
        // Every enclosing write() sees the exception on its way out; without this each would wrap
        // it again and where() would end up naming the root.
        throw;
    } catch (const std::invalid_argument& e) {
        // The exception points into this tree, so where() may be used only while the tree exists.
        throw UnwritableText(e.what(), this);
    }
}

QByteArray XmlElement::toDocument() const
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
    // If this throws, the partly filled buffer is discarded and the caller gets no text at all.
    write(out, 0);
    return out;
}

}  // namespace kv
