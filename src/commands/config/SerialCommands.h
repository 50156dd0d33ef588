#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// A router's serial lines: encapsulation, clock, bandwidth, keepalive, CHAP,
// and the frame-relay settings of the port and its sub-interfaces.

KV_CONFIGURATION_COMMAND(EncapsulationCommand);
KV_CONFIGURATION_COMMAND(BandwidthCommand);
KV_CONFIGURATION_COMMAND(KeepaliveCommand);
KV_CONFIGURATION_COMMAND(FrameSwitchingCommand);

class ClockRateCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClockRateCommand"};
    static const QString ERROR_MSG;
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
};

class PppAuthenticationChapCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.PppAuthenticationChapCommand"};
    PppAuthenticationChapCommand() { setNegatable(true); }
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
};

// The frame-relay commands run only on a port whose encapsulation is frame
// relay; elsewhere they record why and answer "% Unrecognized command".
class FrameRelayCommand : public ConfigurationCommand {
public:
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) final;
    using ConfigurationCommand::execute;

protected:
    // Runs once the guard passed; `port` is the serial port (the parent in a sub-interface mode).
    virtual std::unique_ptr<OutputData> apply(
        Node* node, NodeInterface& port, const QStringList& args, ModeContext& context)
        = 0;
};

#define KV_FRAME_RELAY_COMMAND(ClassName)                                                                              \
    class ClassName : public FrameRelayCommand {                                                                       \
    public:                                                                                                            \
        static constexpr QLatin1String NAME{"com.plexavian.commands." #ClassName};                                    \
        QString toString() const override { return NAME; }                                                             \
                                                                                                                       \
    protected:                                                                                                         \
        std::unique_ptr<OutputData> apply(                                                                             \
            Node* node, NodeInterface& port, const QStringList& args, ModeContext& context) override;                  \
    }

KV_FRAME_RELAY_COMMAND(FrameLmiTypeCommand);
KV_FRAME_RELAY_COMMAND(FrameIntfTypeCommand);
KV_FRAME_RELAY_COMMAND(FrameRouteCommand);
KV_FRAME_RELAY_COMMAND(FrameInterfaceDlciCommand);
KV_FRAME_RELAY_COMMAND(FrameRelayMapCommand);

#undef KV_FRAME_RELAY_COMMAND

}  // namespace kv
