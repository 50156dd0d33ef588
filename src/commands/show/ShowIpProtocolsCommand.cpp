#include "commands/show/ShowIpProtocolsCommand.h"

#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IPRoute.h"
#include "util/Resources.h"

namespace kv {

namespace {

// Text N of the distance-vector block texts.
QString text(int n)
{
    return Resources::getInstance().get(QStringLiteral("shoipriprouteout") + QString::number(n));
}

QString text(int n, const QString& value)
{
    return Resources::getInstance().getFormattedString(QStringLiteral("shoipriprouteout") + QString::number(n),
                                                       QVariant(value));
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Whole seconds left to the process's next periodic update; negative once it is overdue.
QString secondsToNextUpdate(const IPProtocol* process, int intervalSeconds)
{
    const int since = process ? static_cast<int>(process->getTimeSinceUpdate() / 1000) : 0;
    return QString::number(intervalSeconds - since);
}

const QString kBlockEnd = QStringLiteral("\n \n");

}  // namespace

// ---- show ip protocols ----

std::unique_ptr<OutputData> ShowIPProtocolsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    const QString output = router ? text(*router) : QString(QLatin1String(""));
    // Nothing to show prints no line at all (the console prints a result's whole text).
    return std::make_unique<OutputData>(output);
}

QString ShowIPProtocolsCommand::text(Router& router)
{
    QString out;
    if (router.isRIPRunning() || router.isRIP2Running())
        out += buildRipOutput(router);
    if (router.isIgrpRunning())
        out += buildIgrpOutput(router);
    if (router.isEigrpRunning())
        out += buildEigrpOutput(router);
    if (out.isEmpty())
        router.setErrorMsg(QStringLiteral("noiproute"));
    return out;
}

QString ShowIPProtocolsCommand::buildRipOutput(Router& router)
{
    IPProtocol* rip = routingshow::ripProcess(router);
    QString out = kv::text(1, quoted(QStringLiteral("rip")));
    out += kv::text(15, QStringLiteral("30")) + QLatin1Char(' ') + secondsToNextUpdate(rip, 30)
        + QStringLiteral(" seconds");
    out += kv::text(3) + kv::text(4) + kv::text(5);
    out += kv::text(6, QStringLiteral("rip"));
    const bool version2 = router.isRIP2Running();
    out += showtext::fill(Resources::getInstance().get(QStringLiteral("shoipriprouteout7")),
                          version2 ? QStringList{QStringLiteral("2"), QStringLiteral("version 2")}
                                   : QStringList{QStringLiteral("1"), QStringLiteral("any version")});
    out += kv::text(8);
    for (NodeInterface* port : router.getConnectedInterfaces()) {
        const IPConfig& config = port->getIPConfig();
        if (port->isShutDown() || !config.getIPAddress() || !config.getSubnetMask())
            continue;
        out += QStringLiteral("\n    ") + showtext::pad(routingshow::portDisplayName(port->getName()), 15)
            + QStringLiteral("       1     1 2");
    }
    out += kv::text(9) + kv::text(10) + kv::text(11);
    if (rip) {
        for (const auto& statement : rip->getNetworks()) {
            const auto classful = statement.network.getClassfulAddress();
            out += QStringLiteral("\n    ") + (classful ? *classful : statement.network).toString();
        }
    }
    out = passiveInterfaceStatus(rip, router, out);
    out += kv::text(12) + kv::text(13);
    if (rip)
        out += getRoutingInfoSources(*rip, QStringLiteral("120"));
    out += kv::text(14, QStringLiteral("120")) + kBlockEnd;
    return out;
}

QString ShowIPProtocolsCommand::buildIgrpOutput(Router& router)
{
    QString out;
    for (const auto& [key, process] : router.getIgrpProtocols()) {
        if (!process)
            continue;
        const QString as = QString::number(process->getAsNumber());
        out += kv::text(1, quoted(QStringLiteral("igrp ") + as));
        out += kv::text(15, QStringLiteral("90")) + QLatin1Char(' ')
            + secondsToNextUpdate(routingshow::igrpProcess(router, process->getAsNumber()), 90)
            + QStringLiteral(" seconds");
        out += kv::text(22, QStringLiteral("270")) + QStringLiteral(" 630");
        out += kv::text(4) + kv::text(5) + kv::text(16) + kv::text(17);
        for (int n : {18, 19, 20})
            out += kv::text(n, QStringLiteral("IGRP"));
        out += kv::text(6, QStringLiteral("igrp ") + as);
        out += kv::text(11);
        for (const QString& network : process->getNetworks().keys())
            out += QStringLiteral("\n    ") + network;
        out = passiveInterfaceStatus(process.get(), router, out);
        out += kv::text(12) + kv::text(13) + getRoutingInfoSources(*process, QStringLiteral("100"));
        out += kv::text(14, QStringLiteral("100")) + kBlockEnd;
    }
    return out;
}

QString ShowIPProtocolsCommand::buildEigrpOutput(Router& router)
{
    QString out;
    for (const auto& [key, process] : router.getEigrpProtocols()) {
        if (!process)
            continue;
        const QString as = QString::number(process->getAsNumber());
        out += kv::text(1, quoted(QStringLiteral("eigrp ") + as));
        out += kv::text(4) + kv::text(5) + kv::text(16) + kv::text(17);
        for (int n : {18, 19, 20})
            out += kv::text(n, QStringLiteral("EIGRP"));
        out += kv::text(6, QStringLiteral("eigrp ") + as);
        out += kv::text(9) + kv::text(10) + kv::text(11);
        for (const QString& network : process->getNetworks().keys())
            out += QStringLiteral("\n    ") + network;
        out = passiveInterfaceStatus(process.get(), router, out);
        out += kv::text(12) + kv::text(13) + getRoutingInfoSources(*process, QStringLiteral(" 90"));
        out += kv::text(21) + kBlockEnd;
    }
    return out;
}

QString ShowIPProtocolsCommand::passiveInterfaceStatus(IPProtocol* protocol, const Router& router, const QString& text)
{
    // Looked up in one order, listed in another: FastEthernet before Serial.
    const auto passive = [&](const char* name) {
        const NodeInterface* port = router.getInterface(QLatin1String(name));
        return port && port->isPassive(protocol);
    };
    const bool f00 = passive("F0/0");
    const bool s00 = passive("S0/0");
    const bool f01 = passive("F0/1");
    const bool s01 = passive("S0/1");
    if (!f00 && !s00 && !f01 && !s01)
        return text;
    QString out = text + QStringLiteral("\n  Passive Interface(s):");
    if (f00)
        out += QStringLiteral("\n    FastEthernet0/0");
    if (f01)
        out += QStringLiteral("\n    FastEthernet0/1");
    if (s00)
        out += QStringLiteral("\n    Serial0/0");
    if (s01)
        out += QStringLiteral("\n    Serial0/1");
    return out;
}

QString ShowIPProtocolsCommand::getRoutingInfoSources(IPProtocol& protocol, const QString& distance)
{
    const QString age = routingshow::processAge(&protocol);
    QString out;
    for (const Address& source : protocol.getSenders())
        out += QStringLiteral("\n    ") + source.toString() + QString(10, QLatin1Char(' ')) + distance
            + QString(7, QLatin1Char(' ')) + age;
    return out;
}

// ---- show ip rip database ----

std::unique_ptr<OutputData> ShowIpRipDatabaseCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    return std::make_unique<OutputData>(router ? text(*router) : QString(QLatin1String("")));
}

