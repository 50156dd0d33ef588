// Opening a network's attachment again: the file is written on a blocking
// worker, so a large one never freezes the window.
#include "client/widgets/BrowserLauncher.h"
#include "client/widgets/WorkerList.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/UserFolders.h"
#include "network/Network.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace kv {

namespace {

auto logger = logging::getLogger("MeshdraftFrame");

QString formatted(const char* key, const QVariantList& arguments)
{
    return Resources::getInstance().getFormattedString(QLatin1String(key), arguments);
}

// Writes the bytes as a new file at the path; the outcome (an empty error on
// success) goes to `done` on the UI thread.
class WriteFileWorker : public BlockingBackgroundWorker {
public:
    using Done = std::function<void(const QString& error)>;
    WriteFileWorker(QWidget* owner, QString path, QByteArray data, Done done)
        : BlockingBackgroundWorker(owner), path_(std::move(path)), data_(std::move(data)), done_(std::move(done))
    {
    }

protected:
    void doNonUILogic() override
    {
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // An older copy (or whatever lies there, a link included) goes first; the
        // file is then made new, so the write never lands anywhere else.
        if (QFileInfo(path_).exists() || QFileInfo(path_).isSymLink())
            QFile::remove(path_);
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error_ = file.errorString();
            return;
        }
        if (file.write(data_) != data_.size() || !file.flush()) {
            error_ = file.errorString();
            file.close();
            file.remove();
            return;
        }
        file.close();
        if (file.error() != QFileDevice::NoError)
            error_ = file.errorString();
    }
    void doUIUpdateLogic() override { done_(error_); }

private:
    QString path_;
    QByteArray data_;
    Done done_;
    QString error_;
};

}  // namespace

// ---- opening ----

void Meshdraft::openAttachment(DisplayableDocument& view)
{
    if (!view.getAttachment())
        return;
    const Attachment attachment = *view.getAttachment();
    QWidget* owner = meshFrame_ ? &meshFrame_->widget() : this;
    // An attached file may be a program: it runs only when the user says so.
    const int answer = PXDialog::showConfirmDialog(
        owner, uiText(QStringLiteral("kovrel_openAttachmentTitle")), PXDialog::MESSAGE_QUESTION,
        formatted("kovrel_openAttachmentQuestion", {attachment.getFullName()}), PXDialog::OPTION_YES_NO);
    if (answer != PXDialog::BUTTON_YES)
        return;
    const QString folder = userFolder(QStringLiteral("attachmentsDir"));
    // Both names without path characters: the file always lies in the attachments folder.
    const QString fileName = FileHelper::filterName(network_->getDisplayName()) + QLatin1Char(' ')
        + FileHelper::filterName(attachment.getFullName());
    const QString path = folder.isNull() ? QString() : folder + QLatin1Char('/') + fileName;
    QPointer<QWidget> dialogOwner(owner);
    auto open = [dialogOwner, path](const QString& error) {
        if (!error.isEmpty()) {
            KV_LOG_ERROR(logger, QStringLiteral("Unable to write the attachment ") + path + QStringLiteral(": ") + error);
            PXDialog::showMessageDialog(dialogOwner, uiText(QStringLiteral("errorTitle")), PXDialog::MESSAGE_ERROR,
                                        formatted("kovrel_attachmentWriteError",
                                                  {path, error}),
                                        PXDialog::OPTION_OK);
            return;
        }
        try {
            BrowserLauncher::openFile(path);
        } catch (const std::exception& e) {
            KV_LOG_ERROR(logger, QStringLiteral("Unable to open the attachment ") + path + QStringLiteral(": ")
                                     + QString::fromUtf8(e.what()));
            PXDialog::showMessageDialog(dialogOwner, uiText(QStringLiteral("errorTitle")), PXDialog::MESSAGE_ERROR,
                                        formatted("kovrel_attachmentOpenError", {path}),
                                        PXDialog::OPTION_OK);
        }
    };
    if (path.isNull()) {
        open(QStringLiteral("the setting attachmentsDir is not a plain folder name"));
        return;
    }
    startWorker(attachmentWorkers_, std::make_unique<WriteFileWorker>(owner, path, attachment.getData(), open));
}

}  // namespace kv
