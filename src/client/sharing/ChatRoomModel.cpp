/*
 * Holds a room's participant list and turns addresses and received bodies into what the panel
 * shows. Addresses are reduced to the part after the slash, which feeds both the list and the
 * sender of a message; the sender then decides the colour, or that the line is not shown. Received
 * bodies go through cutBody, which splits them into text and tags, escapes the text and rebuilds
 * the few tags that are kept. The list stores entries with a leading blank, so lookups have to go
 * through entry().
 */
#include "client/sharing/ChatRoomModel.h"

#include "client/sharing/ConversationWindow.h"

#include <QRegularExpression>

namespace kv {

namespace {

QString entry(const QString& nickname) { return QLatin1Char(' ') + nickname; }

// The tag kept for `tag` (the whole "<...>"), or none when it is dropped.
std::optional<QString> keptTag(const QString& tag)
{
    static const QRegularExpression simple(QStringLiteral("^<(/?)(u|i|b)\\s*>$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lineBreak(QStringLiteral("^<br\\s*/?\\s*>$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression linkEnd(QStringLiteral("^</a\\s*>$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression link(QStringLiteral("^<a\\s+href\\s*=\\s*(?:'([^'<>\"\\s]*)'|\"([^'<>\"\\s]*)\")\\s*>$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^(https?|ftp|mailto):"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = simple.match(tag); m.hasMatch())
        return QLatin1Char('<') + m.captured(1) + m.captured(2).toLower() + QLatin1Char('>');
    if (lineBreak.match(tag).hasMatch())
        return QStringLiteral("<br>");
    if (linkEnd.match(tag).hasMatch())
        return QStringLiteral("</a>");
    if (const auto m = link.match(tag); m.hasMatch()) {
        // Only one of the two groups is filled, depending on the quote used. Neither accepts
        // quotes, blanks or angle brackets, so the address cannot end the single-quoted attribute
        // it is put into below.
        const QString url = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (scheme.match(url).hasMatch())
            return QStringLiteral("<a href='") + url + QStringLiteral("'>");
    }
    return std::nullopt;
}

// Plain text with every "&" that starts no known entity escaped.
QString escapeText(const QString& text)
{
    // Matched against the rest of the text from each "&", hence the anchor. The match is
    // case-sensitive: "a & b &lt; &copy;" becomes "a &amp; b &lt; &amp;copy;".
    static const QRegularExpression entity(QStringLiteral("^&(nbsp;?|amp;|lt;|gt;|quot;|#39;)"));
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&') && !entity.match(QStringView(text).mid(i)).hasMatch())
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else
            out += c;
    }
    return out;
}

}  // namespace

ChatRoomModel::ChatRoomModel(const QString& roomName, const QString& fullRoomName, const QString& ownUser)
    : roomName_(roomName), fullRoomName_(fullRoomName), nickname_(ownUser.section(QLatin1Char('@'), 0, 0))
{
}

QString ChatRoomModel::resourcePart(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : address.mid(slash + 1);
}

// Replaces the whole list and keeps duplicates as given. With the own nickname "ann", one address
// ending in "/bob" yields " ann", " bob"; a blank own nickname adds nothing.
void ChatRoomModel::loadParticipants(const QStringList& addresses)
{
    participants_.clear();
    for (const QString& address : addresses)
        participants_.append(entry(resourcePart(address)));
    if (!nickname_.trimmed().isEmpty() && !participants_.contains(entry(nickname_)))
        participants_.prepend(entry(nickname_));
}

void ChatRoomModel::presence(const QString& fromAddress, bool available)
{
    const QString nick = resourcePart(fromAddress);
    if (available)
        addParticipant(nick);
    else
        removeParticipant(nick);
}

void ChatRoomModel::addParticipant(const QString& nickname)
{
    if (!participants_.contains(entry(nickname)))
        participants_.append(entry(nickname));
}

// removeAll also clears the duplicates that loadParticipants may have kept.
void ChatRoomModel::removeParticipant(const QString& nickname) { participants_.removeAll(entry(nickname)); }

QString ChatRoomModel::senderOf(const QString& fromAddress) const
{
    if (fromAddress.compare(fullRoomName_, Qt::CaseInsensitive) == 0)
        return roomName_;
    return resourcePart(fromAddress);
}

std::optional<QString> ChatRoomModel::colourFor(const QString& sender) const
{
    // The room is tested before the own nickname, so a user named like the room still gets its
    // lines in green.
    if (sender.compare(roomName_, Qt::CaseInsensitive) == 0)
        return QStringLiteral("green");
    if (sender.compare(nickname_, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return QStringLiteral("#16569e");
}

// Both the sender and the message are inserted as markup without escaping, so the caller has to
// pass them already escaped or cut.
QString ChatRoomModel::roomLine(const QString& sender, const QString& convertedMessage, const QString& colour,
                                const QString& saysText)
{
    return QStringLiteral("&nbsp<font color='black'>") + sender + QLatin1Char(' ') + saysText
        + QStringLiteral("</font><br><font color='") + colour + QStringLiteral("'><b>&nbsp&nbsp&nbsp") + convertedMessage
        + QStringLiteral("</b></font><br>");
}

QString ChatRoomModel::cutBody(const QString& received)
{
    const QString body = ConversationArea::cutReceived(received);
    QString out;
    qsizetype at = 0;
    // The next ">" at or after the current "<", looked for again only once
    // passed: a body of many "<" and no ">" is read once, not once per "<".
    qsizetype close = body.indexOf(QLatin1Char('>'));
    // For "a < b <i>c</i>" the first "<" is followed by a blank, so "a &lt;" goes out and the scan
    // resumes after it. Then " b ", "<i>", "c" and "</i>" follow, giving "a &lt; b <i>c</i>".
    while (at < body.size()) {
        const qsizetype open = body.indexOf(QLatin1Char('<'), at);
        if (open < 0) {
            out += escapeText(body.mid(at));
            break;
        }
        // From here on `close` is either behind `open` or -1. Once it is -1 no ">" is left, and
        // every remaining "<" becomes text.
        if (close >= 0 && close < open)
            close = body.indexOf(QLatin1Char('>'), open);
        // A "<" that opens no tag (a blank after it, no end, another "<" first) is text.
        const qsizetype nextOpen = body.indexOf(QLatin1Char('<'), open + 1);
        // A "<" at the very end gives a null character, which opens no tag and so is escaped.
        const QChar first = open + 1 < body.size() ? body[open + 1] : QChar();
        const bool opensTag = first.isLetter() || first == QLatin1Char('/') || first == QLatin1Char('!');
        if (!opensTag || close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            out += escapeText(body.mid(at, open + 1 - at));
            at = open + 1;
            continue;
        }
        out += escapeText(body.mid(at, open - at));
        // Dropping a tag keeps the text around it: "<font>x</font>" leaves "x".
        if (const std::optional<QString> tag = keptTag(body.mid(open, close + 1 - open)))
            out += *tag;
        at = close + 1;
    }
    return out;
}

}  // namespace kv
