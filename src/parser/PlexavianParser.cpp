#include "parser/PlexavianParser.h"

#include "parser/GrammarText.h"
#include "parser/ParserException.h"
#include "util/Logging.h"
#include "util/ApplicationManager.h"

#include <QLocale>

namespace kv {

namespace {
auto logger = logging::getLogger("PlexavianParser");

constexpr qint64 kIntMax = 2147483647LL;
constexpr qint64 kUnsigned32Max = 4294967295LL;
// Loopback numbers of a static route's exit: eleven digits, as the route
// commands have always accepted them.
constexpr qint64 kRouteLoopbackMax = 21474836471LL;

QString lower(const QString& text)
{
    return QLocale().toLower(text);
}
}  // namespace

// The edition decides the grammar folders, once per process.
bool PlexavianParser::isAltum()
{
    return ApplicationManager::isAltum();
}

const QString& PlexavianParser::ARG_PATH()
{
    static const QString path = QStringLiteral("/com/plexavian/parser/") + (isAltum() ? QStringLiteral("altum") : QStringLiteral("brevo"))
        + QStringLiteral("/arglist/");
    return path;
}

const QString& PlexavianParser::MAP_PATH()
{
    static const QString path = QStringLiteral("/com/plexavian/parser/") + (isAltum() ? QStringLiteral("altum") : QStringLiteral("brevo"))
        + QStringLiteral("/map/");
    return path;
}

PlexavianParser::PlexavianParser(const QString& argListFile, const QString& mapFile, QStringList keys)
    : BaseParser(argListFile, mapFile, std::move(keys))
{
}

PlexavianParser::PlexavianParser(ArgumentList argumentList, ParserMap parserMap, QStringList keys)
    : BaseParser(std::move(argumentList), std::move(parserMap), std::move(keys))
{
}

// --- helpers ------------------------------------------------------------------

void PlexavianParser::reject(const QStringList& words, int wordIndex, int offset) const
{
    throw InvalidInputException(getCommandLineLength(words, wordIndex) + offset);
}

PlexavianParser::Word PlexavianParser::takeWord(const QStringList& words, int index)
{
    Word word{words.at(index), false};
    if (word.text.endsWith(u'?')) {
        word.text.chop(1);
        word.help = true;
    }
    return word;
}

qint64 PlexavianParser::checkNumber(const QStringList& words, int index, const QString& text, qint64 min, qint64 max,
                                    bool asLong) const
{
    const qint64 value = asLong ? convertToLong(text) : convertToInt(text);
    if (value < 0)
        reject(words, index, getDigitErrorIndex(text));
    if (!withinLongBounds(min, max, value))
        reject(words, index, 0);
    return value;
}

QString PlexavianParser::checkAddress(const QStringList& words, int index) const
{
    const Word word = takeWord(words, index);
    if (!isValidIpAddress(word.text))
        reject(words, index, getIpAddressErrorIndex(word.text));
    return QStringLiteral(":ipa") + word.mark();
}

void PlexavianParser::rejectExtra(const QStringList& words, int index) const
{
    if (index >= 0 && index < words.size())
        reject(words, index, 0);
}

// The IS-IS level keyword at `index`: "level-1" or "level-2" written in full;
// a bare "level" cannot tell the two apart.
QString PlexavianParser::appendLevel(const QString& key, const QStringList& words, int index) const
{
    static const QString level1 = QStringLiteral("level-1");
    static const QString level2 = QStringLiteral("level-2");
    const Word word = takeWord(words, index);
    if (!level1.startsWith(word.text) && !level2.startsWith(word.text))
        reject(words, index, getStringErrorIndex(level1, word.text));
    if (word.text.size() < level1.size())
        reject(words, index, 5);
    return key + u':' + (word.text == level1 ? level1 : level2) + word.mark();
}

// --- plain numbers -------------------------------------------------------------

QString PlexavianParser::handleNumberAtEnd(const QString& key, const QStringList& words, int index, int min, int max)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word word = takeWord(words, index);
    checkNumber(words, index, word.text, min, max, false);
    rejectExtra(words, index + 1);
    return key + QStringLiteral(":number") + word.mark();
}

