/*
 * Turns the split words of a command line into a colon-joined key of canonical keywords and looks
 * it up in a map to get a class name, a help text or a completed line. Words are matched by their
 * position, counted from 1. In parseSyntax and parseHelp a special key with more words after it
 * goes to handleSpecialKey, unless the map holds that key with a variable suffix. Refusals leave
 * as exceptions, and InvalidInputException carries the column of the error. The remaining methods
 * check single values against whole-string patterns and work out how far a bad value was still
 * right.
 */
#include "parser/BaseParser.h"

#include "network/device/Node.h"
#include "parser/GrammarText.h"
#include "parser/ParserConstants.h"
#include "parser/ParserException.h"
#include "util/Logging.h"
#include "util/SecretMask.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace kv {

namespace {
auto logger = logging::getLogger("BaseParser");

// Entries under this prefix hold class names, while the same key without it holds the help text,
// so one map serves both lookups.
const QString kCmd = ParserConstants::COMMAND_KEY_PREFIX;

QRegularExpression whole(const char* pattern)
{
    // anchoredPattern groups the text and ties it to both ends of the value. The hour pattern
    // depends on this: its ^ binds only the first alternative and its $ only the second, so by
    // itself it would find a match in "12x".
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
}

// The fixed patterns, each matched against the whole value.
const QRegularExpression& timePattern()
{
    // A function-local static: the pattern is built on the first call and shared by later ones, as
    // in the functions below.
    static const auto re = whole("^(([0-1][0-9])|([2][0-3])):([0-5][0-9]):([0-5][0-9])$");
    return re;
}
const QRegularExpression& netPattern()
{
    static const auto re = whole(R"(^(\d\d)[.](\d\d\d\d)[.](\d\d\d\d)[.](\d\d\d\d)[.](\d\d)$)");
    return re;
}
const QRegularExpression& macPattern()
{
    static const auto re = whole(R"(^([\da-fA-F]){4}[.]([\da-fA-F]){4}[.]([\da-fA-F]){4}$)");
    return re;
}
// One octet from 0 to 255. Three digits may begin with zeros but two may not: "005" fits
// [0-1]{1}[0-9]{2}, while "05" fits no alternative.
#define KV_OCTET "(25[0-5]|2[0-4][0-9]|[0-1]{1}[0-9]{2}|[1-9]{1}[0-9]{1}|[0-9])"
const QRegularExpression& ipPattern()
{
    static const auto re = whole("^" KV_OCTET "[.]" KV_OCTET "[.]" KV_OCTET "[.]" KV_OCTET "$");
    return re;
}
const QRegularExpression& octetPattern()
{
    static const auto re = whole("^" KV_OCTET "$");
    return re;
}
#undef KV_OCTET
const QRegularExpression& hourPattern()
{
    static const auto re = whole("^([0-1][0-9])|([2][0-3])$");
    return re;
}
const QRegularExpression& minutePattern()
{
    static const auto re = whole(R"(^([0-5]\d)$)");
    return re;
}
const QRegularExpression& twoDigitPattern()
{
    static const auto re = whole(R"(^(\d\d)$)");
    return re;
}
const QRegularExpression& fourDigitPattern()
{
    static const auto re = whole(R"(^(\d\d\d\d)$)");
    return re;
}
const QRegularExpression& hexDigitPattern()
{
    // A single digit, not a group of four: getMacAddressErrorIndex takes one-character fields
    // through it and walks longer ones digit by digit.
    static const auto re = whole(R"(^([\da-fA-F])$)");
    return re;
}

bool matches(const QRegularExpression& re, const QString& value)
{
    return re.isValid() && re.match(value).hasMatch();
}

bool isHexValue(QChar c)
{
    if (c.isDigit())
        return true;
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}
}  // namespace

namespace {
// Month words of the clock commands: the abbreviations, then the full names
// without "may", which already stands among them.
QStringList monthWords()
{
    return {QStringLiteral("jan"),      QStringLiteral("feb"),       QStringLiteral("mar"),
            QStringLiteral("apr"),      QStringLiteral("may"),       QStringLiteral("jun"),
            QStringLiteral("jul"),      QStringLiteral("aug"),       QStringLiteral("sep"),
            QStringLiteral("oct"),      QStringLiteral("nov"),       QStringLiteral("dec"),
            QStringLiteral("january"),  QStringLiteral("february"),  QStringLiteral("march"),
            QStringLiteral("april"),    QStringLiteral("june"),      QStringLiteral("july"),
            QStringLiteral("august"),   QStringLiteral("september"), QStringLiteral("october"),
            QStringLiteral("november"), QStringLiteral("december")};
}
}  // namespace

