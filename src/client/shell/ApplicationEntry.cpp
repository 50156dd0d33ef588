#include "client/shell/ApplicationEntry.h"

#include "client/monitor/CfgvaultUI.h"
#include "client/monitor/TraceletFrame.h"
#include "client/sharing/ConfluoConfigUI.h"
#include "client/shell/AboutDialog.h"
#include "client/shell/ClientFrame.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftCabling.h"
#include "client/topology/DeviceList.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/BrowserLauncher.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/ProgramFolders.h"
#include "client/shell/HowToHelpUI.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/shell/ReportProblemDialog.h"
#include "client/widgets/PXFrame.h"
#include "client/widgets/UserFolders.h"
#include "client/widgets/Workers.h"
#ifdef KV_HAVE_ASSESSMENT
#include "assessment/AssessmentFileFormat.h"
#include "client/assessment/ExamoraFrame.h"
#endif
#include "network/link/PeerLink.h"
#include "client/sharing/ConfluoManager.h"
#include "peer/ConfluoFacade.h"
#include "client/sharing/PeerNetworkCopies.h"
#include "client/sharing/PeerServing.h"
#include "util/ApplicationManager.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/PropertiesFile.h"
#include "util/QtScheduler.h"
#include "util/Resources.h"
#include "util/SecretMask.h"
#include "util/SystemProperties.h"
#include "util/UiThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QSlider>
#include <QSysInfo>
#include <QToolBar>
#include <QToolTip>

#include <dlfcn.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

namespace kv {

namespace {
auto logger = logging::getLogger("ApplicationEntry");
auto clientLogger = logging::getLogger("Client");

bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// Whether the X display that the toolkit's xcb platform would open accepts a
// connection. The library is the one that platform loads itself; without it
// there is nothing to ask, and the toolkit reports for itself.
bool xDisplayAnswers()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        answers = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(xcb);
    return answers;
}

// Without a display the toolkit would abort; the text says why instead, or is
// empty when the windows can be shown.
QByteArray displayProblem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the X platform is asked here: chosen by name, or the default one outside a Wayland session.
    const bool x = platform.startsWith("xcb") || (platform.isEmpty() && !isSet("WAYLAND_DISPLAY"));
    if (!x)
        return QByteArray();
    if (!isSet("DISPLAY"))
        return QByteArrayLiteral("no display is available (DISPLAY is not set)");
    if (!xDisplayAnswers())
        return QByteArrayLiteral("the display \"") + qgetenv("DISPLAY") + QByteArrayLiteral("\" cannot be reached");
    return QByteArray();
}

// ---- start-up state ----

const QLatin1String kSystemPropertyFile("kvsys.properties");

QMutex stateMutex;
QStringList addedNames;  // guarded by stateMutex
bool started = false;    // "Application started" is logged once per process

std::function<void(int)>& exitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

// A worker that runs one folder task; its finishing step does nothing.
class FolderWorker : public BackgroundWorker {
public:
    explicit FolderWorker(std::function<void()> work) : work_(std::move(work)) {}

protected:
    std::any construct() override
    {
        work_();
        return {};
    }

private:
    std::function<void()> work_;
};

std::vector<std::unique_ptr<FolderWorker>>& folderWorkers()
{
    static std::vector<std::unique_ptr<FolderWorker>> workers;
    return workers;
}

void startFolderWorker(std::function<void()> work)
{
    folderWorkers().push_back(std::make_unique<FolderWorker>(std::move(work)));
    folderWorkers().back()->start();
}

// Settings files may carry account data for the program's services; their values never reach the log.
bool looksSecret(const QString& name)
{
    static const char* const words[] = {"password", "passwd", "secret", "token", "credential", "apikey", "api_key",
                                        "privatekey", "private_key"};
    const QString lower = name.toLower();
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return lower.contains(QLatin1String(w)); });
}

QString loggedValue(const QString& name, const QString& value) { return looksSecret(name) ? SecretMask::kMask : value; }

// The platform's own entries of the system properties, as far as the program uses or logs them.
void setPlatformProperties()
{
    const std::pair<const char*, QString> entries[] = {
        {"user.home", QDir::homePath()},
        {"user.dir", QDir::currentPath()},
        {"user.name", qEnvironmentVariable("USER")},
        {"os.name", QSysInfo::kernelType()},
        {"os.version", QSysInfo::kernelVersion()},
        {"os.arch", QSysInfo::currentCpuArchitecture()},
        {"file.separator", QStringLiteral("/")},
    };
    for (const auto& [name, value] : entries) {
        if (SystemProperties::get(QLatin1String(name)).isNull())
            SystemProperties::set(QLatin1String(name), value);
    }
}

