/*
 * Creates, enters and removes the named DHCP pools in the running configuration of a 2600 router.
 * The pool map is edited in place through a reference.
 */
#include "commands/config/DhcpPoolCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/device/Config.h"
#include "network/router/Router.h"

#include <stdexcept>

namespace kv {

std::unique_ptr<OutputData> IpDhcpPoolCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (!node || node->getModel() != NodeModel::Router2600)
        throw std::invalid_argument("DHCP pools belong to the 2600 router");
    auto& pools = node->getRunningConfig()->getDhcpPools();
    if (isNoForm(args)) {
        // The no-word moves the name from index 3 to 4, as in "no ip dhcp pool LAN".
        const QString& name = args.at(4);
        if (!pools.contains(name))
            return text(QStringLiteral("% ") + name + QStringLiteral(" is not in the database.\n"));
        pools.remove(name);
        announce(node);
        return empty();
    }
    const QString& name = args.at(3);
    context.change(ModeConstants::MODE_CHANGE_DHCP);
    context.setModeData(name);
    // An existing pool keeps its settings, and merely entering its mode again announces no change.
    if (!pools.contains(name)) {
        pools.insert(name, DhcpPoolEntry(name));
        announce(node);
    }
    return empty();
}

}  // namespace kv
