/*
 * Turns the port and MAC address words of a switch command line into parts of the key that the
 * grammar is looked up with, and holds the parser variant that gives no help for value words.
 * portPart and requireMacAddress check a word first and report its first wrong character through
 * reject. A word that passes yields a key part that keeps its mark.
 */
#include "parser/switch/SwitchModeParser.h"

namespace kv {

QString SwitchModeParser::portPart(const QStringList& words, int index, const QString& type, int min, int max) const
{
    static const QString slash = QStringLiteral("0/");
    const Word port = wordAt(words, index);
    const QString text = port.text.toLower();
    const qsizetype zero = text.indexOf(u'0');
    auto number = [&](const QString& rest, int at, int offset) {
        const qint64 value = convertToLong(rest.mid(2));
        if (value < min || value > max)
            reject(words, at, offset);
    };
    // No zero means that the number stands in the next word or is not typed yet. With the type
    // "ethernet", "e" alone gives ":ethernet", and "e" followed by "0/5" gives ":ethernet:0/5".
    if (zero < 0) {
        requirePrefix(words, index, text, type);
        QString result = u':' + type + port.mark();
        if (!has(words, index + 1))
            return result;
        const Word apart = wordAt(words, index + 1);
        if (apart.text.isEmpty() || !slash.startsWith(apart.text.left(2)))
            reject(words, index + 1, getStringErrorIndex(apart.text.left(2), slash));
        if (apart.text.size() > 2)
            number(apart.text, index + 1, 0);
        rejectFrom(words, index + 2);
        return result + u':' + apart.text + apart.mark();
    }
    // "e0/5" is cut at index 1 into "e" and "0/5"; the type is then written out in full, which
    // gives ":ethernet0/5".
    const QString name = text.left(zero);
    const QString rest = text.mid(zero);
    if (!type.startsWith(name))
        reject(words, index, getStringErrorIndex(name, type));
    if (!slash.startsWith(rest.left(2)))
        reject(words, index, static_cast<int>(zero) + getStringErrorIndex(rest.left(2), slash));
    if (rest.size() > 2)
        number(rest, index, static_cast<int>(zero));
    rejectFrom(words, index + 1);
    return u':' + type + port.text.mid(zero) + port.mark();
}

QString SwitchModeParser::requireMacAddress(const QStringList& words, int index) const
{
    const Word word = wordAt(words, index);
    const QString text = word.text.toLower();
    if (!isValidMacAddress(text))
        reject(words, index, getMacAddressErrorIndex(text));
    return QStringLiteral(":macaddress") + word.mark();
}

QuietModeParser::QuietModeParser(ArgumentList argList, ParserMap map, QStringList specialKeys)
    : PlexavianParser(std::move(argList), std::move(map), std::move(specialKeys))
{
}

// The comma expression registers the grammar resources before the base constructor gets the name
// of one.
QuietModeParser::QuietModeParser(const QString& argListResource, const QString& mapResource,
                                 QStringList specialKeys)
    : PlexavianParser((RouterModeParser::registerGrammarResources(), argListResource), mapResource,
                      std::move(specialKeys))
{
}

QString QuietModeParser::handleSpecialKey(const QString&, const QStringList&) { return QString(); }

}  // namespace kv
