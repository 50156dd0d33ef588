#pragma once

#include "commands/exec/ExecCommand.h"
#include "network/addr/Address.h"

#include <optional>

namespace kv {

// ping: the device's own reachability test and its texts. Routers and the
// 2950 family also run the extended dialogue that "ping" alone starts outside
// user mode; hosts take the desktop form with -n.
class PingCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.PingCommand"};
    static const QString HOST_USAGE;
    // What this session has answered so far in the extended dialogue.
    struct Dialogue {
        qint64 count = 5;
        int state = -1;  // -1 idle, 1 to 6 the answer of that step is pending
        std::optional<Address> address;
        int datagramSize = 100;
        int timeout = 2;
    };

    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
    static std::shared_ptr<InputSequenceList> createISL(int step);

private:
    static std::unique_ptr<OutputData> process(Node& node, const QString& target, qint64 count);
    std::unique_ptr<OutputData> processRouterSwitch2950(Node& node, const QStringList& args, ModeContext& context);
    static std::unique_ptr<OutputData> processHost(Node& node, const QStringList& args);
};

// traceroute [ip] target (routers), tracert target (hosts).
class TraceRouteCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.TraceRouteCommand"};
    QString toString() const override { return NAME; }
    // Throws std::out_of_range for a line without a target.
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
};

}  // namespace kv

Q_DECLARE_METATYPE(kv::PingCommand::Dialogue)
