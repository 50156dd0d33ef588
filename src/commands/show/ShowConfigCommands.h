/*
 * Declares the two configuration listings as siblings over ShowConfigCommand, which supplies the
 * fragment builders and the template filling. In both, execute accepts a null node and wraps the
 * text for output, while listing needs a device and returns the plain text.
 */
#pragma once

#include "commands/show/ShowConfigCommand.h"

namespace kv {

class Config;
class NodePorts;

// show running-config: the live settings in the device model's listing.
class ShowRunningConfigCommand : public ShowConfigCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowRunningConfigCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ShowConfigCommand::execute;

    QString listing(Node& device) const;
};

// show startup-config: the saved settings, or the device's no-configuration text.
class ShowStartupConfigCommand : public ShowConfigCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowStartupConfigCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ShowConfigCommand::execute;

    // Routers and the 2950 and 3550 switches get a listing or a no-configuration message; other
    // devices get an empty string.
    QString listing(Node& device) const;
    static QString getNoConfigMessageRouter() { return QStringLiteral("startup-config is not present\n"); }
    static QString getNoConfigMessage()
    {
        return QStringLiteral("%% Non-volatile configuration memory is not present\n");
    }
};

}  // namespace kv
