/*
 * Keeps the register of open topology windows: displayedNetworks_ maps each network to its window
 * and order_ holds the same networks in opening order, so the two are changed together under
 * mutex_. Opening builds a window on the UI thread, registers it, then shows it; a canvas that
 * swaps networks reports through replaceNetwork, and windowClosed drops the entries. Widget work
 * runs outside the lock, because calls made there may need the register again. The networks are
 * raw pointers owned elsewhere, so an entry must go before its network does.
 */
#include "client/ClientFrame.h"

#include "client/CfgvaultUI.h"
#include "client/MeshdraftFrame.h"
#include "client/TraceletFrame.h"
#include "network/Network.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <QPointer>
#include <QScreen>

namespace kv {

namespace {

auto logger = logging::getLogger("ClientFrame");

// The QPointer turns null when the frame is deleted. The static functions below test it instead of
// calling getClientFrame, so a late call during shutdown does nothing rather than building a
// second frame.
QPointer<ClientFrame>& instance()
{
    static QPointer<ClientFrame> frame;
    return frame;
}

}  // namespace

ClientFrame* ClientFrame::getClientFrame()
{
    // Off the UI thread the call repeats itself there, since a widget must be created on that
    // thread.
    if (!instance()) {
        if (QThread::currentThread() != qApp->thread()) {
            runOnUiThread([] { getClientFrame(); });
            return instance();
        }
        instance() = new ClientFrame();
    }
    return instance();
}

ClientFrame::ClientFrame()
{
    KV_LOG_INFO(logger, QStringLiteral("Begin building the main client frame ....."));
    setWindowTitle(ApplicationManager::getApplicationName());
    // It must not count as the last open window: closing the topology windows ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

ClientFrame::~ClientFrame() = default;

// With the counter at 1 this gives number 1 and leaves 2; a following call with `reuse` steps back
// to 1 and gives the same name again.
QString ClientFrame::getNextDefaultNetworkName(bool reuse)
{
    QMutexLocker lock(&mutex_);
    if (reuse)
        --networkCounter_;
    const QString name = QLatin1Char('<') + uiText(QStringLiteral("newnet")) + QString::number(networkCounter_) + QLatin1Char('>');
    ++networkCounter_;
    return name;
}

MeshdraftFrame* ClientFrame::openMeshdraft()
{
    {
        // The lock ends with this block because getNextDefaultNetworkName takes the same mutex.
        // With no window open, numbering restarts at 1.
        QMutexLocker lock(&mutex_);
        if (displayedNetworks_.isEmpty())
            networkCounter_ = 1;
    }
    auto network = std::make_unique<Network>(getNextDefaultNetworkName(false));
    // Taken before the move below empties `network`; it serves as the key in the register.
    Network* raw = network.get();
    MeshdraftFrame* window = nullptr;
    runOnUiThread([&] {
        window = new MeshdraftFrame(this, std::move(network));
        window->setAttribute(Qt::WA_DeleteOnClose, true);
    });
    {
        QMutexLocker lock(&mutex_);
        // A network registered already keeps its place in order_; the insert then only sets its
        // window.
        if (!displayedNetworks_.contains(raw))
            order_.append(raw);
        displayedNetworks_.insert(raw, window);
        openedBefore_ = true;
    }
    runOnUiThread([&] { window->show(); });
    return window;
}

MeshdraftFrame* ClientFrame::openMeshdraft(std::unique_ptr<Network> network)
{
    Network* raw = network.get();
    MeshdraftFrame* window = nullptr;
    runOnUiThread([&] {
        window = new MeshdraftFrame(this, std::move(network));
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        const QSize size = window->getMeshdraft()->getNetworkSize();
        window->resize(size);
        // A network size of 800 by 600 gives the canvas a preferred size of 770 by 540.
        window->getMeshdraft()->setPreferredSize(QSize(size.width() - 30, size.height() - 60));
    });
    {
        QMutexLocker lock(&mutex_);
        if (!displayedNetworks_.contains(raw))
            order_.append(raw);
        displayedNetworks_.insert(raw, window);
    }
    runOnUiThread([&] {
        window->show();
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Places the window towards the right edge: a 1920 wide screen and an 800 wide network
        // give x = 1120.
        window->move((screen ? screen->size().width() : 0) - window->getMeshdraft()->getNetworkSize().width(), 1);
    });
    return window;
}

// Matches by name, not by address, so a different object with the same name will do; among equal
// names the earliest opened is closed.
void ClientFrame::closeMeshdraft(const Network& network)
{
    MeshdraftFrame* match = nullptr;
    {
        QMutexLocker lock(&mutex_);
        for (const Network* n : order_) {
            if (n->getName() == network.getName()) {
                match = displayedNetworks_.value(n);
                break;
            }
        }
    }
    if (match)
        runOnUiThread([match] { match->close(); });
}

QList<Network*> ClientFrame::getDisplayedNetworks() const
{
    QMutexLocker lock(&mutex_);
    QList<Network*> out;
    for (const Network* n : order_)
        out.append(const_cast<Network*>(n));
    return out;
}

MeshdraftFrame* ClientFrame::getDisplayedNetwork(const Network* network) const
{
    QMutexLocker lock(&mutex_);
    return displayedNetworks_.value(network);
}

// Only forgets the network; its window stays open.
void ClientFrame::removeDisplayedNetwork(const Network* network)
{
    QMutexLocker lock(&mutex_);
    displayedNetworks_.remove(network);
    order_.removeAll(network);
}

void ClientFrame::openConsole(const Network* network, const Node* device)
{
    ClientFrame* launcher = instance();
    if (!launcher)
        return;
    if (MeshdraftFrame* window = launcher->getDisplayedNetwork(network))
        window->openConsole(device);
}

void ClientFrame::replaceNetwork(const Network* oldNetwork, Network* newNetwork)
{
    // The packet monitor follows the network a canvas takes; the one it leaves
    // keeps no packet listener.
    if (oldNetwork != newNetwork) {
        if (oldNetwork)
            const_cast<Network*>(oldNetwork)->removePacketListener(nullptr);
        if (newNetwork)
            newNetwork->addPacketListener(TraceletFrame::getInstance());
    }
    ClientFrame* launcher = instance();
    if (!launcher)
        return;
    MeshdraftFrame* window = nullptr;
    {
        QMutexLocker lock(&launcher->mutex_);
        // The new network inherits the old one's window and position: replacing B by D in A, B, C
        // gives A, D, C. A null new network just removes the old entry.
        window = launcher->displayedNetworks_.take(oldNetwork);
        const qsizetype at = launcher->order_.indexOf(oldNetwork);
        if (at >= 0)
            launcher->order_.removeAt(at);
        if (newNetwork) {
            // Without a window from the old network, the one already registered for the new is
            // kept, so the insert below cannot overwrite it with null.
            if (!window)
                window = launcher->displayedNetworks_.value(newNetwork);
            if (!launcher->displayedNetworks_.contains(newNetwork))
                launcher->order_.insert(at >= 0 ? at : launcher->order_.size(), newNetwork);
            launcher->displayedNetworks_.insert(newNetwork, window);
        }
    }
    if (newNetwork && window)
        window->resetTitle();
    // The configuration overview follows the swap, and goes when nothing is shown.
    runOnUiThread([launcher, oldNetwork, newNetwork] {
        CfgvaultUI::replaceNetwork(const_cast<Network*>(oldNetwork), newNetwork);
        if (launcher->getDisplayedNetworks().isEmpty())
            CfgvaultUI::closeCfgvault();
    });
}

void ClientFrame::windowClosed(MeshdraftFrame* window)
{
    QList<const Network*> closed;
    bool empty = false;
    {
        QMutexLocker lock(&mutex_);
        // Searches by window, as the caller has no key; erase already yields the next entry, so
        // the iterator advances only when nothing was removed.
        for (auto it = displayedNetworks_.begin(); it != displayedNetworks_.end();) {
            if (it.value() == window) {
                order_.removeAll(it.key());
                closed << it.key();
                it = displayedNetworks_.erase(it);
            } else {
                ++it;
            }
        }
        empty = displayedNetworks_.isEmpty();
    }
    // Outside the lock: the overview drops the window's network, and goes with the last window.
    runOnUiThread([closed, empty] {
        for (const Network* network : closed)
            CfgvaultUI::networkClosed(const_cast<Network*>(network));
        if (empty)
            CfgvaultUI::closeCfgvault();
    });
}

}  // namespace kv
