// Opening and saving a topology window's network (the window's own file
// actions and close questions: MeshdraftFrameFiles.cpp). Every dialog is shown on the UI thread; the workers only read
// and write files, so no network is touched off its own thread.
#include "client/topology/MeshdraftFiles.h"

#include "client/topology/DisplayableNode.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/widgets/NetworkFileFilter.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/Workers.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/Confluo.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <functional>

namespace kv {

namespace {

auto loadLogger = logging::getLogger("LoadNetworkUI");
auto saveLogger = logging::getLogger("SaveNetworkUI");

void showError(QWidget* owner, const QString& titleKey, const QString& message)
{
    PXDialog::showMessageDialog(owner, uiText(titleKey), PXDialog::MESSAGE_ERROR, message, PXDialog::OPTION_OK);
}

bool isLinked(const Network& network)
{
    const auto* confluo = dynamic_cast<const Confluo*>(network.getConfluo());
    return confluo && confluo->isConnected();
}

// A file or folder without any write permission counts as read-only even for
// a user who could write it anyway, as the desktop's read-only mark does.
bool isWritable(const QFileInfo& entry)
{
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return entry.isWritable() && (entry.permissions() & anyWrite);
}

// Shows the default cursor again at every end of the save dialog.
struct WaitCursor {
    QWidget* window;
    explicit WaitCursor(QWidget* w) : window(w) { window->setCursor(Qt::WaitCursor); }
    ~WaitCursor() { window->unsetCursor(); }
};

// ---- workers ----

// Reads a network file detached from the UI thread; the finishing step
// checks what was read and hands it to the window.
class LoadWorker : public BlockingBackgroundWorker {
public:
    LoadWorker(TopologyWindow* window, QString file)
        : BlockingBackgroundWorker(&window->widget()), owner_(&window->widget()), window_(window), file_(std::move(file)),
          origin_(DetachedBuild::Origin::forThisThread())
    {
    }

protected:
    void doNonUILogic() override
    {
        try {
            network_ = NetworkFile::loadDetached(file_, origin_);
            network_->setName(NetworkFileFilter::networkNameOf(file_));
        } catch (const PlexavianException& e) {
            fail(e.getMessage());
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
        } catch (...) {
            fail(QStringLiteral("unknown failure"));
        }
    }

    void doUIUpdateLogic() override
    {
        std::unique_ptr<Network> network = std::move(network_);
        if (!owner_)
            return;
        if (error_.isEmpty() && network && network->isPasswordProtected()) {
            const std::optional<QString> typed = PXDialog::showPasswordDialog(
                owner_, uiText(QStringLiteral("enterPasswordTitle")), PXDialog::MESSAGE_INFO,
                uiText(QStringLiteral("enterPasswordMsg")), PXDialog::OPTION_OK_CANCEL);
            if (!typed || *typed != *network->getPassword())
                error_ = uiText(QStringLiteral("enterPasswordErrorMsg"));
        }
        if (error_.isEmpty() && !network)
            error_ = uiText(QStringLiteral("load_fileNotFormatted"));
        if (!error_.isEmpty()) {
            showError(owner_, QStringLiteral("errorTitle"), error_);
            return;
        }
        if (ApplicationManager::isDeviceLimitMet(network->getConfluoCounter())) {
            showError(owner_, QStringLiteral("errorTitle"), uiText(QStringLiteral("kovrel_confluoLimitMessage")));
            return;
        }
        network->attach();
        if (window_->setNetwork(std::move(network)))
            ApplicationManager::setLastDirectoryUsed(QFileInfo(file_).absolutePath());
    }

private:
    void fail(const QString& why)
    {
        KV_LOG_ERROR(loadLogger, QStringLiteral("Unable to load network: ") + why);
        network_.reset();
        // Whatever else went wrong, the file was there: it is no network file
        // this program reads, and the reason shows under the sentence (the dialog shows it as text).
        error_ = QFileInfo::exists(file_)
            ? uiText(QStringLiteral("load_fileNotFormatted")) + QStringLiteral("<br>") + why
            : uiText(QStringLiteral("load_fileNotExist"));
    }