QString PlexavianParser::handleNumberAtEnd(const QString& key, const QStringList& words, int index, qint64 min,
                                           qint64 max)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word word = takeWord(words, index);
    checkNumber(words, index, word.text, min, max, true);
    rejectExtra(words, index + 1);
    return key + QStringLiteral(":number") + word.mark();
}

QString PlexavianParser::handleNumbersAtEnd(const QString& key, const QStringList& words, int index, int min1,
                                            int max1, int min2, int max2)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word first = takeWord(words, index);
    checkNumber(words, index, first.text, min1, max1, false);
    QString result = key + QStringLiteral(":number") + first.mark();
    if (index + 1 < words.size()) {
        const Word second = takeWord(words, index + 1);
        checkNumber(words, index + 1, second.text, min2, max2, false);
        result += QStringLiteral(":number") + second.mark();
        rejectExtra(words, index + 2);
    }
    return result;
}

QString PlexavianParser::handleTerminalHistorySize(const QString& key, const QStringList& words)
{
    return PlexavianParser::handleNumberAtEnd(key, words, 3, 0, 256);
}

QString PlexavianParser::handleRouterEigrp(const QString& key, const QStringList& words)
{
    const int index = lower(words.value(0)) == QStringLiteral("no") ? 3 : 2;
    if (index >= words.size())
        return key;
    // No help mark here: "5?" is not a number.
    checkNumber(words, index, words.at(index), 1, 65535, false);
    rejectExtra(words, index + 1);
    return key + QStringLiteral(":number");
}

QString PlexavianParser::handleVlanMembershipStatic(const QString& key, const QStringList& words)
{
    if (words.size() < 3)
        return key;
    return PlexavianParser::handleNumberAtEnd(key, words, 2, 1, 1005);
}

QString PlexavianParser::handleRedistributeRip(const QString& key, const QStringList& words)
{
    struct Range {
        qint64 min;
        qint64 max;
        bool asLong;
    };
    // bandwidth, delay, reliability, loading, MTU
    static const Range ranges[] = {
        {1, kUnsigned32Max, true}, {0, kUnsigned32Max, true}, {0, 255, false}, {1, 255, false}, {1, kUnsigned32Max, true}};
    QString result = key;
    for (int k = 0; k < 5; ++k) {
        const int index = 3 + k;
        if (index >= words.size())
            return result;
        const Word word = takeWord(words, index);
        checkNumber(words, index, word.text, ranges[k].min, ranges[k].max, ranges[k].asLong);
        result += QStringLiteral(":number") + word.mark();
    }
    rejectExtra(words, 8);
    return result;
}

// --- numbers with keyword options and key text ---------------------------------

QString PlexavianParser::handleAuthenticationKey(const QString& key, const QStringList& words)
{
    if (words.size() < 4)
        return key;
    const Word type = takeWord(words, 3);
    checkNumber(words, 3, type.text, 0, 7, false);
    QString result = key + QStringLiteral(":number") + type.mark();
    if (words.size() > 4)
        result += QStringLiteral(":variable") + (words.last().endsWith(u'?') ? QStringLiteral("?") : QString());
    return result;
}

