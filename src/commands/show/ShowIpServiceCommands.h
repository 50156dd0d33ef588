#pragma once

#include "commands/show/ShowCommandBase.h"

#include <log4cxx/logger.h>

#include <vector>

namespace kv {

class AccessList;
class MacAddress;
class NodeInterface;
class Router;

// The shows of a router's IP services: address translation, access lists and
// DHCP bindings. They read the running store; the only things they change are
// the NAT hit counter (which show ip nat statistics resets after printing it)
// and, with no access list at all, the troubleshooting hint of the access-list
// shows.

// show ip nat translations (and trans): the translation table. Entries made by
// overloaded traffic carry an outside address and take two connection lines.
class ShowIpNatTranslationsCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpNatTranslationsCommand);
    ShowIpNatTranslationsCommand();

private:
    log4cxx::LoggerPtr logger;
};

// show ip nat statistics: counts, NAT ports, hits since the previous display,
// and the dynamic rules.
class ShowIpNatStatisticsCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpNatStatisticsCommand);

private:
    // F0/0, F0/1, S0/0, S0/1 (those the device has), then its loopbacks.
    static QList<NodeInterface*> getPorts(Node& node);
};

// show access-lists [id]: standard lists before extended ones, each group in
// list order (numbers by value, names by text).
class ShowAccessListCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowAccessListCommand);

    virtual QString getOutputFor(const std::vector<const AccessList*>& lists) const;
    virtual QString getOutputFor(const AccessList& list) const;

protected:
    // Records the "no access lists" hint when the router has none; true then.
    static bool recordWhenNone(Router& router);
    // Sorted in access-list order; ties keep their configuration order.
    static std::vector<const AccessList*> sorted(std::vector<const AccessList*> lists);

private:
    static std::vector<const AccessList*> getAccessLists(Router& router, int type);
};

// show ip access-lists: every list in one access-list order, whatever its type.
class ShowIpAccessListCommand : public ShowAccessListCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.ShowIpAccessListCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ShowAccessListCommand::execute;
};

// show ip dhcp binding [address] (Altum): the leases the router handed out.
// Expiry and type are not kept: every line shows one day from now and
// "Automatic". An address word matches a binding by its text only.
class ShowIpDhcpBindingCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpDhcpBindingCommand);

private:
    static QString formatLine(const QString& address, const MacAddress& mac, const QString& lease);
};

}  // namespace kv
