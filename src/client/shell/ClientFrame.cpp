/*
 * Builds the launcher strip and keeps the registry that pairs displayed networks with their
 * topology windows. The open button and Enter start an OpenWorker, which calls openMeshdraft();
 * the exit button and the close box start an ExitWorker, which asks the windows, then the user,
 * and runs the installed shut-down. Worker code reaches widgets through runOnUiThread() and reads
 * results that its lambdas write into captured locals, so it relies on that call returning only
 * after the lambda has run. displayedNetworks_ and order_ change together under mutex_, which is
 * not recursive: calls into windows, dialogs and the overview are made after it is released.
 */
#include "client/shell/ClientFrame.h"

#include "client/monitor/CfgvaultUI.h"
#include "client/widgets/Helpers.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/PXDialog.h"
#include "client/monitor/TraceletFrame.h"
#include "network/Network.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>

namespace kv {

namespace {

auto logger = logging::getLogger("ClientFrame");

// A QPointer turns null when the frame is destroyed, so getExistingClientFrame() then reports none
// and getClientFrame() builds a new one.
QPointer<ClientFrame>& instance()
{
    static QPointer<ClientFrame> frame;
    return frame;
}

std::function<void()>& devicePaletteShower()
{
    static std::function<void()> shower;
    return shower;
}

// Kept in a function-local static, made at first use, so setShutdown() can fill it before the
// launcher exists. It is empty until then, and the exit flow tests it before calling.
std::function<void()>& shutdown()
{
    static std::function<void()> fn;
    return fn;
}

}  // namespace

ClientFrame* ClientFrame::getClientFrame()
{
    if (!instance()) {
        if (QThread::currentThread() != qApp->thread()) {
            runOnUiThread([] { getClientFrame(); });
            return instance();
        }
        instance() = new ClientFrame();
    }
    return instance();
}

ClientFrame* ClientFrame::getExistingClientFrame() { return instance(); }

void ClientFrame::setDevicePaletteShower(std::function<void()> shower) { devicePaletteShower() = std::move(shower); }

void ClientFrame::setShutdown(std::function<void()> fn) { shutdown() = std::move(fn); }

// ---- the strip ----

// Opens a topology window on a new network; the launcher takes no input meanwhile.
class ClientFrame::OpenWorker : public BlockingBackgroundWorker {
public:
    explicit OpenWorker(ClientFrame* frame) : BlockingBackgroundWorker(frame), frame_(frame) {}

protected:
    void doNonUILogic() override
    {
        if (frame_)
            frame_->openMeshdraft();
    }
    void doUIUpdateLogic() override {}

private:
    QPointer<ClientFrame> frame_;
};

// The exit flow, on a thread of its own: each question is a dialog on the UI thread.
class ClientFrame::ExitWorker : public BackgroundWorker {
public:
    explicit ExitWorker(ClientFrame* frame) : frame_(frame) {}
    bool isDone() const { return done_; }

protected:
    std::any construct() override
    {
        // Sets done_ on every way out of construct(), a refusal or an exception included. Without
        // it closeDown() would take the flow as still running and drop later exit requests.
        struct MarkDone {
            std::atomic<bool>& done;
            ~MarkDone() { done = true; }
        } mark{done_};
        KV_LOG_INFO(logger, QStringLiteral("entry"));
        // QPointers, because a window can go away while an earlier one is being asked; a null one
        // counts as agreed below.
        QList<QPointer<MeshdraftFrame>> windows;
        runOnUiThread([&] {
            if (!frame_)
                return;
            for (Network* network : frame_->getDisplayedNetworks()) {
                // The two registry calls take the lock separately, and replaceNetwork() can leave
                // an entry without a window, so the result may be null.
                if (MeshdraftFrame* window = frame_->getDisplayedNetwork(network))
                    windows << window;
            }
        });
        // The first refusal ends the exit; windows that agreed stay open too.
        for (const QPointer<MeshdraftFrame>& window : windows) {
            bool agreed = true;
            runOnUiThread([&] { agreed = !window || window->prepareToClose(); });
            if (!agreed)
                return {};
        }
        int answer = PXDialog::NO_VALUE;
        runOnUiThread([&] {
            answer = PXDialog::showMessageDialog(frame_, uiText(QStringLiteral("main_confirmExitTitle")),
                                                 PXDialog::MESSAGE_QUESTION, uiText(QStringLiteral("main_confirmExitText")),
                                                 PXDialog::OPTION_OK_CANCEL);
        });
        KV_LOG_INFO(logger, QStringLiteral("answer=") + QString::number(answer));
        if (answer == PXDialog::BUTTON_OK) {
            KV_LOG_INFO(logger, QStringLiteral("SHUTDOWN"));
            // The first pair of parentheses fetches the stored function, the second runs it, here
            // on the worker's thread and with done_ still false, so isExiting() stays true
            // meanwhile.
            if (shutdown())
                shutdown()();
        }
        return {};
    }
    void finished() override { KV_LOG_INFO(logger, QStringLiteral("entry")); }

private:
    QPointer<ClientFrame> frame_;
    std::atomic<bool> done_ = false;
};

ClientFrame::ClientFrame()
{
    KV_LOG_INFO(logger, QStringLiteral("Begin building the main client frame ....."));
    setWindowTitle(ApplicationManager::getApplicationName());
    buildMainPanel();
    KV_LOG_INFO(logger, QStringLiteral("     main panel ....."));
    // The picture gives the strip its size; the window is a little taller.
    const QSize content = centralWidget()->sizeHint();
    setFixedSize(content.width(), content.height() + 6);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, y());
    // Enter opens a topology window, as the open button does.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return and the keypad's Enter are separate keys in Qt, hence two shortcuts. click() does
        // nothing on a disabled button, so the keys obey the button's state.
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, openButton_, &QAbstractButton::click);
    }
    KV_LOG_INFO(logger, QStringLiteral("     set default ....."));
    installToolTipBehaviour(Resources::getInstance().getBoolean(Resources::ENABLE_TOOLTIPS), 10);
}