QString PlexavianParser::handleMessageDigestKey(const QString& key, const QStringList& words, int index)
{
    static const QString md5 = QStringLiteral("md5");
    QString result = key;
    if (index < 0 || index >= words.size())
        return result;
    const Word id = takeWord(words, index);
    checkNumber(words, index, id.text, 1, 255, false);
    result += QStringLiteral(":number") + id.mark();
    // The negated form ends after the key number.
    if (index == 4 && words.size() > 5)
        reject(words, 5, 0);
    if (index + 1 >= words.size())
        return result;
    Word kind = takeWord(words, index + 1);
    kind.text = lower(kind.text);
    if (!md5.startsWith(kind.text))
        reject(words, index + 1, getStringErrorIndex(md5, kind.text));
    result += QStringLiteral(":md5") + kind.mark();
    if (index + 2 >= words.size())
        return result;
    const Word type = takeWord(words, index + 2);
    checkNumber(words, index + 2, type.text, 0, 7, false);
    result += QStringLiteral(":number") + type.mark();
    if (index + 3 < words.size())
        result += QStringLiteral(":variable") + (words.last().endsWith(u'?') ? QStringLiteral("?") : QString());
    return result;
}

QString PlexavianParser::handleIsisPriority(const QString& key, const QStringList& words, int index)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word priority = takeWord(words, index);
    checkNumber(words, index, priority.text, 0, 127, false);
    QString result = key + QStringLiteral(":number") + priority.mark();
    if (index + 1 >= words.size())
        return result;
    result = appendLevel(result, words, index + 1);
    rejectExtra(words, index + 2);
    return result;
}

QString PlexavianParser::handleNoIsisPriority(const QString& key, const QStringList& words)
{
    if (words.size() < 4)
        return key;
    const Word first = takeWord(words, 3);
    const auto priority = grammar::parseDecimal(first.text, false, INT_MIN, INT_MAX);
    if (!priority) {
        const QString result = appendLevel(key, words, 3);
        rejectExtra(words, 4);
        return result;
    }
    if (*priority < 0 || *priority > 127)
        reject(words, 3, 0);
    QString result = key + QStringLiteral(":number") + first.mark();
    if (words.size() > 4) {
        result = appendLevel(result, words, 4);
        rejectExtra(words, 5);
    }
    return result;
}

QString PlexavianParser::handleShowIpOspf(const QString& key, const QStringList& words, int index, qint64 min,
                                          qint64 max)
{
    QString result = key;
    if (index < 0 || index >= words.size())
        return result;
    const Word first = takeWord(words, index);
    if (grammar::parseDecimal(first.text, false, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())) {
        checkNumber(words, index, first.text, min, max, true);
        result += QStringLiteral(":number") + first.mark();
    } else {
        static const QList<QString> subCommands = {QStringLiteral("database"), QStringLiteral("interface"),
                                                   QStringLiteral("neighbor"), QStringLiteral("border-routers"),
                                                   QStringLiteral("virtual-links")};
        const QString* chosen = nullptr;
        for (const QString& sub : subCommands) {
            if (!first.text.isEmpty() && first.text.at(0) == sub.at(0))
                chosen = &sub;
        }
        if (!chosen)
            reject(words, index, 0);
        if (!chosen->startsWith(first.text))
            reject(words, index, getStringErrorIndex(*chosen, first.text));
        result += u':' + *chosen + first.mark();
    }
    if (index + 1 >= words.size())
        return result;

    const QString& typed = words.at(index);
    const int next = index + 1;
    if (typed.startsWith(u'n')) {
        static const QString detail = QStringLiteral("detail");
        const Word word = takeWord(words, next);
        if (!word.text.startsWith(u'd'))
            reject(words, next, 0);
        if (!detail.startsWith(word.text))
            reject(words, next, getStringErrorIndex(detail, word.text));
        return result + QStringLiteral(":detail") + word.mark();
    }
    if (!typed.startsWith(u'i'))
        reject(words, next, 0);

    static const QString fastEthernet = QStringLiteral("fastethernet");
    static const QString port0 = QStringLiteral("0/0");
    static const QString port1 = QStringLiteral("0/1");
    const auto isPort = [](const QString& text) { return port0.startsWith(text) || port1.startsWith(text); };
    Word word = takeWord(words, next);
    word.text = lower(word.text);
    const qsizetype zero = word.text.indexOf(u'0');
    if (zero < 0) {
        if (!fastEthernet.startsWith(word.text))
            reject(words, next, getStringErrorIndex(fastEthernet, word.text));
        result += QStringLiteral(":fastethernet") + word.mark();
        if (next + 1 < words.size()) {
            Word port = takeWord(words, next + 1);
            port.text = lower(port.text);
            if (!isPort(port.text))
                reject(words, next + 1, getStringErrorIndex(port0, port.text));
            result += u':' + port.text + port.mark();
            rejectExtra(words, next + 2);
        }
        return result;
    }
    const QString front = word.text.left(zero);
    const QString rest = word.text.mid(zero);
    if (!fastEthernet.startsWith(front))
        reject(words, next, getStringErrorIndex(fastEthernet, front));
    if (!isPort(rest))
        reject(words, next, static_cast<int>(front.size()) + getStringErrorIndex(port0, rest));
    result += QStringLiteral(":fastethernet") + rest + word.mark();
    rejectExtra(words, next + 1);
    return result;
}

