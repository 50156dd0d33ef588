#pragma once

#include "client/PXFrame.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <memory>

namespace kv {

class MeshdraftFrame;
class Network;
class Node;

// The launcher: the program-wide window that keeps the registry of displayed
// networks, one topology window each, and hands out the default names
// ("<new network1>", ...). Networks are keys by identity. The registry and the
// name counter are guarded by one lock; no dialog is shown while it is held.
class ClientFrame : public PXFrame {
public:
    // The singleton, built on first use.
    static ClientFrame* getClientFrame();
    ~ClientFrame() override;

    // A window on a new, empty network with the next default name.
    MeshdraftFrame* openMeshdraft();
    // A window on an existing network, sized to its drawing, at the top right.
    MeshdraftFrame* openMeshdraft(std::unique_ptr<Network> network);
    // Closes, through the window, the first one whose network has this name.
    void closeMeshdraft(const Network& network);
    QList<Network*> getDisplayedNetworks() const;
    MeshdraftFrame* getDisplayedNetwork(const Network* network) const;
    void removeDisplayedNetwork(const Network* network);
    // "<" + newnet + counter + ">"; with `reuse` the previous number again.
    QString getNextDefaultNetworkName(bool reuse);

    // Opens the device's console in the window of its network, if any.
    static void openConsole(const Network* network, const Node* device);
    // Moves a window's registry entry to its new network.
    static void replaceNetwork(const Network* oldNetwork, Network* newNetwork);

    // A topology window has closed: its network leaves the registry.
    void windowClosed(MeshdraftFrame* window);

private:
    ClientFrame();

    mutable QMutex mutex_;
    int networkCounter_ = 1;
    QHash<const Network*, MeshdraftFrame*> displayedNetworks_;
    QList<const Network*> order_;  // registry order, for the exit questions
    bool openedBefore_ = false;
};

}  // namespace kv