// Members are destroyed in reverse order of declaration, which would take the registry and mutex_
// away before the workers that use them. Ending the workers here, first, keeps both alive for
// them.
ClientFrame::~ClientFrame()
{
    // The workers' threads wait on this thread at most for a window; none runs now.
    openWorkers_.clear();
    exitWorker_.reset();
}

void ClientFrame::buildMainPanel()
{
    auto* content = new QWidget(this);
    auto* stack = new QGridLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The picture, at the left; a missing one is a broken program and ends start-up.
    const QPixmap picture =
        DeviceImageRetriever::getInstance().getImage(uiText(ApplicationManager::getPrefix() + QStringLiteral("MainBackground")));
    auto* background = new QLabel(content);
    background->setObjectName(QStringLiteral("launcherBackground"));
    background->setPixmap(picture);
    background->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    background->setAutoFillBackground(true);
    QPalette palette = background->palette();
    palette.setColor(QPalette::Window, picture.toImage().pixelColor(0, picture.height() - 1));
    background->setPalette(palette);
    // The buttons in front of the picture, over its right end.
    auto* holder = new QWidget(content);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 20, 3);
    holderLayout->addWidget(buildButtonPanel());
    stack->addWidget(background, 0, 0);
    // Both widgets share cell (0, 0). The one created later lies on top, so the holder must be
    // made after the picture. The cell grows to the larger of the two, which gives the size hint
    // that the constructor uses.
    stack->addWidget(holder, 0, 0);
    setCentralWidget(content);
}

QWidget* ClientFrame::buildButtonPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    row->addStretch(1);
    const QString language = ApplicationManager::getLanguage() + QStringLiteral("_btn");
    DeviceImageRetriever& images = DeviceImageRetriever::getInstance();
    auto make = [&](const char* name, bool disabled) {
        auto image = [&](const char* state) {
            // The file name joins language, state and button: with the language "en", the open
            // button's normal picture would be en_btn_enabled_kovrel.jpg.
            return images.getImage(language + u'_' + QLatin1String(state) + u'_' + QLatin1String(name) + QStringLiteral(".jpg"));
        };
        auto* button = new PXImageButton(image("enabled"), image("rollover"), image("pressed"),
                                         disabled ? image("disabled") : QPixmap(), panel);
        button->setObjectName(QStringLiteral("launcher_") + QLatin1String(name));
        row->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    openButton_ = make("kovrel", true);
    helpButton_ = make("help", false);
    exitButton_ = make("exit", false);
    connect(openButton_, &QAbstractButton::clicked, this, [this] { openInBackground(); });
    connect(helpButton_, &QAbstractButton::clicked, this, [this] { openHelpTopics(); });
    connect(exitButton_, &QAbstractButton::clicked, this, [this] { closeDown(); });
    return panel;
}

void ClientFrame::openInBackground()
{
    // Workers whose window is open are done with; joining them is immediate.
    std::erase_if(openWorkers_, [](const auto& w) { return w->isFinished(); });
    openWorkers_.push_back(std::make_unique<OpenWorker>(this));
    openWorkers_.back()->start();
}

void ClientFrame::closeEvent(QCloseEvent* e)
{
    // The launcher stays while the exit is asked, and after it was cancelled.
    e->ignore();
    closeDown();
}

void ClientFrame::closeDown()
{
    // done_ is true once the flow has left construct(), so a cancelled exit can be asked again;
    // the finished worker is destroyed by the assignment below.
    if (exitWorker_ && !exitWorker_->isDone())
        return;
    exitWorker_ = std::make_unique<ExitWorker>(this);
    exitWorker_->start();
}

bool ClientFrame::isExiting() const { return exitWorker_ && !exitWorker_->isDone(); }