QString ShowIpRipDatabaseCommand::text(Router& router)
{
    if (!router.isRIPRunning())
        return QString(QLatin1String(""));
    QString out;
    for (const QString& network : getSummaryNets(router)) {
        const Address address(network);
        const Address& mask = address.isClassA() ? Address::CLASSA_MASK
            : address.isClassB()                 ? Address::CLASSB_MASK
                                                 : Address::CLASSC_MASK;
        out += network + QLatin1Char('/') + QString::number(mask.getShorthand()) + QStringLiteral("    auto-summary\n");
        out += buildSummary(network, router);
    }
    return out;
}

QStringList ShowIpRipDatabaseCommand::getSummaryNets(Router& router)
{
    // Dotted-quad texts in character order, as the router lists them.
    QStringList nets;
    for (const auto& route : router.getRoutingTable()) {
        if (!route)
            continue;
        if (const auto classful = route->getDestinationNetwork().getClassfulAddress()) {
            const QString text = classful->toString();
            if (!nets.contains(text))
                nets << text;
        }
    }
    nets.sort();
    return nets;
}

QString ShowIpRipDatabaseCommand::buildSummary(const QString& network, Router& router)
{
    const IPProtocol* rip = routingshow::ripProcess(router);
    QString out;
    // The table is keyed by the route key, so it walks in the key's character order.
    for (const auto& route : router.getRoutingTable()) {
        if (!route)
            continue;
        const auto classful = route->getDestinationNetwork().getClassfulAddress();
        if (!classful || classful->toString() != network)
            continue;
        const QString prefix = route->getDestinationNetwork().toString() + QLatin1Char('/')
            + QString::number(route->getDestinationSubnet().getShorthand());
        const QString port = routingshow::firstPortDisplayName(*route);
        if (route->getAdministrativeDistance() == IPRoute::DIRECT_AD) {
            out += prefix + QStringLiteral("    directly connected, ") + port + QLatin1Char('\n');
        } else if (route->isRIP()) {
            QStringList pieces{routingshow::senderText(*route), routingshow::processAge(rip), port};
            pieces.removeAll(QString(QLatin1String("")));
            out += prefix + QStringLiteral("\n    [") + QString::number(route->getMetric()) + QStringLiteral("] via ")
                + pieces.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
        // Static, RIP version 2 and other protocols' entries have no line of their own here.
    }
    return out;
}

}  // namespace kv