void logIdentityAndEnvironment()
{
    auto info = [](const QString& line) { KV_LOG_INFO(clientLogger, line); };
    info(QStringLiteral("Application Name = ") + ApplicationManager::getApplicationName());
    info(QStringLiteral("Application Company = ") + ApplicationManager::getCompany());
    info(QStringLiteral("Application Full Version = ") + ApplicationManager::getFullVersion());
    info(QStringLiteral("Application Build Number = ") + ApplicationManager::getBuild());
    info(QStringLiteral("Application Locale = ") + QLocale().name());
    info(QStringLiteral("Application Language = ") + ApplicationManager::getLanguage());
    info(QString());
    info(QStringLiteral("Sytem Properties:"));
    const QHash<QString, QString> all = SystemProperties::all();
    QStringList names = all.keys();
    names.sort();
    for (const QString& name : names)
        info(u' ' + name + QStringLiteral(" = ") + loggedValue(name, all.value(name)));
    info(QString());
    // This desktop publishes no list of its property names, so the section stays empty.
    info(QStringLiteral("Windows Properties:"));
}

bool isProductProperty(const QString& name)
{
    for (QLatin1String product : {ApplicationManager::COMPANY, ApplicationManager::PRODUCT, ApplicationManager::VERSION,
                                  ApplicationManager::MINOR_VERSION, ApplicationManager::BUILD}) {
        if (name == product)
            return true;
    }
    return false;
}

// Start-up failures that the entry point handles with its error dialog.
bool isFatal(const std::exception_ptr& failure, QString& message)
{
    try {
        std::rethrow_exception(failure);
    } catch (const FatalError& e) {
        message = QString::fromUtf8(e.what());
    } catch (const DeviceImageRetriever::MissingImage& e) {
        message = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc& e) {
        message = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
        return false;
    } catch (...) {
        message = QStringLiteral("unknown failure");
        return false;
    }
    return true;
}

QColor settingColor(const char* key, QRgb fallback)
{
    const std::optional<Color> c = Resources::getInstance().getColor(QLatin1String(key));
    return c ? QColor(c->red, c->green, c->blue) : QColor(fallback);
}

}  // namespace

// ---- start-up ----

std::optional<int> Client::main(const QStringList& args)
{
    // The toolkit already draws in the platform's own style: nothing to set.
    try {
        {
            QMutexLocker lock(&stateMutex);
            if (!started) {
                started = true;
                KV_LOG_INFO(clientLogger, QStringLiteral("Application started"));
            }
        }
        initialize(args);
        KV_LOG_INFO(clientLogger, QStringLiteral("Application is initialized and ready to launch ...."));
        launch();
        KV_LOG_INFO(clientLogger, QStringLiteral("Application launched ...."));
    } catch (...) {
        QString message;
        if (isFatal(std::current_exception(), message)) {
            KV_LOG_FATAL(clientLogger, QStringLiteral("Unable to run application due to error: ") + message);
            // A frame that is never shown: the dialog stands by itself, the launcher may not exist.
            QWidget frame;
            PXDialog::showMessageDialog(&frame, uiText(QStringLiteral("errorTitle")), PXDialog::MESSAGE_ERROR,
                                        uiText(QStringLiteral("unableToRunApp")) + message, PXDialog::OPTION_OK);
            // The program did not run: that is a failure to whoever started it.
            shutdown(1);
            return 1;
        }
        // Any other failure ends the sequence where it occurred; windows already shown stay.
        KV_LOG_ERROR(clientLogger, QStringLiteral("Start-up ended by a failure: ") + message);
        const ClientFrame* launcher = ClientFrame::getExistingClientFrame();
        if (launcher && launcher->isVisible())
            return std::nullopt;
        return 1;
    }
    applyUserInterfaceDefaults();
    return std::nullopt;
}

void Client::initialize(const QStringList& args)
{
    Q_UNUSED(args);
    setPlatformProperties();
    logIdentityAndEnvironment();
    loadSystemProperties();
    QStringList entries;
    for (const QString& name : addedProperties())
        entries << name + u'=' + loggedValue(name, SystemProperties::get(name));
    KV_LOG_INFO(clientLogger, QStringLiteral("System properties = [ ") + entries.join(QStringLiteral(", ")) + QStringLiteral(" ]"));

    const QString attachments = userFolder(QStringLiteral("attachmentsDir"));
    if (!attachments.isNull()) {
        FileHelper::createDir(attachments);
        startFolderWorker([attachments] { emptyUserFolder(attachments); });
    }
    const QString reports = userFolder(QStringLiteral("jqReportsDir"));
    if (!reports.isNull()) {
        FileHelper::createDir(reports);
        startFolderWorker([reports] { cleanAndCopyReports(reports); });
    }
}