BaseParser::BaseParser(const QString& argListResource, const QString& mapResource, QStringList keys)
    : monthAry_(monthWords())
{
    // A failed load is logged inside ArgumentList and not thrown, so the parser may start with a
    // short list and then refuse the words it lacks.
    argList_ = ArgumentList(argListResource);
    map_ = ParserMap(mapResource);
    specialKeys_ = std::move(keys);
}

BaseParser::BaseParser(ArgumentList argumentList, ParserMap parserMap, QStringList keys)
    : argList_(std::move(argumentList)), map_(std::move(parserMap)), specialKeys_(std::move(keys)), monthAry_(monthWords())
{
}

bool BaseParser::withinLongBounds(qint64 min, qint64 max, qint64 value) const
{
    return min <= value && value <= max;
}

bool BaseParser::withinIntBounds(int min, int max, int value) const
{
    return min <= value && value <= max;
}

// The whole joined key must be listed, not just its last keyword or a prefix of it.
bool BaseParser::isSpecialKey(const QString& key) const
{
    return specialKeys_.contains(key);
}

// Keeps a trailing question mark in the key, so that a help request on a variable finds its own
// map entry, apart from the one for the plain value.
QString BaseParser::variableSuffix(const QString& nextWord)
{
    return nextWord.endsWith(u'?') ? ParserConstants::VARIABLE + u'?' : ParserConstants::VARIABLE;
}

// Always throws. The column is the length of the words before this one plus the longest run that
// any keyword shares with it: for "show ipx" with a spelling "ip" at position 2 that is 5 + 2 = 7.
void BaseParser::partialMatch(const QStringList& words, int index) const
{
    // Argument::partialMatch compares exactly, so the typed word has to be lowered first.
    const QString typed = QLocale().toLower(words.at(index));
    int best = 0;
    for (const Argument& argument : argList_)
        best = std::max(best, argument.partialMatch(typed, index + 1));
    throw InvalidInputException(getCommandLineLength(words, index) + best);
}

// Returns the class name stored for the command, or whatever handleSpecialKey makes of the words.
// A line that leads to neither ends in an exception: invalid input with a column, ambiguous, or
// incomplete.
QString BaseParser::parseSyntax(const QStringList& words)
{
    QString key;
    const int n = static_cast<int>(words.size());
    for (int i = 0; i < n; ++i) {
        const QString& word = words.at(i);
        if (const Argument* argument = argList_.findMatch(word, i + 1)) {
            if (!key.isEmpty())
                key += u':';
            key += argument->getKey();
            // A special key matters only while another word follows. As the last word it falls
            // through to the ordinary lookup, which decides whether the command is complete.
            if (isSpecialKey(key) && i + 1 < n) {
                const QString suffix = variableSuffix(words.at(i + 1));
                if (map_.containsKey(key + suffix)) {
                    // The suffix stands for the rest of the line, so the words after it are not
                    // matched against the keyword list here.
                    key += suffix;
                    break;
                }
                return handleSpecialKey(kCmd + key, words);
            }
            continue;
        }
        // A mode that lists "variable" among its special keys takes any unknown single word as a
        // value. With two or more words this way is closed.
        if (n == 1 && specialKeys_.contains(QStringLiteral("variable"))) {
            key += QStringLiteral("variable");
            continue;
        }
        KV_LOG_DEBUG(logger, QStringLiteral("no match for ") + loggable(word) + QStringLiteral(" key=") + key);
        // An unknown word after an interface keyword may be an interface name with its number run
        // in, such as "lo0". This has to be tried before partialMatch, which never returns.
        const QString subKey = buildSpecialSubIntKey(word, key);
        if (!subKey.isEmpty() && map_.containsKey(subKey))
            return handleSpecialKey(kCmd + subKey, words);
        partialMatch(words, i);
    }
    KV_LOG_DEBUG(logger, QStringLiteral("match found for key '") + key + u'\'');
    const QString commandKey = kCmd + key;
    if (map_.containsKey(commandKey)) {
        const QString className = map_.get(commandKey);
        KV_LOG_DEBUG(logger, QStringLiteral("found commandName='") + className + u'\'');
        return className;
    }
    // The bare key is consulted only once no command entry exists. Its text tells a marked
    // ambiguous abbreviation from a command that merely needs more words.
    if (map_.containsKey(key) && map_.get(key).startsWith(ParserConstants::AMBIGUOUS))
        throw AmbiguousCommandException();
    throw IncompleteCommandException();
}

