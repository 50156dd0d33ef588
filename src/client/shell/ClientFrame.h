#pragma once

#include "client/topology/NetworkWindows.h"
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
// guarded by one lock; no dialog is shown while it is held. The windows below
// the shell reach the registry as NetworkWindows.
class ClientFrame : public PXFrame, public NetworkWindows {
public:
    // The singleton, built on first use.
    static ClientFrame* getClientFrame();
    // The singleton when it has been built, else null; never builds it.
    static ClientFrame* getExistingClientFrame();
    ~ClientFrame() override;

    QWidget* launcherWindow() override { return this; }
    MeshdraftFrame* openMeshdraft() override;
    MeshdraftFrame* openMeshdraft(std::unique_ptr<Network> network) override;
    MeshdraftFrame* openMeshdraft(const std::shared_ptr<Network>& network) override;
    void closeMeshdraft(const Network& network) override;
    QList<Network*> getDisplayedNetworks() const override;
    MeshdraftFrame* getDisplayedNetwork(const Network* network) const override;
    void removeDisplayedNetwork(const Network* network);
    QString getNextDefaultNetworkName(bool reuse) override;

    // Moves a window's registry entry to its new network; the packet monitor
    // and the overview follow.
    static void replaceNetwork(const Network* oldNetwork, Network* newNetwork);

    void windowClosed(MeshdraftFrame* window) override;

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
    // What an agreed exit runs: start-up installs the program's shut-down.
    static void setShutdown(std::function<void()> shutdown);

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
