/*
 * Answers two show commands by reading the node's live state and changing nothing. For
 * controllers, the command words are first reduced to a short port name; a recognised name yields
 * one port's dump or a not-found message, and an unrecognised one falls back to the dumps of all
 * ports except loopbacks. The protocols command passes on the text that the router itself
 * prepares.
 */
#include "commands/show/ShowControllersCommands.h"

#include "PlexavianException.h"
#include "commands/OutputData.h"
#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"

namespace kv {

QVariant ShowControllersCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

// Reduces the typed words to a short port name. Both "serial0/1" as one word and "serial 0/1" as
// two give "S0/1": in the first, the slash is at index 7 and the text from index 6 is kept. An
// absent word, or one starting with neither f nor s, gives nullopt, which the caller treats as a
// request for all ports.
std::optional<QString> ShowControllersCommand::getInterfaceIndicator(const QStringList& args)
{
    if (args.size() < 3)
        return std::nullopt;
    const QString word = args[2].trimmed().toLower();
    if (word.isEmpty() || (word[0] != QLatin1Char('f') && word[0] != QLatin1Char('s')))
        return std::nullopt;
    const QString prefix = word[0] == QLatin1Char('f') ? QStringLiteral("F") : QStringLiteral("S");
    if (args.size() == 3) {
        const qsizetype slash = word.indexOf(QLatin1Char('/'));
        // Without a slash, or with nothing before it, the bare letter is returned; it is still a
        // value, so the caller looks it up instead of listing everything.
        return slash < 1 ? prefix : prefix + word.mid(slash - 1);
    }
    return prefix + args[3];
}

QString ShowControllersCommand::getOutputStringFor(NodeInterface& port) const
{
    // Drops the type letter, so "S0/0" becomes "0/0" for the template.
    const QString name = port.getName().mid(1);
    QString text;
    if (auto* serial = dynamic_cast<SerialInterface*>(&port)) {
        QString cable;
        // The missing cable must be ruled out first, since the next test reads the connection. The
        // end that supplies the clock is DCE and shows its rate; the other end is DTE.
        if (!port.getConnection())
            cable = QStringLiteral("No serial cable attached");
        else if (port.getConnection()->getClockingInterface() == &port)
            cable = QStringLiteral("DCE V.35, clock rate ") + QString::number(serial->getClockRate());
        else
            cable = QStringLiteral("DTE V.35 TX and RX clocks detected");
        text = getContentsOfFile(QStringLiteral("showControllerSerial.txt")).value_or(QString());
        return text.replace(QLatin1String("{0}"), name).replace(QLatin1String("{1}"), cable);
    }
    text = getContentsOfFile(QStringLiteral("showControllerFast.txt")).value_or(QString());
    return text.replace(QLatin1String("{0}"), name);
}

std::unique_ptr<OutputData> ShowControllersCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    if (!node)
        return std::make_unique<OutputData>(QString());
    if (const auto indicator = getInterfaceIndicator(args)) {
        NodePorts* ports = node->getRunningPorts();
        NodeInterface* port = ports ? ports->getInterface(*indicator) : nullptr;
        if (!port)
            return std::make_unique<OutputData>(QStringLiteral("Interface [") + *indicator
                                                + QStringLiteral("] does not exist.\n"));
        return std::make_unique<OutputData>(getOutputStringFor(*port));
    }
    // Loopbacks have no controller of their own and are left out.
    QStringList texts;
    for (NodeInterface* port : node->getInterfaces())
        if (!dynamic_cast<LoopbackInterface*>(port))
            texts << getOutputStringFor(*port);
    return std::make_unique<OutputData>(texts.join(QLatin1Char('\n')));
}

QVariant ShowProtocolsCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

std::unique_ptr<OutputData> ShowProtocolsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // The cast of a null node is null too, so no node and a non-router both give empty output.
    const auto* router = dynamic_cast<const Router*>(node);
    return std::make_unique<OutputData>(router ? router->getShowProtocolOutput() : QString());
}

}  // namespace kv
