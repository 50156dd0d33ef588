#pragma once

#include "client/widgets/PXFrame.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace kv {

class MeshdraftFrame;
class Network;
class Node;

// The launcher: the program's strip with the product picture and its open,
// help and exit buttons, and the program-wide registry of displayed networks,
// one topology window each, with the default names ("<new network1>", ...).
// Networks are keys by identity. The registry and the name counter are
// guarded by one lock; no dialog is shown while it is held.
class ClientFrame : public PXFrame {
public:
    // The singleton, built on first use.
    static ClientFrame* getClientFrame();
    // The singleton when it has been built, else null; never builds it.
    static ClientFrame* getExistingClientFrame();
    ~ClientFrame() override;

    // A window on a new, empty network with the next default name.
    MeshdraftFrame* openMeshdraft();
    // A window on an existing network, sized to its drawing, at the top right.
    MeshdraftFrame* openMeshdraft(std::unique_ptr<Network> network);
    // The same on a network others hold too; the window keeps it alive.
    MeshdraftFrame* openMeshdraft(const std::shared_ptr<Network>& network);
    // Closes, through the window and its questions, the window of this network;
    // when it is not registered, the first one whose network has its name.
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

    // The exit: every topology window is asked in registry order (the first
    // refusal ends it), then the user; OK shuts the program down. Runs on a
    // worker; returns at once. A second request while one runs is dropped.
    void closeDown();
    // Whether an exit flow is asking its questions.
    bool isExiting() const;
    // Closes every registered window without asking (the exit was agreed).
    void releaseWindows();

    QAbstractButton* openButton() const { return openButton_; }
    QAbstractButton* helpButton() const { return helpButton_; }
    QAbstractButton* exitButton() const { return exitButton_; }

    // The device palette, offered with the first window the open button
    // opens when `openDeviceList` is set; the palette installs itself here.
    static void setDevicePaletteShower(std::function<void()> shower);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class OpenWorker;
    class ExitWorker;
    ClientFrame();
    void buildMainPanel();
    QWidget* buildButtonPanel();
    void openInBackground();

    QAbstractButton* openButton_ = nullptr;
    QAbstractButton* helpButton_ = nullptr;
    QAbstractButton* exitButton_ = nullptr;
    std::vector<std::unique_ptr<OpenWorker>> openWorkers_;
    std::unique_ptr<ExitWorker> exitWorker_;

    mutable QMutex mutex_;
    int networkCounter_ = 1;
    QHash<const Network*, MeshdraftFrame*> displayedNetworks_;
    QList<const Network*> order_;  // registry order, for the exit questions
    bool openedBefore_ = false;
};

}  // namespace kv