void Client::loadSystemProperties()
{
    {
        QMutexLocker lock(&stateMutex);
        addedNames.clear();
    }
    QFile file(QDir::currentPath() + u'/' + kSystemPropertyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        KV_LOG_INFO(clientLogger, QStringLiteral("System properties not loaded."));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        KV_LOG_INFO(clientLogger, QStringLiteral("System properties not loaded."));
        return;
    }
    file.close();
    try {
        const PropertiesFile::Result read = PropertiesFile::parse(bytes);
        QStringList names = read.entries.keys();
        names.sort();
        for (const QString& name : names) {
            if (isProductProperty(name))
                continue;
            SystemProperties::set(name, read.entries.value(name));
            QMutexLocker lock(&stateMutex);
            addedNames.append(name);
        }
    } catch (const std::exception& e) {
        KV_LOG_ERROR(clientLogger, QStringLiteral("Problem loading system properties. ") + QString::fromUtf8(e.what()));
    }
}

QStringList Client::addedProperties()
{
    QMutexLocker lock(&stateMutex);
    return addedNames;
}

void Client::launch()
{
    ClientFrame* launcher = ClientFrame::getClientFrame();
    launcher->adjustSize();
    launcher->show();
    launcher->getOnTop();
    HowToHelpUI::showAtStartup();
}

void Client::applyUserInterfaceDefaults()
{
    const QColor primary = settingColor("applicationPrimaryColor", 0x0F9106);
    const QColor secondary = settingColor("applicationSecondaryColor", 0xFFFFFF);
    // Menus and their items: the secondary colour as background and as the
    // text of the selected entry, which is highlighted in the primary colour.
    QPalette menu = QApplication::palette("QMenu");
    menu.setColor(QPalette::Window, secondary);
    menu.setColor(QPalette::Base, secondary);
    menu.setColor(QPalette::Highlight, primary);
    menu.setColor(QPalette::HighlightedText, secondary);
    QApplication::setPalette(menu, "QMenu");
    for (const char* bar : {"QMenuBar", "QToolBar", "QColorDialog"}) {
        QPalette p = QApplication::palette(bar);
        p.setColor(QPalette::Window, secondary);
        p.setColor(QPalette::Button, secondary);
        if (QLatin1String(bar) == QLatin1String("QMenuBar")) {
            p.setColor(QPalette::Highlight, primary);
            p.setColor(QPalette::HighlightedText, secondary);
        }
        QApplication::setPalette(p, bar);
    }
    // The focus indicator of check boxes and sliders.
    for (const char* focusable : {"QCheckBox", "QSlider"}) {
        QPalette p = QApplication::palette(focusable);
        p.setColor(QPalette::Highlight, secondary);
        QApplication::setPalette(p, focusable);
    }
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, Qt::white);
    tip.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tip);
    QApplication::setFont(applicationFont(), "QLabel");
}

// ---- the per-user folders ----

QString Client::userFolder(const QString& key) { return kv::userFolder(key); }

bool Client::emptyUserFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        FileHelper::deleteFile(folder);  // logs that it does not exist
        return true;
    }
    // Resolved, links and all: what is emptied must lie directly inside the per-user folder.
    const QString base = QFileInfo(ApplicationManager::getUserDataDirectoryPath()).canonicalFilePath();
    const QString target = info.canonicalFilePath();
    if (base.isEmpty() || target.isEmpty() || QFileInfo(target).absolutePath() != base) {
        KV_LOG_ERROR(clientLogger, QStringLiteral("Not emptied: ") + folder + QStringLiteral(" does not lie inside ")
                                       + ApplicationManager::getUserDataDirectoryPath());
        return false;
    }
    FileHelper::deleteFile(target);
    return true;
}

QStringList Client::reportImages()
{
    return {QStringLiteral("redx.gif"), QStringLiteral("greencheck.gif"), QStringLiteral("examora_enabled.png")};
}

void Client::cleanAndCopyReports(const QString& folder)
{
    if (!emptyUserFolder(folder))
        return;
    for (const QString& image : reportImages()) {
        const QString source = findProgramFile(QStringLiteral("docs/images/") + image);
        if (source.isEmpty())
            KV_LOG_ERROR(clientLogger, QStringLiteral("The report image docs/images/") + image
                                           + QStringLiteral(" is not installed (looked in ")
                                           + programFolders().join(QStringLiteral(", ")) + u')');
        else
            FileHelper::copy(source, folder + u'/' + image);
    }
}

void Client::waitForFolderWorkers()
{
    for (auto& worker : folderWorkers())
        worker->get();
}

// ---- shut-down ----

void Client::setExitHandler(std::function<void(int)> handler) { exitHandler() = std::move(handler); }

