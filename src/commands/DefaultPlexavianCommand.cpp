/*
 * Gives commands neutral defaults and shared helpers; a subclass overrides the execute overload it
 * needs and calls the protected helpers from there. Listener calls go through one support object,
 * made on first use. The other helpers keep no state in the command. Dates pass through toQtFormat
 * before the locale prints them.
 */
#include "commands/DefaultPlexavianCommand.h"

#include "PlexavianException.h"
#include "commands/CommandHelper.h"
#include "network/Network.h"
#include "network/device/Node.h"

#include <QDateTime>
#include <QLocale>

#include <stdexcept>

namespace kv {

namespace {

// Turns the common date-pattern letters into Qt's date format.
QString toQtFormat(const QString& pattern)
{
    // A run of the same letter is one field, so "EEE MMM d" becomes "ddd MMM d".
    QString out;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(QLatin1Char('\''), i + 1);
            // With no closing quote, the length -1 takes the rest of the pattern as literal text,
            // and the loop ends after it.
            const QString quoted = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += QLatin1Char('\'') + (quoted.isEmpty() ? QStringLiteral("''") : quoted) + QLatin1Char('\'');
            i = end < 0 ? static_cast<int>(pattern.size()) : end + 1;
            continue;
        }
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        switch (c.unicode()) {
        case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        // Qt's longest month field has four letters, so "MMMMM" is cut to "MMMM".
        case 'M': out += QString(qMin(run, 4), QLatin1Char('M')); break;
        case 'd': out += run == 1 ? QStringLiteral("d") : QStringLiteral("dd"); break;
        case 'E': out += run <= 3 ? QStringLiteral("ddd") : QStringLiteral("dddd"); break;
        case 'H': out += run == 1 ? QStringLiteral("H") : QStringLiteral("HH"); break;
        case 'h': out += run == 1 ? QStringLiteral("h") : QStringLiteral("hh"); break;
        case 'm': out += run == 1 ? QStringLiteral("m") : QStringLiteral("mm"); break;
        case 's': out += run == 1 ? QStringLiteral("s") : QStringLiteral("ss"); break;
        case 'S': out += QStringLiteral("zzz"); break;
        case 'a': out += QStringLiteral("AP"); break;
        default:
            // Letters without a mapping are quoted, or Qt could read them as fields of its own, as
            // it does 't' for the time zone.
            if (c.isLetter())
                out += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
            else
                out += QString(run, c);
        }
        i += run;
    }
    return out;
}

}  // namespace

DefaultPlexavianCommand::DefaultPlexavianCommand() : LS(QStringLiteral("\n")) {}

DefaultPlexavianCommand::~DefaultPlexavianCommand() = default;

PropertyChangeSupport& DefaultPlexavianCommand::getPropertyChangeSupport()
{
    // Add and remove both come through here, so neither has to test for null.
    if (!propertyChangeSupport_)
        propertyChangeSupport_ = std::make_unique<PropertyChangeSupport>(this);
    return *propertyChangeSupport_;
}

void DefaultPlexavianCommand::addPropertyChangeListener(PropertyChangeListener* listener)
{
    getPropertyChangeSupport().addPropertyChangeListener(listener);
}

void DefaultPlexavianCommand::removePropertyChangeListener(PropertyChangeListener* listener)
{
    getPropertyChangeSupport().removePropertyChangeListener(listener);
}

QVariant DefaultPlexavianCommand::execute(const QVariant&) { return QVariant(); }

std::unique_ptr<OutputData> DefaultPlexavianCommand::execute(Node*, const QStringList&, ModeContext&)
{
    // Null is not the same as an OutputData with empty text; a command with a result must override
    // this.
    return nullptr;
}

bool DefaultPlexavianCommand::isYes(const QString& answer)
{
    const QString a = answer.toLower();
    // The answer is not trimmed: "Y" passes, " yes" does not.
    return a == QLatin1String("yes") || a == QLatin1String("ye") || a == QLatin1String("y");
}

bool DefaultPlexavianCommand::isNo(const QString& answer)
{
    const QString a = answer.toLower();
    // An answer such as "maybe" fails both tests, so isNo is not the opposite of isYes.
    return a == QLatin1String("no") || a == QLatin1String("n");
}

int DefaultPlexavianCommand::getInt(const QStringList& args, int index)
{
    if (index < 0 || index >= args.size())
        throw std::out_of_range("word index past the typed words");
    bool ok = false;
    // Base 10 is fixed: "010" gives 10, while "0x10" and numbers too large for int are refused.
    const int value = args.at(index).toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument("not a number");
    return value;
}

QString DefaultPlexavianCommand::getDateString(const QString& pattern, qint64 millis)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(millis);
    return QLocale().toString(when, toQtFormat(pattern));
}

std::optional<QString> DefaultPlexavianCommand::getContentsOfFile(const QString& name) const
{
    return CommandHelper::readResource(name, toString());
}

int DefaultPlexavianCommand::getCommandLineLength(const QStringList& args, int n)
{
    if (n > args.size())
        throw std::out_of_range("word index past the typed words");
    int length = 0;
    // A word adds its length and one blank: for "show ip route" and n = 2 that is 5 + 3 = 8, the
    // column where "route" starts.
    for (int i = 0; i < n; ++i)
        length += static_cast<int>(args.at(i).size()) + 1;
    return length;
}

QString DefaultPlexavianCommand::buildDelays(int count, const QString& text)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("$D$") + text;
    return out;
}

QString DefaultPlexavianCommand::arrayAsString(const QStringList& args, int start)
{
    // A negative start counts as 0; one past the last word gives an empty text.
    return args.mid(qMax(0, start)).join(QLatin1Char(' '));
}

void DefaultPlexavianCommand::addSleuthixMessage(const Node* node, const QString& message)
{
    // Without a device or a network the message is dropped.
    if (Network* network = node ? node->getNetwork() : nullptr)
        network->addSleuthixMessage(message);
}

}  // namespace kv