// Walks the words like parseSyntax but looks up keys without the command prefix, and refuses an
// unknown word without giving a column.
QString BaseParser::parseHelp(const QStringList& words, const Node* device)
{
    const QString& ls = ParserConstants::LS();
    QString key;
    QString lastKeyword;
    const int n = static_cast<int>(words.size());
    for (int i = 0; i < n; ++i) {
        const QString& word = words.at(i);
        const Argument* argument = argList_.findMatch(word, i + 1);
        if (!argument) {
            KV_LOG_DEBUG(logger, QStringLiteral("no match found for key '") + key + u'\'');
            const QString subKey = buildSpecialSubIntKey(word, key);
            if (!subKey.isEmpty() && map_.containsKey(subKey))
                return handleSpecialKey(subKey, words) + u'\n';
            throw UnrecognizedCommandException();
        }
        if (!key.isEmpty())
            key += u':';
        key += argument->getKey();
        lastKeyword = argument->getKey();
        if (isSpecialKey(key) && i + 1 < n) {
            const QString suffix = variableSuffix(words.at(i + 1));
            if (map_.containsKey(key + suffix)) {
                key += suffix;
                // The map was just found to hold this key, so the lookup after the loop succeeds
                // and the remaining words stay unread.
                break;
            }
            return handleSpecialKey(key, words);
        }
    }
    KV_LOG_DEBUG(logger, QStringLiteral("match found for key '") + key + u'\'');
    if (map_.containsKey(key)) {
        const QString help = map_.get(key);
        if (help.startsWith(ParserConstants::AMBIGUOUS))
            throw AmbiguousCommandException();
        return ls + handleVariableHelpOutput(key, help, device) + ls;
    }
    // The question mark is part of the last keyword here. If "show:ip?" has no entry of its own
    // but "show:ip" has one, the answer is the keyword without the mark, "ip".
    if (key.indexOf(u'?', 1) > 0) {
        if (map_.containsKey(key.chopped(1)))
            return ls + lastKeyword.chopped(1) + ls;
        // Without either entry the answer is a bare line break and not a refusal.
        return ls;
    }
    throw UnrecognizedCommandException();
}

// Compares canonical keys, not typed words, so an abbreviation has to be resolved through its
// Argument before it is asked about here.
bool BaseParser::namesSecret(const QString& keyword)
{
    return keyword == QLatin1String("password") || keyword == QLatin1String("secret") || keyword == QLatin1String("key")
        || keyword == QLatin1String("key-string") || keyword.endsWith(QLatin1String("-password"))
        || keyword.endsWith(QLatin1String("-key"));
}

QString BaseParser::loggable(const QString& word)
{
    // An unmatched word may be a password typed in the wrong place, so the log shows only whether
    // there was a word at all.
    return word.isEmpty() ? word : SecretMask::kMask;
}