// --- interface and VLAN numbers --------------------------------------------------

// The VLAN number glued to words[index] or in the next word, checked against
// [min, max]; gives the word's "?" mark, or none when there is no number to check.
std::optional<QString> PlexavianParser::checkVlanNumber(const QStringList& words, int min, int max, int index)
{
    if (index < 0 || index >= words.size())
        return std::nullopt;
    const Word word = takeWord(words, index);
    const int digit = getNumberIndex(word.text);
    if (digit < 0)
        return std::nullopt;
    const QString number = word.text.mid(digit);
    const int value = convertToInt(number);
    if (value < 0)
        reject(words, index, digit + getDigitErrorIndex(number));
    if (!withinIntBounds(min, max, value))
        reject(words, index, digit);
    rejectExtra(words, index + 1);
    return word.mark();
}

QString PlexavianParser::handleVlanNumber(const QString& key, const QStringList& words, int min, int max, int index)
{
    const auto mark = checkVlanNumber(words, min, max, index);
    return mark ? key + *mark : key;
}

QString PlexavianParser::handleVlan(const QString& key, const QStringList& words, int min, int max, int index)
{
    const auto mark = checkVlanNumber(words, min, max, index);
    return mark ? key + QStringLiteral(":number") + *mark : key;
}

QString PlexavianParser::handleVlan(const QString& key, const QStringList& words, int min, int max)
{
    static const QString name = QStringLiteral("name");
    if (words.size() < 2)
        return key;
    const Word number = takeWord(words, 1);
    checkNumber(words, 1, number.text, min, max, false);
    QString result = key + QStringLiteral(":number");
    if (words.size() == 2)
        return result + number.mark();
    Word keyword = takeWord(words, 2);
    keyword.text = lower(keyword.text);
    if (!name.startsWith(keyword.text))
        reject(words, 2, getStringErrorIndex(name, keyword.text));
    result += QStringLiteral(":name");
    if (words.size() == 3)
        return result + keyword.mark();
    result += QStringLiteral(":variable");
    if (words.size() == 4)
        return result + (words.at(3).endsWith(u'?') ? QStringLiteral("?") : QString());
    reject(words, 4, 0);
}

QString PlexavianParser::handleLoopbackNumber(const QString& key, const QStringList& words, int index)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word word = takeWord(words, index);
    const int digit = getNumberIndex(word.text);
    if (digit < 0) {
        // The keyword typed alone: the next word is the whole number.
        if (index + 1 >= words.size())
            return key + word.mark();
        const Word number = takeWord(words, index + 1);
        checkNumber(words, index + 1, number.text, 0, kIntMax, true);
        rejectExtra(words, index + 2);
        return key + ((word.help || number.help) ? QStringLiteral("?") : QString());
    }
    const QString number = word.text.mid(digit);
    const qint64 value = convertToLong(number);
    if (value < 0)
        reject(words, index, digit + getDigitErrorIndex(number));
    if (!withinLongBounds(0, kIntMax, value))
        reject(words, index, digit);
    rejectExtra(words, index + 1);
    return key + word.mark();
}