void Client::shutdown(int code)
{
    KV_LOG_INFO(clientLogger, QStringLiteral("Application is shutting down with code ") + QString::number(code) + u'.');
    // There is no messaging session to disconnect yet.
    runOnUiThread([code] {
        if (ClientFrame* launcher = ClientFrame::getExistingClientFrame())
            launcher->releaseWindows();
        if (exitHandler())
            exitHandler()(code);
        else
            QCoreApplication::exit(code);
    });
}

// ---- the windows' seams ----

void installWindowSeams()
{
    NetworkWindows::install(
        [](bool make) -> NetworkWindows* {
            return make ? ClientFrame::getClientFrame() : ClientFrame::getExistingClientFrame();
        },
        &ClientFrame::replaceNetwork);
    ClientFrame::setShutdown([] { Client::shutdown(); });
    PXFrame::setFrameWindows({[] { HowToHelpUI::showWindow(); }, [](PXFrame& owner) { AboutDialog::showDialog(&owner); },
                              [] { TraceletFrame::getInstance()->setVisible(true); }});
    CfgvaultUI::install();
    Meshdraft::setConnectorDialog(
        [](Confluo& device, QWidget* owner, QPoint topLeft) { ConfluoConfigUI::open(device, owner, topLeft); });
}

// ---- the program ----

int runApplication(int argc, char** argv)
{
    // Before anything writes a file: a write past a file-size limit fails, it never ends the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::setlocale(LC_ALL, "");
    if (const QByteArray problem = displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s; the windows cannot be shown.\n", argc > 0 ? argv[0] : "kv", problem.constData());
        return 1;
    }
    QApplication app(argc, argv);
    // The program ends only through the launcher's exit: closing windows never ends it.
    app.setQuitOnLastWindowClosed(false);
    logging::configure();
    installApplicationFont();
    // The toolkit's choosers and print dialog speak the program's language.
    installToolkitTranslation(ApplicationManager::getLanguage());
    // Every dialog opens whole on the screen that holds its owner.
    installDialogFitting();
    QtScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    // Workers and the messaging client hand their results to this thread.
    QtPoster poster;
    UiThread::setPoster(&poster);
    // Connector devices reach other programs through the messaging session.
    PeerLink::setFactory([] { return std::make_shared<ConfluoFacade>(ConfluoFacade::programSession()); });
    // The lower families' windows reach the launcher, the help windows, the
    // monitor, the overview and the connector dialog through their seams.
    installWindowSeams();
    // A link shows each side a read-only copy of the other's network.
    installPeerNetworkCopies();
    // Contacts' programs ask about the networks open here through the messaging session.
    installPeerServing();
    // A right-click on a device view opens its back panel, where ports are cabled.
    MeshdraftCabling::install();
    // The launcher's first topology window brings the device palette when the setting asks for it.
    ClientFrame::setDevicePaletteShower([] { DeviceList::showWindow(); });
    // The Tools entry of the topology window opens the multi-user manager.
    ConfluoManager::installOpener();
    // Every frame's Help menu reports a problem through this form.
    ReportProblemDialog::install();
    // A help page or address that does not open says so, naming it.
    BrowserLauncher::setFailureNotice([](const QString& address, const QString& reason, bool missingPage) {
        const Resources& texts = Resources::getInstance();
        const QString message = missingPage ? texts.getFormattedString(QStringLiteral("helpPageMissing"), QVariant(address))
                                            : address + QStringLiteral(": ") + reason;
        PXDialog::showMessageDialog(QApplication::activeWindow(), texts.get(QStringLiteral("errorTitle")),
                                    PXDialog::MESSAGE_ERROR, message, PXDialog::OPTION_OK);
    });
#ifdef KV_HAVE_ASSESSMENT
    // Without it, opening a master network and saving it would drop its templates.
    installAssessmentFileFormat();
    // The assessment window behind the topology window's assessment command.
    ExamoraFrame::install();
#endif

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int rc = 0;
    {
        const std::optional<int> ended = Client::main(args);
        // Only a user who chose Auto Sign In and saved the sign-in is signed in unasked.
        if (!ended && Resources::getInstance().getBoolean(QStringLiteral("autoSignInConfluo")))
            ConfluoManager::getInstance()->autoSignInAtStartup();
        rc = ended ? *ended : app.exec();
        // The closed windows (and the networks their canvases own) go before the scheduler.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete ClientFrame::getExistingClientFrame();
        delete ConfluoManager::existingInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Client::waitForFolderWorkers();
    }
    endPeerServing();
    UiThread::setPoster(nullptr);
    Scheduler::setInstance(nullptr);
    return rc;
}

}  // namespace kv