// Index of the first word that may hold a secret, or -1 for none; everything from that index on is
// to be treated as secret. It takes the earlier of two findings: the word after a secret keyword,
// and the word at which parseSyntax refuses the line.
int BaseParser::firstSecretWord(const QStringList& words)
{
    const int n = static_cast<int>(words.size());
    int first = n;
    // A word that spells a secret keyword at its position marks what follows as
    // secret, even where another keyword of that spelling comes first in the
    // list ("se" is both service and secret on the switches).
    const auto spellsSecret = [this](const QString& word, int level) {
        for (const Argument& argument : argList_) {
            if (namesSecret(argument.getKey()) && argument.match(word, level))
                return true;
        }
        return false;
    };
    // A "no" form takes its words at the positions of the plain form, one further
    // on, where the grammar need not list them ("no username bob pass ...").
    const bool noForm = n > 1 && words.at(0).compare(QLatin1String("no"), Qt::CaseInsensitive) == 0;
    // The last word is not examined, because nothing follows it that it could mark.
    for (int i = 0; i + 1 < n; ++i) {
        if (spellsSecret(words.at(i), i + 1) || (noForm && i > 0 && spellsSecret(words.at(i), i))) {
            first = i + 1;
            break;
        }
    }
    try {
        // Run only for the exception it may throw; the class name is dropped.
        parseSyntax(words);
    } catch (const InvalidInputException& e) {
        // The refused word itself may be the secret: typed in place of its
        // keyword, run into it, or after a misspelt one.
        int refused = 0;
        // Turns the error column back into a word index. For "enable secrt abc" refused at column
        // 11, the second word starts at 7 and the third at 13, so the result is 1. A column from
        // partialMatch cannot reach the next word, since each word counts one more than its
        // length.
        while (refused + 1 < n && getCommandLineLength(words, refused + 1) <= e.getIndexOfError())
            ++refused;
        first = std::min(first, refused);
    } catch (...) {
        // Incomplete, ambiguous or unrecognized: every word was read as the grammar reads it.
    }
    return first < n ? first : -1;
}

// Gives the canonical keys of at most the first count words. It stops at the first unknown word,
// so the result can be shorter than asked for.
QStringList BaseParser::leadingKeywords(const QStringList& words, int count)
{
    QStringList keywords;
    const int n = std::min(count, static_cast<int>(words.size()));
    for (int i = 0; i < n; ++i) {
        const Argument* argument = argList_.findMatch(words.at(i), i + 1);
        if (!argument)
            break;
        keywords << argument->getKey();
    }
    return keywords;
}

// Passes the stored help through, except for "disconnect" on a device with open sessions: with two
// of them the first line offers "<1-2>".
QString BaseParser::handleVariableHelpOutput(const QString& key, const QString& help, const Node* device) const
{
    if (key != QStringLiteral("disconnect"))
        return help;
    const int sessions = telnetSessionCount(device);
    if (sessions < 1)
        return help;
    const QString& ls = ParserConstants::LS();
    return QStringLiteral("<1-") + QString::number(sessions) + QStringLiteral("> The number of an active network connection")
        + ls + QStringLiteral("WORD   The name of an active network connection") + ls + QStringLiteral("<cr>") + ls;
}

int BaseParser::telnetSessionCount(const Node* device) const
{
    // No device counts as no sessions, which keeps the stored help text.
    return device ? device->getTelnetSessionCount() : 0;
}

// Completes the last word in place and returns the line with a blank after it. If "ru" is a
// spelling of running-config, "sh ru" becomes "sh running-config "; earlier words stay as typed.
// The caller's list is changed only after every check has passed.
QString BaseParser::parseCommandComplete(QStringList& words)
{
    QString key;
    QString lastKeyword;
    const int n = static_cast<int>(words.size());
    for (int i = 0; i < n; ++i) {
        const Argument* argument = argList_.findMatch(words.at(i), i + 1);
        if (!argument) {
            KV_LOG_DEBUG(logger, QStringLiteral("no match found  key=") + key);
            throw UnrecognizedCommandException();
        }
        if (!key.isEmpty())
            key += u':';
        key += argument->getKey();
        lastKeyword = argument->getKey();
        // What follows a special key is not looked up in the keyword list, so there is nothing to
        // complete it with.
        if (isSpecialKey(key) && i + 1 < n)
            throw UnrecognizedCommandException();
    }
    KV_LOG_DEBUG(logger, QStringLiteral("key=") + key);
    if (!map_.containsKey(key) || map_.get(key).startsWith(ParserConstants::AMBIGUOUS))
        throw UnrecognizedCommandException();
    words.last() = lastKeyword;
    return convertArrayToString(words) + u' ';
}