namespace {
// The sub-interface number word split at its first ".": the front keeps the
// ".", the rest is the number (the whole word when there is no ".").
struct SubInterfaceWord {
    QString front;
    QString rest;
};
SubInterfaceWord splitSubInterface(const QString& word)
{
    const qsizetype dot = word.indexOf(u'.');
    if (dot < 0)
        return {QString(), word};
    return {word.left(dot + 1), word.mid(dot + 1)};
}
}  // namespace

QString PlexavianParser::handleSubInterfaceF(const QString& key, const QStringList& words)
{
    if (words.isEmpty())
        return key;
    const int last = static_cast<int>(words.size()) - 1;
    const Word word = takeWord(words, last);
    const SubInterfaceWord parts = splitSubInterface(word.text);
    KV_LOG_DEBUG(logger, QStringLiteral("part1='") + parts.front + QStringLiteral("' part2='") + parts.rest + u'\'');
    QString result = key;
    if (!parts.rest.isEmpty()) {
        const qint64 value = convertToLong(parts.rest);
        if (value < 0)
            reject(words, last, static_cast<int>(parts.front.size()) + getDigitErrorIndex(parts.rest));
        if (!withinLongBounds(0, kUnsigned32Max, value))
            reject(words, last, 0);
    } else {
        // "fastethernet0/0." asks for the list of sub-interface numbers.
        const qsizetype at = result.lastIndexOf(QStringLiteral(".number"));
        if (at >= 0)
            result.truncate(at + 1);
    }
    result += word.mark();
    if (words.size() > 2) {
        if (words.at(1).contains(QStringLiteral("0/")))
            reject(words, 2, 0);
        if (words.size() != 3)
            reject(words, 3, 0);
    }
    return result;
}

QString PlexavianParser::handleSubInterfaceS(const QString& key, const QStringList& words)
{
    static const QString pointToPoint = QStringLiteral("point-to-point");
    const int index = (words.size() == 2 || words.value(1).contains(QStringLiteral("0/"))) ? 1 : 2;
    if (index >= words.size())
        return key;
    KV_LOG_DEBUG(logger, QStringLiteral("idx=") + QString::number(index) + QStringLiteral(" arg[idx]='")
                             + words.at(index) + u'\'');
    const Word word = takeWord(words, index);
    const SubInterfaceWord parts = splitSubInterface(word.text);
    QString result = key;
    if (!parts.rest.isEmpty()) {
        const qint64 value = convertToLong(parts.rest);
        if (value < 0)
            reject(words, index, static_cast<int>(parts.front.size()) + getDigitErrorIndex(parts.rest));
        if (!withinLongBounds(0, kUnsigned32Max, value))
            reject(words, index, 0);
    } else {
        const qsizetype at = result.lastIndexOf(QStringLiteral(".number"));
        if (at >= 0)
            result.truncate(at + 1);
    }
    result += word.mark();
    if (index + 1 < words.size()) {
        const Word option = takeWord(words, index + 1);
        if (!pointToPoint.startsWith(option.text))
            reject(words, index + 1, getStringErrorIndex(pointToPoint, option.text));
        result += QStringLiteral(":point-to-point");
        if (option.help && index + 1 == words.size() - 1)
            result += u'?';
        rejectExtra(words, index + 2);
    }
    return result;
}

// --- addresses and routes ----------------------------------------------------------

QString PlexavianParser::handleIpAddressAtEnd(const QString& key, const QStringList& words, int index)
{
    if (index < 0 || index >= words.size())
        return key;
    const QString result = key + checkAddress(words, index);
    rejectExtra(words, index + 1);
    return result;
}

QString PlexavianParser::handleIpAddressesAtEnd(const QString& key, const QStringList& words, int index, int count)
{
    QString result = key;
    if (index < 0)
        return result;
    for (int k = index; k < index + count && k < words.size(); ++k)
        result += checkAddress(words, k);
    rejectExtra(words, index + count);
    return result;
}

