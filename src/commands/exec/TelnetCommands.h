#pragma once

#include "commands/exec/ExecCommand.h"

namespace kv {

class Address;
class Router;

// telnet [target], a target or session number typed alone: opens or resumes
// a session of the device; the console follows the device's telnet events.
class TelnetCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.TelnetCommand"};
    static const QString CONNECTION_TIMED_OUT;
    static const QString unreachable;
    static const QString unknown;
    struct Dialogue {
        int state = -1;  // -1 idle, 1 "Host: " asked, 2 resume asked
    };

    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
    static bool isNetworkInRoutingTable(Router& router, const Address& address);

private:
    QString connect(Node& node, const Address& address, ModeContext& context);
    QString byName(Node& node, const QString& name, ModeContext& context);
};

// disconnect [n]: closes one of the device's sessions after a confirmation.
class DisconnectCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DisconnectCommand"};
    struct Dialogue {
        int state = -1;  // -1 idle, 1 the confirmation is pending
        int sessionId = -1;
    };

    QString toString() const override { return NAME; }
    // Throws std::invalid_argument for a session number that is no number.
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
};

// ipconfig (hosts): the address settings of the host's port.
class IpConfigCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.IpConfigCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
};

}  // namespace kv

Q_DECLARE_METATYPE(kv::TelnetCommand::Dialogue)
Q_DECLARE_METATYPE(kv::DisconnectCommand::Dialogue)
