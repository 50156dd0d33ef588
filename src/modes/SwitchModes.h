/*
 * Declares the command modes of the switches and the host, each class overriding just the commands
 * it treats differently from ModeAdapter. A mode takes over its parser at construction, and every
 * handler gets the ModeContext as an argument; the only field declared here is a reference to a
 * code table. The 1900 modes are written out one by one. The 2950 and 3550 share four base
 * classes, from which a macro makes one thin class per mode.
 */
#pragma once

#include "modes/Mode.h"

namespace kv {

// 1900 switch modes.
class Switch1900UserMode : public ModeAdapter {
public:
    explicit Switch1900UserMode(std::unique_ptr<Parser> parser);
    void enable(ModeContext& context) override;
    void exit(ModeContext& context) override;
};

class Switch1900PrivilegedMode : public ModeAdapter {
public:
    explicit Switch1900PrivilegedMode(std::unique_ptr<Parser> parser);
    void config(ModeContext& context) override;
    void disable(ModeContext& context) override;
    void exit(ModeContext& context) override;
};

class Switch1900ConfigMode : public ModeAdapter {
public:
    explicit Switch1900ConfigMode(std::unique_ptr<Parser> parser);
    void configInterfaceE(ModeContext& context) override;
    void configInterfaceF(ModeContext& context) override;
    void end(ModeContext& context) override;
    void ctrlZ(ModeContext& context) override;
    void exit(ModeContext& context) override;
};

class Switch1900InterfaceE0Mode : public ModeAdapter {
public:
    explicit Switch1900InterfaceE0Mode(std::unique_ptr<Parser> parser);
    // Only the F handler is overridden here, and only the E one in the F0 mode below. The command
    // for the interface kind already selected falls to ModeAdapter.
    void configInterfaceF(ModeContext& context) override;
    void end(ModeContext& context) override;
    void ctrlZ(ModeContext& context) override;
    void exit(ModeContext& context) override;
};

class Switch1900InterfaceF0Mode : public ModeAdapter {
public:
    explicit Switch1900InterfaceF0Mode(std::unique_ptr<Parser> parser);
    void configInterfaceE(ModeContext& context) override;
    void end(ModeContext& context) override;
    void ctrlZ(ModeContext& context) override;
    void exit(ModeContext& context) override;
};

// The 2950 and 3550 families have the same shape with their own codes.
struct SwitchFamilyCodes {
    // One code per mode, matching the eight classes the macro makes for each family. All fields
    // are plain int, so values listed in the wrong order still compile and mix up the modes.
    int user, priv, config, line, interfaceF, interfaceVlan, vlanDatabase, configVlan;
};

class SwitchFamilyUserMode : public ModeAdapter {
public:
    void enable(ModeContext& context) override;
    void exit(ModeContext& context) override;

protected:
    SwitchFamilyUserMode(std::unique_ptr<Parser> parser, const char* name, const SwitchFamilyCodes& codes);
    // A reference, not a copy: the table has to outlive the mode, so a derived constructor must
    // not pass a temporary.
    const SwitchFamilyCodes& codes_;
};

class SwitchFamilyPrivilegedMode : public ModeAdapter {
public:
    void config(ModeContext& context) override;
    void disable(ModeContext& context) override;
    void exit(ModeContext& context) override;
    void vlanDatabase(ModeContext& context) override;

protected:
    SwitchFamilyPrivilegedMode(std::unique_ptr<Parser> parser, const char* name, const SwitchFamilyCodes& codes);
    const SwitchFamilyCodes& codes_;
};

// Global configuration and its sub-modes: exit leads to privileged mode from
// global configuration and to global configuration from a sub-mode.
class SwitchFamilyConfigurationMode : public ModeAdapter {
public:
    void configInterfaceF(ModeContext& context) override;
    void configInterfaceV(ModeContext& context) override;
    void configLine(ModeContext& context) override;
    void configVlan(ModeContext& context) override;
    void end(ModeContext& context) override;
    void ctrlZ(ModeContext& context) override;
    // One override serves both global configuration and the sub-modes, so where it leads has to be
    // decided at run time.
    void exit(ModeContext& context) override;

protected:
    // Five classes per family derive from this base, so type and prompt come in as arguments; the
    // other three bases have one class per family and take neither.
    SwitchFamilyConfigurationMode(std::unique_ptr<Parser> parser, const char* name, int type, QString prompt,
                                  const SwitchFamilyCodes& codes);
    const SwitchFamilyCodes& codes_;
};

// VLAN database mode: only exit and Ctrl-Z leave it.
class SwitchFamilyVlanDatabaseMode : public ModeAdapter {
public:
    void exit(ModeContext& context) override;
    void ctrlZ(ModeContext& context) override;

protected:
    SwitchFamilyVlanDatabaseMode(std::unique_ptr<Parser> parser, const char* name, const SwitchFamilyCodes& codes);
    const SwitchFamilyCodes& codes_;
};

// Each use expands to a whole class, closing semicolon included, so the lines below end without
// one. The constructor is only declared: a new entry also needs its definition in a source file,
// or code that builds the mode does not link.
#define KV_SWITCH_MODE(ClassName, Base)                         \
    class ClassName : public Base {                             \
    public:                                                     \
        explicit ClassName(std::unique_ptr<Parser> parser);     \
    };

KV_SWITCH_MODE(Switch2950UserMode, SwitchFamilyUserMode)
KV_SWITCH_MODE(Switch2950PrivilegedMode, SwitchFamilyPrivilegedMode)
KV_SWITCH_MODE(Switch2950ConfigMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch2950LineMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch2950InterfaceF0Mode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch2950InterfaceVlanMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch2950ConfigVlanMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch2950VlanDatabaseMode, SwitchFamilyVlanDatabaseMode)
KV_SWITCH_MODE(Switch3550UserMode, SwitchFamilyUserMode)
KV_SWITCH_MODE(Switch3550PrivilegedMode, SwitchFamilyPrivilegedMode)
KV_SWITCH_MODE(Switch3550ConfigMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch3550LineMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch3550InterfaceF0Mode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch3550InterfaceVlanMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch3550ConfigVlanMode, SwitchFamilyConfigurationMode)
KV_SWITCH_MODE(Switch3550VlanDatabaseMode, SwitchFamilyVlanDatabaseMode)

#undef KV_SWITCH_MODE

// The host's one mode (302): exit ends the session.
class HostMode : public ModeAdapter {
public:
    explicit HostMode(std::unique_ptr<Parser> parser);
    void exit(ModeContext& context) override;
};

}  // namespace kv