QString PlexavianParser::handleIpDefaultGateway(const QString& key, const QStringList& words)
{
    // Callers always have a word after the key; a short line keeps the key as it is.
    if (words.size() < 3)
        return key;
    const QString result = key + checkAddress(words, 2);
    rejectExtra(words, 3);
    KV_LOG_DEBUG(logger, QStringLiteral("key='") + result + u'\'');
    return result;
}

QString PlexavianParser::handleNetwork(const QString& key, const QStringList& words)
{
    // The no-word is matched in any letter case, as the argument list matches it.
    const int index = lower(words.value(0)) == QStringLiteral("no") ? 2 : 1;
    return PlexavianParser::handleIpAddressAtEnd(key, words, index);
}

QString PlexavianParser::handleIpAddress(const QString& key, const QStringList& words)
{
    static const QString secondary = QStringLiteral("secondary");
    if (words.size() < 3)
        return key;
    QString result = key + checkAddress(words, 2);
    if (words.size() > 3)
        result += checkAddress(words, 3);
    if (words.size() > 4) {
        const Word word = takeWord(words, 4);
        if (!secondary.startsWith(word.text))
            reject(words, 4, getStringErrorIndex(secondary, word.text));
        result += QStringLiteral(":secondary") + word.mark();
    }
    rejectExtra(words, 5);
    return result;
}

QString PlexavianParser::handleIpHost(const QString& key, const QStringList& words)
{
    const QString first = lower(words.value(0));
    const int index = (first == QStringLiteral("no") || first == QStringLiteral("n")) ? 3 : 2;
    if (index >= words.size())
        return key;
    QString result = key + QStringLiteral(":var") + takeWord(words, index).mark();
    for (int k = index + 1; k <= index + 8 && k < words.size(); ++k)
        result += checkAddress(words, k);
    rejectExtra(words, index + 9);
    return result;
}

QString PlexavianParser::handleIpSummaryAddressEigrp(const QString& key, const QStringList& words, int index)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word number = takeWord(words, index);
    if (!withinIntBounds(1, 65535, convertToInt(number.text)))
        reject(words, index, 0);
    QString result = key + QStringLiteral(":number") + number.mark();
    for (int k = index + 1; k <= index + 2 && k < words.size(); ++k)
        result += checkAddress(words, k);
    rejectExtra(words, index + 3);
    return result;
}

QString PlexavianParser::handleMacAddressAtEnd(const QString& key, const QStringList& words)
{
    if (words.isEmpty())
        return key;
    const int last = static_cast<int>(words.size()) - 1;
    const Word word = takeWord(words, last);
    if (!isValidMacAddress(word.text))
        reject(words, last, getMacAddressErrorIndex(word.text));
    return key + QStringLiteral(":macaddress") + word.mark();
}

QString PlexavianParser::handleIpRoute(const QString& key, const QStringList& words, int index)
{
    static const QString loopback = QStringLiteral("loopback");
    QString result = key;
    if (index < 0)
        return result;
    for (int k = index; k <= index + 1; ++k) {
        if (k >= words.size())
            return result;
        result += checkAddress(words, k);
    }
    const int exit = index + 2;
    if (exit >= words.size())
        return result;
    Word word = takeWord(words, exit);
    word.text = lower(word.text);
    if (!word.text.startsWith(u'l')) {
        result += checkAddress(words, exit);
        rejectExtra(words, exit + 1);
        return result;
    }
    if (loopback.startsWith(word.text)) {
        result += QStringLiteral(":loopback") + word.mark();
        if (exit + 1 < words.size()) {
            Word number = takeWord(words, exit + 1);
            number.text = lower(number.text);
            checkNumber(words, exit + 1, number.text, 0, kRouteLoopbackMax, true);
            result += QStringLiteral(":number") + number.mark();
            rejectExtra(words, exit + 2);
        }
        return result;
    }
    const int p = getStringErrorIndex(loopback, word.text);
    if (!word.text.at(p).isDigit())
        reject(words, exit, p);
    const QString number = word.text.mid(p);
    const qint64 value = convertToLong(number);
    if (value < 0)
        reject(words, exit, p + getDigitErrorIndex(number));
    if (!withinLongBounds(0, kRouteLoopbackMax, value))
        reject(words, exit, p);
    rejectExtra(words, exit + 1);
    return result + QStringLiteral(":loopbacknumber") + word.mark();
}

