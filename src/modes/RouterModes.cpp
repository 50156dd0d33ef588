#include "modes/RouterModes.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "parser/Parser.h"

namespace kv {

using C = ModeConstants;

Router2600UserMode::Router2600UserMode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Router2600UserMode", C::ROUTER_USER_MODE, C::PROMPT_USER_MODE,
                  HistoryKind::UserPrivileged)
{
}
void Router2600UserMode::enable(ModeContext& c) { switchTo(c, C::ROUTER_PRIV_MODE); }
void Router2600UserMode::exit(ModeContext& c) { close(c); }
void Router2600UserMode::logout(ModeContext& c) { close(c); }

Router2600PrivilegedMode::Router2600PrivilegedMode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Router2600PrivilegedMode", C::ROUTER_PRIV_MODE, C::PROMPT_PRIV_MODE,
                  HistoryKind::UserPrivileged)
{
}
void Router2600PrivilegedMode::config(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_MODE); }
void Router2600PrivilegedMode::disable(ModeContext& c) { switchTo(c, C::ROUTER_USER_MODE); }
void Router2600PrivilegedMode::exit(ModeContext& c) { closeAndSwitch(c, C::ROUTER_USER_MODE); }
void Router2600PrivilegedMode::logout(ModeContext& c) { closeAndSwitch(c, C::ROUTER_USER_MODE); }
void Router2600PrivilegedMode::romMonitor(ModeContext& c) { switchTo(c, C::ROUTER_ROM_MONITOR_MODE); }

Router2600RomMonitorMode::Router2600RomMonitorMode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Router2600RomMonitorMode", C::ROUTER_ROM_MONITOR_MODE,
                  C::PROMPT_ROM_MONITOR_MODE, HistoryKind::UserPrivileged)
{
}
void Router2600RomMonitorMode::exit(ModeContext& c) { closeAndSwitch(c, C::ROUTER_USER_MODE); }

void RouterConfigurationMode::end(ModeContext& c) { switchTo(c, C::ROUTER_PRIV_MODE); }
void RouterConfigurationMode::ctrlZ(ModeContext& c) { switchTo(c, C::ROUTER_PRIV_MODE); }
void RouterConfigurationMode::exit(ModeContext& c)
{
    switchTo(c, getType() == C::ROUTER_CONFIG_MODE ? C::ROUTER_PRIV_MODE : C::ROUTER_CONFIG_MODE);
}
void RouterConfigurationMode::configInterfaceF(ModeContext& c) { switchTo(c, C::ROUTER_INTERFACE_F_MODE); }
void RouterConfigurationMode::configInterfaceS(ModeContext& c) { switchTo(c, C::ROUTER_INTERFACE_S_MODE); }
void RouterConfigurationMode::configInterfaceL(ModeContext& c) { switchTo(c, C::ROUTER_INTERFACE_L_MODE); }
void RouterConfigurationMode::configSubInterfaceF(ModeContext& c) { switchTo(c, C::ROUTER_SUB_INTERFACE_F_MODE); }
void RouterConfigurationMode::configSubInterfaceS(ModeContext& c) { switchTo(c, C::ROUTER_SUB_INTERFACE_S_MODE); }
void RouterConfigurationMode::configLine(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_LINE_MODE); }
void RouterConfigurationMode::configRouterRIP(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_ROUTER_RIP_MODE); }
void RouterConfigurationMode::configRouterIGRP(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_ROUTER_IGRP_MODE); }
void RouterConfigurationMode::configRouterEIGRP(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_ROUTER_EIGRP_MODE); }
void RouterConfigurationMode::configRouterOSPF(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_ROUTER_OSPF_MODE); }
void RouterConfigurationMode::configRouterISIS(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_ROUTER_ISIS_MODE); }
void RouterConfigurationMode::configRouterBGP(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_ROUTER_BGP_MODE); }
void RouterConfigurationMode::configStandardNacl(ModeContext& c) { switchTo(c, C::ROUTER_STANDARD_NACL_MODE); }
void RouterConfigurationMode::configExtendedNacl(ModeContext& c) { switchTo(c, C::ROUTER_EXTENDED_NACL_MODE); }
void RouterConfigurationMode::configDhcp(ModeContext& c) { switchTo(c, C::ROUTER_CONFIG_DHCP_MODE); }

#define KV_ROUTER_CONFIG_MODE_IMPL(ClassName, code, prompt)                                                  \
    ClassName::ClassName(std::unique_ptr<Parser> p)                                                          \
        : RouterConfigurationMode(std::move(p), #ClassName, code, prompt, HistoryKind::Configuration)        \
    {                                                                                                        \
    }

KV_ROUTER_CONFIG_MODE_IMPL(Router2600ConfigMode, C::ROUTER_CONFIG_MODE, C::PROMPT_CONFIG_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600InterfaceF0Mode, C::ROUTER_INTERFACE_F_MODE, C::PROMPT_CONFIG_INT_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600InterfaceS0Mode, C::ROUTER_INTERFACE_S_MODE, C::PROMPT_CONFIG_INT_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600InterfaceLMode, C::ROUTER_INTERFACE_L_MODE, C::PROMPT_CONFIG_INT_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600SubInterfaceF0Mode, C::ROUTER_SUB_INTERFACE_F_MODE, C::PROMPT_CONFIG_SUB_INT_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600SubInterfaceS0Mode, C::ROUTER_SUB_INTERFACE_S_MODE, C::PROMPT_CONFIG_SUB_INT_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600LineMode, C::ROUTER_CONFIG_LINE_MODE, C::PROMPT_CONFIG_LINE_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600RouterRIPMode, C::ROUTER_CONFIG_ROUTER_RIP_MODE, C::PROMPT_CONFIG_ROUTER_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600RouterIGRPMode, C::ROUTER_CONFIG_ROUTER_IGRP_MODE, C::PROMPT_CONFIG_ROUTER_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600RouterEIGRPMode, C::ROUTER_CONFIG_ROUTER_EIGRP_MODE, C::PROMPT_CONFIG_ROUTER_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600RouterOSPFMode, C::ROUTER_CONFIG_ROUTER_OSPF_MODE, C::PROMPT_CONFIG_ROUTER_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600RouterISISMode, C::ROUTER_CONFIG_ROUTER_ISIS_MODE, C::PROMPT_CONFIG_ROUTER_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600RouterBGPMode, C::ROUTER_CONFIG_ROUTER_BGP_MODE, C::PROMPT_CONFIG_ROUTER_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600StandardNaclMode, C::ROUTER_STANDARD_NACL_MODE, C::PROMPT_CONFIG_STANDARD_NACL_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600ExtendedNaclMode, C::ROUTER_EXTENDED_NACL_MODE, C::PROMPT_CONFIG_EXTENDED_NACL_MODE)
KV_ROUTER_CONFIG_MODE_IMPL(Router2600DhcpMode, C::ROUTER_CONFIG_DHCP_MODE, C::PROMPT_CONFIG_DHCP_MODE)

#undef KV_ROUTER_CONFIG_MODE_IMPL

}  // namespace kv