// Builds the map key for an interface name that is no keyword by itself, replacing its number with
// the word "number". A null result means that nothing could be added; the callers still check that
// the map holds the key.
QString BaseParser::buildSpecialSubIntKey(const QString& word, const QString& key) const
{
    KV_LOG_DEBUG(logger, QStringLiteral("Start arg='") + loggable(word) + QStringLiteral("'  key='") + key + u'\'');
    if (!key.contains(QStringLiteral("interface")) || key.contains(QStringLiteral("passive-interface")))
        return QString();
    QString buffer = key;
    const QString lower = QLocale().toLower(word);
    const qsizetype idx0 = word.indexOf(QStringLiteral("0/0."));
    const qsizetype idx1 = word.indexOf(QStringLiteral("0/1."));
    const auto hasDigit = [&lower] { return std::any_of(lower.begin(), lower.end(), [](QChar c) { return c.isDigit(); }); };
    if (idx0 >= 0 || idx1 >= 0) {
        KV_LOG_DEBUG(logger, QStringLiteral("idx0=") + QString::number(idx0) + QStringLiteral(" idx1=") + QString::number(idx1));
        // The word begins with the slot itself, the type having been typed before it: "0/0.12"
        // after "interface:serial" gives "interface:serial:0/0.number".
        if (idx0 == 0 || idx1 == 0) {
            buffer += u':' + word.left(4);
        } else {
            const qsizetype at = idx0 >= 0 ? idx0 : idx1;
            // Type and number are run together, and the first letter picks the type: "fa0/1.5"
            // after "interface" gives "interface:fastethernet0/1.number".
            if (word.startsWith(u's'))
                buffer += QStringLiteral(":serial") + word.mid(at, 4);
            else if (word.startsWith(u'f'))
                buffer += QStringLiteral(":fastethernet") + word.mid(at, 4);
        }
        buffer += QStringLiteral("number");
    } else if (key.contains(QStringLiteral("loopback")) || lower.contains(QStringLiteral("lo"))) {
        // With the type already in the key the word is taken as its number: "interface:loopback"
        // becomes "interface:loopback:number". Otherwise the word must carry both, as "lo0" does,
        // which gives "interface:loopbacknumber". The vlan branch works the same way.
        if (key.contains(QStringLiteral("interface:loopback")) || key.contains(QStringLiteral("interfaces:loopback")))
            buffer += QStringLiteral(":number");
        else if (lower.startsWith(QStringLiteral("lo")) && hasDigit())
            buffer += QStringLiteral(":loopbacknumber");
    } else if (key.contains(QStringLiteral("vlan")) || lower.contains(QStringLiteral("vl"))) {
        if (key.contains(QStringLiteral("interface:vlan")))
            buffer += QStringLiteral(":number");
        else if (lower.startsWith(QStringLiteral("vl")) && hasDigit())
            buffer += QStringLiteral(":vlannumber");
    }
    KV_LOG_DEBUG(logger, QStringLiteral("newKey='") + buffer + u'\'');
    // An unchanged key would name the interface command itself, so it is reported as no result.
    if (buffer == key)
        return QString();
    return buffer;
}

// Counts one blank after each word, also after the last one counted, so the sum is the column at
// which the next word starts: "show" and "ip" give 5 + 3 = 8.
int BaseParser::getCommandLineLength(const QStringList& words, int count) const
{
    int length = 0;
    const int n = std::min(count, static_cast<int>(words.size()));
    for (int i = 0; i < n; ++i)
        length += static_cast<int>(words.at(i).size()) + 1;
    return length;
}

// Text that does not parse gives -1, so a caller's lower bound has to lie above -1 for
// withinLongBounds to catch it.
qint64 BaseParser::convertToLong(const QString& text) const
{
    return grammar::parseDecimal(text, false, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
        .value_or(-1);
}

int BaseParser::convertToInt(const QString& text) const
{
    // The parse is already limited to the int range, so the cast loses nothing.
    return static_cast<int>(grammar::parseDecimal(text, false, INT_MIN, INT_MAX).value_or(-1));
}

QString BaseParser::convertArrayToString(const QVariantList& values) const
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts.append(value.isNull() ? QStringLiteral("null") : value.toString());
    return texts.join(u' ');
}

QString BaseParser::convertArrayToString(const QStringList& values) const
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QString& value : values)
        texts.append(value.isNull() ? QStringLiteral("null") : value);
    // Null entries are written out as "null", but empty ones stay empty and leave two blanks side
    // by side.
    return texts.join(u' ');
}

// --- value checks -----------------------------------------------------------

bool BaseParser::isValidTime(const QString& value) const
{
    return matches(timePattern(), value);
}

bool BaseParser::isValidNetworkEntityTitle(const QString& value) const
{
    return matches(netPattern(), value);
}

bool BaseParser::isValidMacAddress(const QString& value) const
{
    return matches(macPattern(), value);
}

bool BaseParser::isValidIpAddress(const QString& value) const
{
    return matches(ipPattern(), value);
}