void ClientFrame::releaseWindows()
{
    // The windows are copied under the lock and closed after it. windowClosed() takes the same
    // lock, so a closing window that reports there would hang if it were still held.
    QList<MeshdraftFrame*> windows;
    {
        QMutexLocker lock(&mutex_);
        for (const Network* n : order_) {
            if (MeshdraftFrame* window = displayedNetworks_.value(n))
                windows << window;
        }
    }
    for (MeshdraftFrame* window : windows)
        window->forcedCloseDown();
}

// ---- the registry ----

QString ClientFrame::getNextDefaultNetworkName(bool reuse)
{
    QMutexLocker lock(&mutex_);
    // Stepping back first gives out the last number again. From counter 1, a call without reuse
    // yields 1 and leaves 2; a call with reuse then goes back to 1, yields 1 again and leaves 2.
    if (reuse)
        --networkCounter_;
    const QString name = QLatin1Char('<') + uiText(QStringLiteral("newnet")) + QString::number(networkCounter_) + QLatin1Char('>');
    ++networkCounter_;
    return name;
}

MeshdraftFrame* ClientFrame::openMeshdraft()
{
    {
        // With nothing displayed, numbering starts at 1 again. The lock ends with this block
        // because getNextDefaultNetworkName() takes it itself.
        QMutexLocker lock(&mutex_);
        if (displayedNetworks_.isEmpty())
            networkCounter_ = 1;
    }
    const QString name = getNextDefaultNetworkName(false);
    Network* raw = nullptr;
    MeshdraftFrame* window = nullptr;
    // The network belongs to the UI thread, like every window; taking it, the
    // canvas registers it and adds the packet monitor (made if need be) to its listeners.
    runOnUiThread([&] {
        window = new MeshdraftFrame(this, std::make_unique<Network>(name));
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        raw = window->getMeshdraft()->getNetwork();
    });
    bool first = false;
    {
        QMutexLocker lock(&mutex_);
        // The canvas may have entered the network already through replaceNetwork(), with a null
        // window, as this one was not registered yet. So order_ gets the network only once, while
        // the insert below overwrites the null.
        if (!displayedNetworks_.contains(raw))
            order_.append(raw);
        displayedNetworks_.insert(raw, window);
        // Read and set under the lock, so that of several concurrent opens only one sees first as
        // true and offers the palette. The flag is not reset when the windows close.
        first = !openedBefore_;
        openedBefore_ = true;
    }
    runOnUiThread([&] {
        window->show();
        if (first && Resources::getInstance().getBoolean(Resources::OPEN_DEV_LIST) && devicePaletteShower())
            devicePaletteShower()();
    });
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
        // The canvas is 30 narrower and 60 lower than the window: a network of 800 by 600 gives an
        // 800 by 600 window and a 770 by 540 canvas.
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
        window->move((screen ? screen->size().width() : 0) - window->getMeshdraft()->getNetworkSize().width(), 1);
    });
    return window;
}

MeshdraftFrame* ClientFrame::openMeshdraft(const std::shared_ptr<Network>& network)
{
    // Opened on an empty stand-in whose registry entry moves to the network.
    MeshdraftFrame* window = openMeshdraft(std::make_unique<Network>(network->getName()));
    runOnUiThread([&] {
        window->getMeshdraft()->addShared(network);
        const QSize size = window->getMeshdraft()->getNetworkSize();
        window->resize(size);
        window->getMeshdraft()->setPreferredSize(QSize(size.width() - 30, size.height() - 60));
        window->resetTitle();
    });
    return window;
}

void ClientFrame::closeMeshdraft(const Network& network)
{
    MeshdraftFrame* match = nullptr;
    {
        QMutexLocker lock(&mutex_);
        // The network's own window first: another one may show a network of the same name.
        match = displayedNetworks_.value(&network);
        // The name decides only when the object itself has no window here, and the first match in
        // registry order wins. An entry without a window leaves match null, so the search goes on.
        for (const Network* n : order_) {
            if (match)
                break;
            if (n->getName() == network.getName())
                match = displayedNetworks_.value(n);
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

void ClientFrame::removeDisplayedNetwork(const Network* network)
{
    QMutexLocker lock(&mutex_);
    displayedNetworks_.remove(network);
    order_.removeAll(network);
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
        window = launcher->displayedNetworks_.take(oldNetwork);
        // The new network inherits the old one's place: with B replaced by D, the order A B C
        // becomes A D C. An unknown old network gives -1, and a new one not yet listed goes to the
        // end. When both are the same object, the entry is taken out and put back in its place.
        const qsizetype at = launcher->order_.indexOf(oldNetwork);
        if (at >= 0)
            launcher->order_.removeAt(at);
        if (newNetwork) {
            // With no window under the old key, one already registered for the new network is
            // kept; otherwise a null is stored, which openMeshdraft() overwrites later.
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
        // getDisplayedNetworks() takes mutex_ again, so this must stay outside the locked block
        // above.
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
        // Searches by window since the caller passes no key, and goes on after a hit because
        // several networks can map to one window. erase() returns the next valid iterator, so only
        // the other branch advances.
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