// --- access lists, targets and free text ----------------------------------------

QString PlexavianParser::handleIpAccessList(const QString& key, const QStringList& words, int index)
{
    if (index < 0 || index >= words.size())
        return key;
    const Word word = takeWord(words, index);
    const bool standard = withinIntBounds(1, 99, convertToInt(word.text));
    rejectExtra(words, index + 1);
    return key + (standard ? QStringLiteral(":number1-99") : QStringLiteral(":var")) + word.mark();
}

QString PlexavianParser::handleIpAccessGroup(const QString& key, const QStringList& words, int index)
{
    static const QString in = QStringLiteral("in");
    static const QString out = QStringLiteral("out");
    if (index < 0 || index >= words.size())
        return key;
    Word list = takeWord(words, index);
    list.text = lower(list.text);
    const int number = convertToInt(list.text);
    QString result = key;
    if (withinIntBounds(1, 199, number)) {
        result += QStringLiteral(":number1-199") + list.mark();
    } else if (withinIntBounds(1300, 2699, number)) {
        result += QStringLiteral(":number1300-2699") + list.mark();
    } else {
        // "no ip access-group in": the direction stands in place of the list.
        if (lower(words.at(0)).startsWith(u'n')) {
            const bool isIn = list.text.startsWith(u'i') && in.startsWith(list.text);
            const bool isOut = list.text.startsWith(u'o') && out.startsWith(list.text);
            if (isIn || isOut) {
                rejectExtra(words, index + 1);
                return result + (isIn ? QStringLiteral(":in") : QStringLiteral(":out")) + list.mark();
            }
        }
        result += QStringLiteral(":var") + list.mark();
    }
    if (index + 1 < words.size()) {
        Word direction = takeWord(words, index + 1);
        direction.text = lower(direction.text);
        if (direction.text.startsWith(u'i')) {
            if (!in.startsWith(direction.text))
                reject(words, index + 1, getStringErrorIndex(in, direction.text));
            result += QStringLiteral(":in") + direction.mark();
        } else if (direction.text.startsWith(u'o')) {
            if (!out.startsWith(direction.text))
                reject(words, index + 1, getStringErrorIndex(out, direction.text));
            result += QStringLiteral(":out") + direction.mark();
        } else {
            reject(words, index + 1, 0);
        }
    }
    rejectExtra(words, index + 2);
    return result;
}

QString PlexavianParser::handleTraceroute(const QString& key, const QStringList& words)
{
    if (words.size() < 2)
        return key;
    const Word first = takeWord(words, 1);
    if (first.text != QStringLiteral("ip")) {
        rejectExtra(words, 2);
        return key + QStringLiteral(":var") + first.mark();
    }
    QString result = key + QStringLiteral(":ip") + first.mark();
    if (words.size() > 2)
        result += QStringLiteral(":var") + takeWord(words, 2).mark();
    rejectExtra(words, 3);
    return result;
}

QString PlexavianParser::handleDescription(const QString& key, const QStringList& words)
{
    const bool help = !words.isEmpty() && words.last().endsWith(u'?');
    return key + QStringLiteral(":variable") + (help ? QStringLiteral("?") : QString());
}

QString PlexavianParser::handleDescriptionSwitch(const QString& key, const QStringList& words)
{
    if (words.size() < 2)
        return key;
    rejectExtra(words, 2);
    return key + QStringLiteral(":var") + (words.at(1).endsWith(u'?') ? QStringLiteral("?") : QString());
}

}  // namespace kv