// The value has to begin with a month word, not the other way round: "janu" passes because of
// "jan", while "ja" is too short.
bool BaseParser::isValidMonth(const QString& value) const
{
    if (value.isNull() || value.size() < 3)
        return false;
    const QString lower = QLocale().toLower(value);
    for (const QString& month : monthAry_) {
        if (lower.startsWith(month))
            return true;
    }
    return false;
}

// Gives the best count over all month words, so a typo is measured against the month it resembles
// most.
int BaseParser::getMonthErrorIndex(const QString& value) const
{
    if (value.isNull())
        return 0;
    const QString lower = QLocale().toLower(value);
    int best = 0;
    for (const QString& month : monthAry_) {
        // The last shared position is left out of the count, and a value that begins with the
        // whole month word gets one added below: "jax" gives 2 and "jan" gives 2 + 1 = 3. For an
        // empty value this is -1 and the loop does not run.
        const qsizetype m = std::min(lower.size(), month.size()) - 1;
        int count = 0;
        for (qsizetype k = 0; k < m; ++k) {
            if (lower.at(k) == month.at(k))
                ++count;
        }
        if (value.startsWith(month))
            ++count;
        best = std::max(best, count);
    }
    return best;
}

// Length of the common start, with case counting. If one text begins with the other, that is the
// length of the shorter.
int BaseParser::getStringErrorIndex(const QString& a, const QString& b) const
{
    const qsizetype n = std::min(a.size(), b.size());
    int count = 0;
    while (count < n && a.at(count) == b.at(count))
        ++count;
    return count;
}

int BaseParser::getNumberIndex(const QString& value) const
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i).isDigit())
            return static_cast<int>(i);
    }
    // -1 tells "no digit" apart from a digit at index 0.
    return -1;
}

int BaseParser::getDigitErrorIndex(const QString& value) const
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (!value.at(i).isDigit())
            return static_cast<int>(i);
    }
    // No offending character: the index just past the end, which is 0 for an empty value.
    return static_cast<int>(value.size());
}

int BaseParser::getIpAddressErrorIndex(const QString& value) const
{
    const QStringList fields = grammar::splitNonEmpty(value, u'.');
    const qsizetype n = fields.size();
    int position = 0;
    int taken = 0;
    for (const QString& field : fields) {
        // More than four fields: the error is the dot after the fourth one. In "1.2.3.4.5"
        // position is 8 by then and the result 7.
        if (taken > 3 && n > 4)
            return position - 1;
        ++taken;
        if (matches(octetPattern(), field)) {
            position += static_cast<int>(field.size());
            if (taken < n)
                ++position;
            continue;
        }
        for (qsizetype k = 0; k < field.size(); ++k) {
            if (k <= 1) {
                if (!field.at(k).isDigit())
                    return position;
                ++position;
            } else if (k == 2) {
                // Two digits can still grow into a valid octet, so the range is judged only when
                // the third one arrives.
                if (!matches(octetPattern(), field.left(3)))
                    return position;
                ++position;
            } else {
                return position;
            }
        }
    }
    return position;
}

// In "aabb.ccxd.1122" the first group and its dot count 5 and "cc" adds 2, so the x is reported at
// 7.
int BaseParser::getMacAddressErrorIndex(const QString& value) const
{
    const QStringList fields = grammar::splitNonEmpty(value, u'.');
    const qsizetype n = fields.size();
    int position = 0;
    int taken = 0;
    for (const QString& field : fields) {
        if (taken > 2 && n > 3)
            return position - 1;
        ++taken;
        if (matches(hexDigitPattern(), field)) {
            position += static_cast<int>(field.size());
            if (taken < n)
                ++position;
            continue;
        }
        for (qsizetype k = 0; k < field.size(); ++k) {
            if (k >= 4 || !isHexValue(field.at(k)))
                return position;
            ++position;
            // A fourth digit completes the group, so the dot behind it is counted as well.
            if (k == 3)
                ++position;
        }
    }
    return position;
}