    QPointer<QWidget> owner_;  // null once the window has gone
    TopologyWindow* window_;
    const QString file_;
    const DetachedBuild::Origin origin_;
    std::unique_ptr<Network> network_;
    QString error_;
};

// Checks the text of a network file against the schema and writes it; the
// old file is replaced only once the new one is complete, and a text that
// fails its check is never written.
class WriteWorker : public BlockingBackgroundWorker {
public:
    WriteWorker(QWidget* window, QByteArray text, QString file, std::function<void()> done)
        : BlockingBackgroundWorker(window), text_(std::move(text)), file_(std::move(file)), done_(std::move(done))
    {
    }
    const std::optional<NetworkFile::Flaw>& flaw() const { return flaw_; }
    const QString& error() const { return error_; }

protected:
    void doNonUILogic() override
    {
        try {
            flaw_ = NetworkFile::check(text_);
            if (!flaw_)
                NetworkFile::write(text_, file_);
        } catch (const PlexavianException& e) {
            error_ = e.getMessage();
        } catch (...) {
            error_ = QStringLiteral("unknown failure");
        }
    }
    void doUIUpdateLogic() override { done_(); }

private:
    const QByteArray text_;
    const QString file_;
    const std::function<void()> done_;
    std::optional<NetworkFile::Flaw> flaw_;
    QString error_;
};

// The refusal with its reason (the device and setting, or the disk's own words
// such as "No space left on device") under the sentence; the dialog escapes it.
QString unableToCreate(const QString& failure, const QString& file)
{
    const QString prefix = QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ");
    const QString why = failure.startsWith(prefix) ? failure.mid(prefix.size()) : failure;
    return uiText(QStringLiteral("save_unableToCreate")) + QStringLiteral("<br>") + why;
}

QFileDialog* makeChooser(TopologyWindow* window, const QString& titleKey)
{
    auto* chooser = new QFileDialog(&window->widget(), uiText(titleKey), ApplicationManager::getLastDirectoryUsed());
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    NetworkFileFilter::install(*chooser);
    return chooser;
}

}  // namespace

// ---- open ----

void LoadNetworkUI::showDialog(TopologyWindow* window)
{
    std::unique_ptr<QFileDialog> chooser(makeChooser(window, QStringLiteral("menu_open")));
    chooser->setObjectName(QStringLiteral("openNetworkChooser"));
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setFileMode(QFileDialog::AnyFile);
    QPalette palette = chooser->palette();
    palette.setColor(QPalette::Window, QColor(0, 41, 143));
    // The labels stand on the dark blue: white reads there.
    palette.setColor(QPalette::WindowText, Qt::white);
    chooser->setPalette(palette);
    chooser->setAutoFillBackground(true);
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
        return;
    const QString file = chooser->selectedFiles().constFirst();
    chooser.reset();
    const QString error = loadFromFile(file, window);
    if (!error.isEmpty())
        showError(&window->widget(), QStringLiteral("errorTitle"), error);
}

QString LoadNetworkUI::loadFromFile(const QString& file, TopologyWindow* window)
{
    if (!QFileInfo::exists(file))
        return uiText(QStringLiteral("load_fileNotExist"));
    KV_LOG_DEBUG(loadLogger, QStringLiteral("file='") + file);
    window->startFileWorker(std::make_unique<LoadWorker>(window, file));
    return QString();
}

// ---- save ----

bool SaveNetworkUI::showDialog(TopologyWindow* window)
{
    Network& network = *window->getMeshdraft()->getNetwork();
    QString file;
    {
        std::unique_ptr<QFileDialog> chooser(makeChooser(window, QStringLiteral("menu_save")));
        chooser->setObjectName(QStringLiteral("saveNetworkChooser"));
        chooser->setAcceptMode(QFileDialog::AcceptSave);
        chooser->setFileMode(QFileDialog::AnyFile);
        // The overwrite question is this program's own.
        chooser->setOption(QFileDialog::DontConfirmOverwrite, true);
        // A bare name without its ending, so the chooser stays in the
        // remembered folder and puts the name, selected, in its field (an
        // existing file's full name is selected in the list instead, and
        // what the user types is appended to it).
        chooser->selectFile(NetworkFileFilter::networkNameOf(network.getName()));
        if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
            return false;
        file = chooser->selectedFiles().constFirst();
    }
    WaitCursor wait(&window->widget());
    if (!QFileInfo(file).fileName().endsWith(NetworkFileFilter::NET_FILENAME_END, Qt::CaseSensitive))
        file += QLatin1Char('.') + NetworkFileFilter::NET_FILE_EXTENSION;
    if (isLinked(network)
        && NetworkFileFilter::networkNameOf(file) != NetworkFileFilter::networkNameOf(network.getName())) {
        showError(&window->widget(), QStringLiteral("confluo_SaveErrTitle"), uiText(QStringLiteral("warnconntonet1")));
        return false;
    }
    makeSafeToSave(network, *window->getMeshdraft());
    ApplicationManager::setLastDirectoryUsed(QFileInfo(file).absolutePath());
    const Result result = saveToFile(file, window);
    if (!result.message.isEmpty())
        showError(&window->widget(), QStringLiteral("errorTitle"), result.message);
    if (!result.written)
        return false;
    window->resetTitle();
    return true;
}

void SaveNetworkUI::makeSafeToSave(Network&, Meshdraft& canvas)
{
    // The file stores the positions the views show now.
    for (DisplayableNode* view : canvas.getDispNodes()) {
        if (auto* device = dynamic_cast<AbstractNode*>(view->getNode())) {
            device->setPoint(view->pos());
            device->setDimension(view->size());
        }
    }
}

SaveNetworkUI::Result SaveNetworkUI::saveToFile(const QString& file, TopologyWindow* window, int type)
{
    Network& network = *window->getMeshdraft()->getNetwork();
    const QFileInfo target(file);
    // Nothing is left out of a file unless the user agrees to it.
    if (const QStringList lost = NetworkFile::unheld(network, type); !lost.isEmpty()) {
        QString message = uiText(QStringLiteral("save_formatCannotHold"));
        for (const QString& line : lost)
            message += QStringLiteral("<br>") + line.toHtmlEscaped();
        message += QStringLiteral("<br>") + uiText(QStringLiteral("save_formatSaveAnyway"));
        const int answer = PXDialog::showConfirmDialog(&window->widget(), uiText(QStringLiteral("menu_save")),
                                                       PXDialog::MESSAGE_QUESTION, message, PXDialog::OPTION_YES_NO);
        if (answer != PXDialog::BUTTON_YES)
            return {};
    }
    if (target.exists()) {
        const int answer = PXDialog::showConfirmDialog(
            &window->widget(), uiText(QStringLiteral("menu_save")), PXDialog::MESSAGE_QUESTION,
            target.fileName() + QLatin1Char(' ') + uiText(QStringLiteral("save_filealreadyexists")),
            PXDialog::OPTION_YES_NO);
        if (answer != PXDialog::BUTTON_YES)
            return {};
        if (!isWritable(target))
            return {false, uiText(QStringLiteral("save_fileIsReadOnly"))};
    }
    // The new text goes beside the target first, so the folder must take a file.
    if (const QFileInfo folder(target.absolutePath()); folder.exists() && !isWritable(folder)) {
        KV_LOG_ERROR(saveLogger, QStringLiteral("Unable to save network: the folder ") + folder.absoluteFilePath()
                                     + QStringLiteral(" is read-only"));
        return {false, uiText(QStringLiteral("save_unableToCreate"))};
    }
    // The file holds the new name and no templates; the network takes both
    // only once the file is written, so a failed save changes nothing.
    const QString oldName = network.getName();
    const auto templates = network.getAssessmentCriteria();
    auto restore = [&] {
        network.setName(oldName);
        for (const auto& criteria : templates)
            network.addAssessmentCriteria(criteria);
    };
    NetworkFile::Draft draft;
    try {
        network.setName(NetworkFileFilter::networkNameOf(file));
        network.clearAssessmentCriteria();
        draft = NetworkFile::draft(network, file, type);
    } catch (const PlexavianException& e) {
        restore();
        KV_LOG_ERROR(saveLogger, QStringLiteral("Unable to save network: ") + e.getMessage());
        return {false, unableToCreate(e.getMessage(), file)};
    }
    // Checked and written on a worker: the window repaints meanwhile, and no
    // input reaches any window.
    QEventLoop loop;
    auto worker = std::make_unique<WriteWorker>(&window->widget(), draft.text, file, [&loop] { loop.quit(); });
    WriteWorker* writing = worker.get();
    window->startFileWorker(std::move(worker));
    if (!writing->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QString error = writing->flaw() ? NetworkFile::explain(network, draft, *writing->flaw(), file)
                                          : writing->error();
    if (!error.isEmpty()) {
        restore();
        KV_LOG_ERROR(saveLogger, QStringLiteral("Unable to save network: ") + error);
        return {false, unableToCreate(error, file)};
    }
    return {true, QString()};
}

}  // namespace kv
