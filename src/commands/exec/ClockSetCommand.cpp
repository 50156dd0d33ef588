/*
 * Reads a clock set line and stores the result in the node's running configuration. The parsing
 * step changes no device state and reports which word failed, and createOutput turns that into an
 * exception at the word's place in the line, before anything is stored.
 */
#include "commands/exec/ClockSetCommand.h"

#include "network/device/Config.h"
#include "network/device/Node.h"
#include "parser/ParserException.h"
#include "util/Clock.h"

#include <QRegularExpression>

#include <stdexcept>

namespace kv {

namespace {

// The month number of an English month name's first three letters, any case.
int monthNumber(const QString& word)
{
    static const QStringList months{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                    QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                    QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                    QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    const QString shortened = word.size() > 3 ? word.left(3) : word;
    // "March" is cut to "mar", found at index 2 and gives 3. An unknown word gives index -1 and so
    // 0, which the caller refuses.
    return static_cast<int>(months.indexOf(shortened.toLower())) + 1;
}

}  // namespace

std::optional<QDateTime> ClockSetCommand::parse(const QStringList& args, int* badWord)
{
    auto refuse = [&](int word) -> std::optional<QDateTime> {
        if (badWord)
            *badWord = word;
        return std::nullopt;
    };
    static const QRegularExpression timeForm(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
    const auto t = timeForm.match(args.value(2));
    if (!t.hasMatch())
        return refuse(2);
    // The pattern checks only the digits' layout, so 25:00:00 gets this far and is refused by the
    // validity test.
    const QTime time(t.captured(1).toInt(), t.captured(2).toInt(), t.captured(3).toInt());
    if (!time.isValid())
        return refuse(2);
    bool ok = false;
    // A missing word reads as an empty text and fails the conversion, so a short list is refused
    // here instead of read out of range.
    const int day = args.value(3).toInt(&ok, 10);
    if (!ok)
        return refuse(3);
    const int month = monthNumber(args.value(4));
    if (month < 1)
        return refuse(4);
    const int year = args.value(5).toInt(&ok, 10);
    if (!ok)
        return refuse(5);
    const QDate date(year, month, day);
    // Catches dates whose parts are readable but impossible together, such as 31 feb; the day word
    // gets the blame.
    if (!date.isValid())
        return refuse(3);
    return QDateTime(date, time);
}

std::unique_ptr<OutputData> ClockSetCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    return createOutput(args, node);
}

std::unique_ptr<OutputData> ClockSetCommand::createOutput(const QStringList& args, Node* node)
{
    if (args.size() < 6)
        throw std::out_of_range("clock set needs a time, a day, a month and a year");
    int bad = 2;
    const auto when = parse(args, &bad);
    // An unreadable time never stands in for the one the user meant.
    if (!when)
        throw InvalidInputException(getCommandLineLength(args, bad));
    // A null node skips the storing, but the line has been parsed by then, so a bad one still
    // throws.
    if (Config* config = node ? node->getRunningConfig() : nullptr) {
        config->put(QString(Node::CLOCK), ConfigValue(*when));
        config->put(QString(Node::CLOCK_SET_TIME), ConfigValue(Clock::currentDateTime()));
    }
    return empty();
}

}  // namespace kv
