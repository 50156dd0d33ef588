#pragma once

#include "commands/exec/ExecCommand.h"

#include <list>

namespace kv {

class Timer;

// The clear commands: tables and counters of the device reset, nothing printed.
class ClearCommand : public ExecCommand {
public:
    // The base's object-only entry: nothing.
    QVariant execute(const QVariant& argument) override { return DefaultPlexavianCommand::execute(argument); }
    using ExecCommand::execute;

protected:
    // A timed follow-up of one run; it stops only itself.
    struct Run {
        std::weak_ptr<void> deviceAlive;
        std::unique_ptr<Timer> timer;
        virtual ~Run();
    };
    // Keeps a run until its timer has stopped; finished runs go at the next one.
    void keep(std::unique_ptr<Run> run);

private:
    std::list<std::unique_ptr<Run>> runs_;
};

// clear ip route * | address mask; the network relearns 3000 ms later.
class ClearIpRouteCommand : public ClearCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClearIpRouteCommand"};
    static constexpr int REFRESH_DELAY_MS = 3000;
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ClearCommand::execute;
};

// clear mac-address-table dynamic: the dynamic entries go and come back one
// every 3000 ms.
class ClearMacAddressTableCommand : public ClearCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClearMacAddressTableCommand"};
    static constexpr int RESTORE_PERIOD_MS = 3000;
    QString toString() const override { return NAME; }
    // Throws IncompleteCommandException unless the line is "clear mac-address-table d...".
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ClearCommand::execute;
};

class ClearCdpCountersCommand : public ClearCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClearCdpCountersCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ClearCommand::execute;
};

class ClearIpNatStatisticsCommand : public ClearCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClearIpNatStatisticsCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ClearCommand::execute;
};

class ClearIpNatTranslationsCommand : public ClearCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClearIpNatTranslationsCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ClearCommand::execute;
};

// clear access-lists counters: accepted; the lists keep no counters.
class ClearAccessListCountersCommand : public ClearCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClearAccessListCountersCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node*, const QStringList&, ModeContext&) override { return empty(); }
    using ClearCommand::execute;
};

}  // namespace kv
