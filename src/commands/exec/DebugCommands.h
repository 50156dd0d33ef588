#pragma once

#include "commands/exec/ExecCommand.h"
#include "network/routing/IPProtocol.h"

#include <functional>

namespace kv {

class DebugListener;
class Debugger;
class IPProtocol;
class NetworkAddressTranslator;
class RouterModel;

// The debug commands of a router's privileged mode: each adds this console's
// listener to a debug source of the router and switches its output on, or in
// the no form switches it off and takes the listener away, and confirms in
// one line. The listener is the one the router console put into the mode data.
class DebugCommand : public ExecCommand {
public:
    // One producer of timed debug text.
    struct Source {
        IPProtocol* protocol = nullptr;
        Debugger* debugger = nullptr;
        NetworkAddressTranslator* nat = nullptr;
        // The protocol's switch this command names.
        DebugFacility facility = DebugFacility::All;
        void add(DebugListener* listener) const;
        void remove(DebugListener* listener) const;
        void setRunning(bool on) const;
        bool isRunning() const;
    };
    enum class OffForm { RemoveFirst, RemoveLast };

    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;

    // The listener held in the mode data, or none.
    static DebugListener* listenerOf(const ModeContext& context);

protected:
    DebugCommand(QString confirmation, OffForm offForm, bool telnetGuard)
        : confirmation_(std::move(confirmation)), offForm_(offForm), telnetGuard_(telnetGuard)
    {
    }
    // The sources this line works on.
    virtual QList<Source> sources(RouterModel& router, const QStringList& args) const = 0;
    // The confirmation before the state word.
    virtual QString confirmation(const QStringList&) const { return confirmation_; }

private:
    QString createOutput(const QStringList& args, const QString& state) const;

    QString confirmation_;
    OffForm offForm_;
    bool telnetGuard_;
};

#define KV_DEBUG_COMMAND(Class)                                                                  \
    class Class : public DebugCommand {                                                          \
    public:                                                                                      \
        static constexpr QLatin1String NAME{"com.plexavian.commands." #Class};                   \
        Class();                                                                                 \
        QString toString() const override { return NAME; }                                       \
                                                                                                 \
    protected:                                                                                   \
        QList<Source> sources(RouterModel& router, const QStringList& args) const override;      \
        QString confirmation(const QStringList& args) const override;                            \
    };

KV_DEBUG_COMMAND(DebugIpRipCommand)
KV_DEBUG_COMMAND(DebugIpRipEventsCommand)
KV_DEBUG_COMMAND(DebugIpRipDatabaseCommand)
KV_DEBUG_COMMAND(DebugIpRipTriggerCommand)
KV_DEBUG_COMMAND(DebugIpIgrpEventsCommand)
KV_DEBUG_COMMAND(DebugIpIgrpTransactionsCommand)
KV_DEBUG_COMMAND(DebugIpOspfEventsCommand)
KV_DEBUG_COMMAND(DebugIpPacketCommand)
KV_DEBUG_COMMAND(DebugIpNatCommand)
KV_DEBUG_COMMAND(DebugCdpPacketsCommand)
KV_DEBUG_COMMAND(DebugIsisAdjPacketsCommand)
KV_DEBUG_COMMAND(DebugIsisUpdatePacketsCommand)
KV_DEBUG_COMMAND(DebugIsisSpfEventsCommand)
KV_DEBUG_COMMAND(DebugIsisSpfTriggersCommand)
KV_DEBUG_COMMAND(DebugIsisSpfStatisticsCommand)

#undef KV_DEBUG_COMMAND

// debug ppp negotiation | tasks (any router).
class DebugPppCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DebugPppCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    QVariant execute(const QVariant& a) override { return DefaultPlexavianCommand::execute(a); }
    using ExecCommand::execute;
};

// debug ip bgp updates: accepted; the BGP process has no update trace of its own.
class DebugIpBgpUpdatesCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DebugIpBgpUpdatesCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node*, const QStringList&, ModeContext&) override
    {
        return text(QStringLiteral("BGP updates debugging is on\n"));
    }
    QVariant execute(const QVariant& a) override { return DefaultPlexavianCommand::execute(a); }
    using ExecCommand::execute;
};

// undebug all, no debug all.
class UndebugAllCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.UndebugAllCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
};

}  // namespace kv
