#pragma once

#include <array>

// The command classes that the grammar maps name without a registered command.
// The lint keeps both lists true: a class that gets registered must leave them.

namespace kvtest {

// Not built yet; remove a line when its class joins the command registry.
inline constexpr std::array<const char*, 0> kCommandsNotBuilt{};

// Classes the program does not have: the console shows these lines as
// "The command is not supported in this version".
inline constexpr const char* kCommandsAbsent[] = {
    "CdpEnableCommand",
    "DebugEigrpNeighborsCommand",
    "DebugEigrpPacketsCommand",
    "DebugIpBgpCommand",
    "DebugIpEigrpCommand",
    // The 2950's privileged map spells the delete commands this way.
    "CdpEnableCommand",
    "RedistributeEigrpCommand",
    "RedistributeRipCommand",
};

}  // namespace kvtest
