#pragma once

#include "modes/Mode.h"

namespace kv {

// Router user EXEC mode (102).
class Router2600UserMode : public ModeAdapter {
public:
    explicit Router2600UserMode(std::unique_ptr<Parser> parser);
    void enable(ModeContext& context) override;
    void exit(ModeContext& context) override;
    void logout(ModeContext& context) override;
};

// Router privileged EXEC mode (104).
class Router2600PrivilegedMode : public ModeAdapter {
public:
    explicit Router2600PrivilegedMode(std::unique_ptr<Parser> parser);
    void config(ModeContext& context) override;
    void disable(ModeContext& context) override;
    void exit(ModeContext& context) override;
    void logout(ModeContext& context) override;
    void romMonitor(ModeContext& context) override;
};

// Router ROM monitor (11096): left only by exit.
class Router2600RomMonitorMode : public ModeAdapter {
public:
    explicit Router2600RomMonitorMode(std::unique_ptr<Parser> parser);
    void exit(ModeContext& context) override;
};

// Global configuration and its sub-modes share one scheme: end and Ctrl-Z go
// to privileged mode, exit one level up, and every configuration sub-mode can
// be entered straight from any other.
class RouterConfigurationMode : public ModeAdapter {
public:
    void end(ModeContext& context) override;
    void ctrlZ(ModeContext& context) override;
    void exit(ModeContext& context) override;
    void configInterfaceF(ModeContext& context) override;
    void configInterfaceS(ModeContext& context) override;
    void configInterfaceL(ModeContext& context) override;
    void configSubInterfaceF(ModeContext& context) override;
    void configSubInterfaceS(ModeContext& context) override;
    void configLine(ModeContext& context) override;
    void configRouterRIP(ModeContext& context) override;
    void configRouterIGRP(ModeContext& context) override;
    void configRouterEIGRP(ModeContext& context) override;
    void configRouterOSPF(ModeContext& context) override;
    void configRouterISIS(ModeContext& context) override;
    void configRouterBGP(ModeContext& context) override;
    void configStandardNacl(ModeContext& context) override;
    void configExtendedNacl(ModeContext& context) override;
    void configDhcp(ModeContext& context) override;

protected:
    using ModeAdapter::ModeAdapter;
};

#define KV_ROUTER_CONFIG_MODE(ClassName)                              \
    class ClassName : public RouterConfigurationMode {                \
    public:                                                           \
        explicit ClassName(std::unique_ptr<Parser> parser);           \
    };

KV_ROUTER_CONFIG_MODE(Router2600ConfigMode)
KV_ROUTER_CONFIG_MODE(Router2600InterfaceF0Mode)
KV_ROUTER_CONFIG_MODE(Router2600InterfaceS0Mode)
KV_ROUTER_CONFIG_MODE(Router2600InterfaceLMode)
KV_ROUTER_CONFIG_MODE(Router2600SubInterfaceF0Mode)
KV_ROUTER_CONFIG_MODE(Router2600SubInterfaceS0Mode)
KV_ROUTER_CONFIG_MODE(Router2600LineMode)
KV_ROUTER_CONFIG_MODE(Router2600RouterRIPMode)
KV_ROUTER_CONFIG_MODE(Router2600RouterIGRPMode)
KV_ROUTER_CONFIG_MODE(Router2600RouterEIGRPMode)
KV_ROUTER_CONFIG_MODE(Router2600RouterOSPFMode)
KV_ROUTER_CONFIG_MODE(Router2600RouterISISMode)
KV_ROUTER_CONFIG_MODE(Router2600RouterBGPMode)
KV_ROUTER_CONFIG_MODE(Router2600StandardNaclMode)
KV_ROUTER_CONFIG_MODE(Router2600ExtendedNaclMode)
KV_ROUTER_CONFIG_MODE(Router2600DhcpMode)

#undef KV_ROUTER_CONFIG_MODE

}  // namespace kv
