#include "util/MailAddress.h"

namespace kv {

namespace {

bool isSpecial(QChar c)
{
    return QStringView(u"()<>@,;:\\\".[]").contains(c);
}

bool isAtomChar(QChar c)
{
    return c.unicode() > 32 && c.unicode() < 127 && !isSpecial(c);
}

// A cursor over one address text.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t'))
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }

    std::optional<QString> atom()
    {
        const qsizetype start = pos_;
        while (!atEnd() && isAtomChar(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return std::nullopt;
        return text_.mid(start, pos_ - start).toString();
    }
    // A quoted string, kept with its quotes.
    std::optional<QString> quoted()
    {
        const qsizetype start = pos_;
        if (!take(u'"'))
            return std::nullopt;
        while (!atEnd()) {
            const QChar c = text_[pos_++];
            if (c == u'\\') {
                if (atEnd())
                    return std::nullopt;
                ++pos_;
            } else if (c == u'"') {
                return text_.mid(start, pos_ - start).toString();
            } else if (c == u'\r' || c == u'\n') {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<QString> word()
    {
        if (peek() == u'"')
            return quoted();
        return atom();
    }
    std::optional<QString> localPart()
    {
        auto first = word();
        if (!first)
            return std::nullopt;
        QString local = *first;
        while (take(u'.')) {
            auto next = word();
            if (!next)
                return std::nullopt;
            local += QLatin1Char('.') + *next;
        }
        return local;
    }
    std::optional<QString> domain()
    {
        if (take(u'[')) {
            const qsizetype start = pos_;
            while (!atEnd() && text_[pos_] != u']' && text_[pos_] != u'[' && text_[pos_] != u'\\'
                   && text_[pos_].unicode() > 32 && text_[pos_].unicode() < 127)
                ++pos_;
            if (!take(u']'))
                return std::nullopt;
            return QLatin1Char('[') + text_.mid(start, pos_ - 1 - start).toString() + QLatin1Char(']');
        }
        auto first = atom();
        if (!first)
            return std::nullopt;
        QString domain = *first;
        while (take(u'.')) {
            auto next = atom();
            if (!next)
                return std::nullopt;
            domain += QLatin1Char('.') + *next;
        }
        return domain;
    }
    std::optional<QString> addrSpec()
    {
        auto local = localPart();
        if (!local || !take(u'@'))
            return std::nullopt;
        auto dom = domain();
        if (!dom)
            return std::nullopt;
        return *local + QLatin1Char('@') + *dom;
    }

    // One mailbox: an address, or words followed by an address in angle brackets.
    std::optional<QString> mailbox()
    {
        skipBlanks();
        const qsizetype start = pos_;
        if (auto plain = addrSpec()) {
            skipBlanks();
            if (atEnd())
                return plain;
        }
        pos_ = start;
        // A display name of one or more words, then <address>.
        int words = 0;
        while (!atEnd() && peek() != u'<') {
            if (!word() && !take(u'.'))
                return std::nullopt;
            ++words;
            skipBlanks();
        }
        if (!take(u'<'))
            return std::nullopt;
        (void)words;
        auto address = addrSpec();
        if (!address || !take(u'>'))
            return std::nullopt;
        skipBlanks();
        if (!atEnd())
            return std::nullopt;
        return address;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// Splits at commas outside quotes and angle brackets.
QStringList splitList(const QString& text)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    int angle = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes && c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == u'<')
            ++angle;
        else if (!inQuotes && c == u'>')
            --angle;
        if (c == u',' && !inQuotes && angle == 0) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

}  // namespace

std::optional<QString> MailAddress::parseSingle(const QString& text)
{
    // A comma outside quotes means a list, which is not one address.
    if (splitList(text).size() != 1)
        return std::nullopt;
    Reader reader(text);
    return reader.mailbox();
}

std::optional<QStringList> MailAddress::parseList(const QString& text)
{
    QStringList addresses;
    for (const QString& part : splitList(text)) {
        if (part.trimmed().isEmpty())
            continue;
        Reader reader(part);
        auto address = reader.mailbox();
        if (!address)
            return std::nullopt;
        addresses << *address;
    }
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses;
}

}  // namespace kv