// Works like the address check, with fields of 2, 4, 4, 4 and 2 digits. In "49.0001.00x0.0000.00"
// the first two fields end at 8 and two zeros pass, which gives 10.
int BaseParser::getNetworkEntityTitleErrorIndex(const QString& value) const
{
    const QStringList fields = grammar::splitNonEmpty(value, u'.');
    const qsizetype n = fields.size();
    int position = 0;
    int taken = 0;
    for (const QString& field : fields) {
        if (taken > 4 && n > 5)
            return position - 1;
        ++taken;
        // taken was already raised for this field, so 1 and 5 are the outer two-digit fields.
        const bool shortField = taken == 1 || taken == 5;
        if (matches(shortField ? twoDigitPattern() : fourDigitPattern(), field)) {
            position += static_cast<int>(field.size());
            if (taken < n)
                ++position;
            continue;
        }
        for (qsizetype k = 0; k < field.size(); ++k) {
            if (k >= 4 || (k >= 2 && shortField) || !field.at(k).isDigit())
                return position;
            ++position;
        }
    }
    return position;
}

// Each accepted field adds its length and one for the colon. In "12:75:00" the hour gives 3, and
// the 7, which cannot open a minute, is reported there.
int BaseParser::getTimeErrorIndex(const QString& value) const
{
    const QStringList fields = grammar::splitNonEmpty(value, u':');
    const qsizetype n = fields.size();
    int position = 0;
    int accepted = 0;
    for (const QString& field : fields) {
        if (accepted >= 2 && n > 3)
            return position - 1;
        const bool hours = accepted == 0;
        if (matches(hours ? hourPattern() : minutePattern(), field)) {
            position += static_cast<int>(field.size()) + 1;
            ++accepted;
            continue;
        }
        // Relies on the split yielding no empty fields; at(0) needs at least one character.
        const QChar first = field.at(0);
        if (hours) {
            if (first == u'0' || first == u'1')
                return position + 2;
            // A leading 2 is a fair start for an hour, so the second digit is at fault: "24:00:00"
            // gives 1.
            if (first == u'2')
                return position + 1;
            return position;
        }
        if (first >= u'0' && first <= u'5')
            return position + 2;
        return position;
    }
    return position;
}

bool BaseParser::isValidDate(const QString& pattern, const QString& text) const
{
    // Lenient: each numeric field takes the digits present (up to the field
    // width when the next pattern item is a field too); month names of three
    // or more letters read in the default locale; day and month roll over, so
    // any date that reads at all is accepted.
    const QLocale locale;
    // t walks the text and p the pattern. Each round takes one run of equal pattern characters, so
    // "yyyy" is a single item.
    qsizetype t = 0;
    qsizetype p = 0;
    bool readAny = false;
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        qsizetype run = 1;
        while (p + run < pattern.size() && pattern.at(p + run) == c)
            ++run;
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter) {
            if (c == u'\'')
                return false;  // quoted literals are not part of the patterns we read
            for (qsizetype k = 0; k < run; ++k, ++t) {
                if (t >= text.size() || text.at(t) != c)
                    return false;
            }
            p += run;
            continue;
        }
        if (c == u'M' && run >= 3) {
            bool found = false;
            for (int month = 1; month <= 12 && !found; ++month) {
                // The long name comes first: if "Mar" were tried before "March", the leftover "ch"
                // would fail against the next pattern item.
                for (const QString& name : {locale.monthName(month, QLocale::LongFormat),
                                            locale.monthName(month, QLocale::ShortFormat)}) {
                    if (!name.isEmpty() && text.mid(t, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                        t += name.size();
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
                return false;
        } else if (QStringLiteral("dMyHhms").contains(c)) {
            // Fields that touch must share the digits by width: "ddMM" reads "1203" as 12 and 03.
            // Without the limit the day would take all four digits and leave none for the month.
            const bool nextIsField = p + run < pattern.size() && pattern.at(p + run).isLetter();
            const qsizetype maxDigits = nextIsField ? run : std::numeric_limits<qsizetype>::max();
            qsizetype digits = 0;
            // One sign may precede the digits and does not count towards the width.
            if (t < text.size() && (text.at(t) == u'-' || text.at(t) == u'+'))
                ++t;
            while (t < text.size() && digits < maxDigits && text.at(t).isDigit()) {
                ++t;
                ++digits;
            }
            if (digits == 0)
                return false;
        } else {
            return false;
        }
        readAny = true;
        p += run;
    }
    // A pattern without any field is refused, even where its punctuation fits. Text left over
    // after the last pattern item is not looked at.
    return readAny;
}

}  // namespace kv
