#include "modes/SwitchModes.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "parser/Parser.h"

namespace kv {

using C = ModeConstants;

namespace {
const SwitchFamilyCodes k2950{2202, 2204, 2208, 2216, 2232, 2264, 2512, 21024};
const SwitchFamilyCodes k3550{3202, 3204, 3208, 3216, 3232, 3264, 31024, 3512};
constexpr HistoryKind UP = HistoryKind::UserPrivileged;
constexpr HistoryKind CONF = HistoryKind::Configuration;
}  // namespace

// --- 1900 --------------------------------------------------------------------

Switch1900UserMode::Switch1900UserMode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Switch1900UserMode", 202, C::PROMPT_USER_MODE, UP)
{
}
void Switch1900UserMode::enable(ModeContext& c) { switchTo(c, 204); }
void Switch1900UserMode::exit(ModeContext& c) { close(c); }

Switch1900PrivilegedMode::Switch1900PrivilegedMode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Switch1900PrivilegedMode", 204, C::PROMPT_PRIV_MODE, UP)
{
}
void Switch1900PrivilegedMode::config(ModeContext& c) { switchTo(c, 208); }
void Switch1900PrivilegedMode::disable(ModeContext& c) { switchTo(c, 202); }
void Switch1900PrivilegedMode::exit(ModeContext& c) { closeAndSwitch(c, 202); }

Switch1900ConfigMode::Switch1900ConfigMode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Switch1900ConfigMode", 208, C::PROMPT_CONFIG_MODE, CONF)
{
}
void Switch1900ConfigMode::configInterfaceE(ModeContext& c) { switchTo(c, 216); }
void Switch1900ConfigMode::configInterfaceF(ModeContext& c) { switchTo(c, 232); }
void Switch1900ConfigMode::end(ModeContext& c) { switchTo(c, 204); }
void Switch1900ConfigMode::ctrlZ(ModeContext& c) { switchTo(c, 204); }
void Switch1900ConfigMode::exit(ModeContext& c) { switchTo(c, 204); }

Switch1900InterfaceE0Mode::Switch1900InterfaceE0Mode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Switch1900InterfaceE0Mode", 216, C::PROMPT_CONFIG_INT_MODE, CONF)
{
}
void Switch1900InterfaceE0Mode::configInterfaceF(ModeContext& c) { switchTo(c, 232); }
void Switch1900InterfaceE0Mode::end(ModeContext& c) { switchTo(c, 204); }
void Switch1900InterfaceE0Mode::ctrlZ(ModeContext& c) { switchTo(c, 204); }
void Switch1900InterfaceE0Mode::exit(ModeContext& c) { switchTo(c, 208); }

Switch1900InterfaceF0Mode::Switch1900InterfaceF0Mode(std::unique_ptr<Parser> p)
    : ModeAdapter(std::move(p), "Switch1900InterfaceF0Mode", 232, C::PROMPT_CONFIG_INT_MODE, CONF)
{
}
void Switch1900InterfaceF0Mode::configInterfaceE(ModeContext& c) { switchTo(c, 216); }
void Switch1900InterfaceF0Mode::end(ModeContext& c) { switchTo(c, 204); }
void Switch1900InterfaceF0Mode::ctrlZ(ModeContext& c) { switchTo(c, 204); }
void Switch1900InterfaceF0Mode::exit(ModeContext& c) { switchTo(c, 208); }

// --- 2950 and 3550 families --------------------------------------------------

SwitchFamilyUserMode::SwitchFamilyUserMode(std::unique_ptr<Parser> p, const char* name, const SwitchFamilyCodes& codes)
    : ModeAdapter(std::move(p), name, codes.user, C::PROMPT_USER_MODE, UP), codes_(codes)
{
}
void SwitchFamilyUserMode::enable(ModeContext& c) { switchTo(c, codes_.priv); }
void SwitchFamilyUserMode::exit(ModeContext& c) { close(c); }

SwitchFamilyPrivilegedMode::SwitchFamilyPrivilegedMode(std::unique_ptr<Parser> p, const char* name,
                                                       const SwitchFamilyCodes& codes)
    : ModeAdapter(std::move(p), name, codes.priv, C::PROMPT_PRIV_MODE, UP), codes_(codes)
{
}
void SwitchFamilyPrivilegedMode::config(ModeContext& c) { switchTo(c, codes_.config); }
void SwitchFamilyPrivilegedMode::disable(ModeContext& c) { switchTo(c, codes_.user); }
void SwitchFamilyPrivilegedMode::exit(ModeContext& c) { closeAndSwitch(c, codes_.user); }
void SwitchFamilyPrivilegedMode::vlanDatabase(ModeContext& c) { switchTo(c, codes_.vlanDatabase); }

SwitchFamilyConfigurationMode::SwitchFamilyConfigurationMode(std::unique_ptr<Parser> p, const char* name, int type,
                                                             QString prompt, const SwitchFamilyCodes& codes)
    : ModeAdapter(std::move(p), name, type, std::move(prompt), CONF), codes_(codes)
{
}
void SwitchFamilyConfigurationMode::configInterfaceF(ModeContext& c) { switchTo(c, codes_.interfaceF); }
void SwitchFamilyConfigurationMode::configInterfaceV(ModeContext& c) { switchTo(c, codes_.interfaceVlan); }
void SwitchFamilyConfigurationMode::configLine(ModeContext& c) { switchTo(c, codes_.line); }
void SwitchFamilyConfigurationMode::configVlan(ModeContext& c) { switchTo(c, codes_.configVlan); }
void SwitchFamilyConfigurationMode::end(ModeContext& c) { switchTo(c, codes_.priv); }
void SwitchFamilyConfigurationMode::ctrlZ(ModeContext& c) { switchTo(c, codes_.priv); }
void SwitchFamilyConfigurationMode::exit(ModeContext& c)
{
    switchTo(c, getType() == codes_.config ? codes_.priv : codes_.config);
}

SwitchFamilyVlanDatabaseMode::SwitchFamilyVlanDatabaseMode(std::unique_ptr<Parser> p, const char* name,
                                                           const SwitchFamilyCodes& codes)
    : ModeAdapter(std::move(p), name, codes.vlanDatabase, C::PROMPT_VLAN_DATABASE_MODE, CONF), codes_(codes)
{
}
void SwitchFamilyVlanDatabaseMode::exit(ModeContext& c) { switchTo(c, codes_.priv); }
void SwitchFamilyVlanDatabaseMode::ctrlZ(ModeContext& c) { switchTo(c, codes_.priv); }

#define KV_FAMILY_MODE(ClassName, Base, family)                                          \
    ClassName::ClassName(std::unique_ptr<Parser> p) : Base(std::move(p), #ClassName, family) {}
#define KV_FAMILY_CONFIG_MODE(ClassName, family, field, prompt)                          \
    ClassName::ClassName(std::unique_ptr<Parser> p)                                      \
        : SwitchFamilyConfigurationMode(std::move(p), #ClassName, family.field, prompt, family) {}

KV_FAMILY_MODE(Switch2950UserMode, SwitchFamilyUserMode, k2950)
KV_FAMILY_MODE(Switch2950PrivilegedMode, SwitchFamilyPrivilegedMode, k2950)
KV_FAMILY_MODE(Switch2950VlanDatabaseMode, SwitchFamilyVlanDatabaseMode, k2950)
KV_FAMILY_CONFIG_MODE(Switch2950ConfigMode, k2950, config, C::PROMPT_CONFIG_MODE)
KV_FAMILY_CONFIG_MODE(Switch2950LineMode, k2950, line, C::PROMPT_CONFIG_LINE_MODE)
KV_FAMILY_CONFIG_MODE(Switch2950InterfaceF0Mode, k2950, interfaceF, C::PROMPT_CONFIG_INT_MODE)
KV_FAMILY_CONFIG_MODE(Switch2950InterfaceVlanMode, k2950, interfaceVlan, C::PROMPT_CONFIG_INT_MODE)
KV_FAMILY_CONFIG_MODE(Switch2950ConfigVlanMode, k2950, configVlan, C::PROMPT_CONFIG_VLAN_MODE)
KV_FAMILY_MODE(Switch3550UserMode, SwitchFamilyUserMode, k3550)
KV_FAMILY_MODE(Switch3550PrivilegedMode, SwitchFamilyPrivilegedMode, k3550)
KV_FAMILY_MODE(Switch3550VlanDatabaseMode, SwitchFamilyVlanDatabaseMode, k3550)
KV_FAMILY_CONFIG_MODE(Switch3550ConfigMode, k3550, config, C::PROMPT_CONFIG_MODE)
KV_FAMILY_CONFIG_MODE(Switch3550LineMode, k3550, line, C::PROMPT_CONFIG_LINE_MODE)
KV_FAMILY_CONFIG_MODE(Switch3550InterfaceF0Mode, k3550, interfaceF, C::PROMPT_CONFIG_INT_MODE)
KV_FAMILY_CONFIG_MODE(Switch3550InterfaceVlanMode, k3550, interfaceVlan, C::PROMPT_CONFIG_INT_MODE)
KV_FAMILY_CONFIG_MODE(Switch3550ConfigVlanMode, k3550, configVlan, C::PROMPT_CONFIG_VLAN_MODE)

#undef KV_FAMILY_MODE
#undef KV_FAMILY_CONFIG_MODE

// --- host ---------------------------------------------------------------------

HostMode::HostMode(std::unique_ptr<Parser> p) : ModeAdapter(std::move(p), "HostMode", 302, C::PROMPT_HOST, UP) {}
void HostMode::exit(ModeContext& c) { close(c); }

}  // namespace kv
