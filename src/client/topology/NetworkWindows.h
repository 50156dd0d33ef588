#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kv {

class MeshdraftFrame;
class Network;

// The program-wide registry of displayed networks, one topology window each,
// as the windows below the shell reach it: the launcher implements it, and
// start-up installs how it is found (installWindowSeams). Without an
// installation there is no registry: get() and existing() give null.
class NetworkWindows {
public:
    // The registry, built on first use when `make`; null when there is none.
    using Finder = std::function<NetworkWindows*(bool make)>;
    // A canvas took `newNetwork` in place of `oldNetwork` (null: it goes): the
    // registry and the windows that follow networks move with it.
    using Replacer = std::function<void(const Network* oldNetwork, Network* newNetwork)>;
    static void install(Finder finder, Replacer replacer);

    // The registry, built on first use (from any thread).
    static NetworkWindows* get();
    // The registry when it has been built, else null; never builds it.
    static NetworkWindows* existing();
    static void replaceNetwork(const Network* oldNetwork, Network* newNetwork);

    virtual ~NetworkWindows() = default;

    // The launcher's own window: the owner of the device palette.
    virtual QWidget* launcherWindow() = 0;
    // A window on a new, empty network with the next default name.
    virtual MeshdraftFrame* openMeshdraft() = 0;
    // A window on an existing network, sized to its drawing, at the top right.
    virtual MeshdraftFrame* openMeshdraft(std::unique_ptr<Network> network) = 0;
    // The same on a network others hold too; the window keeps it alive.
    virtual MeshdraftFrame* openMeshdraft(const std::shared_ptr<Network>& network) = 0;
    // Closes, through the window and its questions, the window of this network;
    // when it is not registered, the first one whose network has its name.
    virtual void closeMeshdraft(const Network& network) = 0;
    // In registry order.
    virtual QList<Network*> getDisplayedNetworks() const = 0;
    virtual MeshdraftFrame* getDisplayedNetwork(const Network* network) const = 0;
    // "<" + newnet + counter + ">"; with `reuse` the previous number again.
    virtual QString getNextDefaultNetworkName(bool reuse) = 0;
    // A topology window has closed: its network leaves the registry.
    virtual void windowClosed(MeshdraftFrame* window) = 0;
};

}  // namespace kv
