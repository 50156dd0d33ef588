// Attaching files to a network: the file is read on a blocking worker, so a
// large one never freezes the window (opening one again: AttachmentOpening.cpp).
#include "client/widgets/BrowserLauncher.h"
#include "client/widgets/WorkerList.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/UserFolders.h"
#include "network/Network.h"
#include "util/ApplicationManager.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/TextError.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

namespace kv {

namespace {

auto logger = logging::getLogger("MeshdraftFrame");

QString failureText(const std::exception& e)
{
    // A TextError supplies its own message as a QString; for other exceptions what() is read as
    // UTF-8.
    if (const auto* text = dynamic_cast<const TextError*>(&e))
        return text->getMessage();
    return QString::fromUtf8(e.what());
}

QString formatted(const char* key, const QVariantList& arguments)
{
    return Resources::getInstance().getFormattedString(QLatin1String(key), arguments);
}

// Reads one file whole; the outcome goes to `done` on the UI thread.
class ReadFileWorker : public BlockingBackgroundWorker {
public:
    using Done = std::function<void(const std::optional<QByteArray>& data, const QString& error)>;
    ReadFileWorker(QWidget* owner, QString path, Done done)
        : BlockingBackgroundWorker(owner), path_(std::move(path)), done_(std::move(done))
    {
    }

protected:
    void doNonUILogic() override
    {
        // Caught here so that no exception leaves the worker thread. data_ then stays unset, and
        // that, not the error text, is what attachFileAt() takes as failure.
        try {
            data_ = FileHelper::readFileBytes(path_);
        } catch (const std::exception& e) {
            error_ = failureText(e);
        }
    }
    void doUIUpdateLogic() override { done_(data_, error_); }

private:
    QString path_;
    Done done_;
    std::optional<QByteArray> data_;
    QString error_;
};

// The chooser over the window, in the remembered folder, which it leaves as it was.
QString chooseInDialog(QWidget* owner)
{
    QFileDialog dialog(owner, uiText(QStringLiteral("kovrel_addMenu")), ApplicationManager::getLastDirectoryUsed());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling returns a null string, which attachFile() takes as no choice.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                    : QString();
}

MeshdraftFrame::AttachmentChooser& attachmentChooser()
{
    // One chooser for all windows, returned by reference so that setAttachmentChooser() can
    // replace it.
    static MeshdraftFrame::AttachmentChooser choose = chooseInDialog;
    return choose;
}

}  // namespace

// ---- attaching ----

void MeshdraftFrame::setAttachmentChooser(AttachmentChooser chooser)
{
    // An empty function brings back the file dialog.
    attachmentChooser() = chooser ? std::move(chooser) : AttachmentChooser(chooseInDialog);
}

void MeshdraftFrame::attachFile()
{
    const QString path = attachmentChooser()(this);
    if (!path.isEmpty())
        attachFileAt(path);
}

void MeshdraftFrame::attachFileAt(const QString& path)
{
    // The read may outlast the window, so the callback holds a guarded pointer instead of a bare
    // this.
    QPointer<MeshdraftFrame> self(this);
    auto attach = [self, path](const std::optional<QByteArray>& data, const QString& error) {
        // A closed window may still exist as an object, so both states are tested before anything
        // is attached or reported.
        if (!self || self->closed_)
            return;
        if (!data) {
            // Nothing is attached: an empty stand-in would pass for the file's content.
            KV_LOG_ERROR(logger, QStringLiteral("Problem reading file ") + path + QStringLiteral(": ") + error);
            PXDialog::showMessageDialog(self, uiText(QStringLiteral("errorTitle")), PXDialog::MESSAGE_ERROR,
                                        formatted("kovrel_attachmentReadError",
                                                  {path, error}),
                                        PXDialog::OPTION_OK);
            return;
        }
        const QString fileName = QFileInfo(path).fileName();
        // A name without an extension keeps the whole name and an empty extension.
        const QString fullName = fileName.contains(QLatin1Char('.')) ? fileName : fileName + QLatin1Char('.');
        Meshdraft* canvas = self->getMeshdraft();
        Network* network = canvas->getNetwork();
        // Names are compared in their stored form: for a file "notes" the lookup uses "notes.",
        // while the question below shows "notes".
        if (const std::optional<Attachment> old = network->getAttachment(fullName)) {
            const int answer = PXDialog::showConfirmDialog(
                self, uiText(QStringLiteral("save")), PXDialog::MESSAGE_WARN,
                fileName + QLatin1Char(' ') + uiText(QStringLiteral("save_filealreadyexists")),
                PXDialog::OPTION_YES_NO);
            // The window can go while the question is open, so self is tested again before canvas
            // and network are used. Any answer but Yes leaves the old attachment as it was.
            if (!self || answer != PXDialog::BUTTON_YES)
                return;
            Attachment replacement(fullName, *data);
            // The new content takes over the old position, so a replaced document does not jump on
            // the canvas.
            replacement.setPoint(old->getPoint());
            // A document already on the canvas is updated in place and stored from its view;
            // adding another would show the same attachment twice.
            if (DisplayableDocument* view = canvas->getDisplayableDocument(fullName)) {
                view->setAttachment(replacement);
                canvas->storeAttachment(*view);
                return;
            }
            // The attachment exists in the network but has no view, so one is made for it.
            network->addAttachment(replacement);
            self->addDispDocument(std::make_unique<DisplayableDocument>(replacement));
            return;
        }
        Attachment attachment(fullName, *data);
        network->addAttachment(attachment);
        self->addDispDocument(std::make_unique<DisplayableDocument>(attachment));
    };
    startWorker(attachWorkers_, std::make_unique<ReadFileWorker>(this, path, attach));
}

// Takes over the view. False means it was null or the panel refused it; a refused view is
// destroyed on return.
bool MeshdraftFrame::addDispDocument(std::unique_ptr<DisplayableDocument> view)
{
    if (!view)
        return false;
    // The scroll bar values give the top left corner of the visible part, so the document appears
    // in sight: scrolled to (200, 100), it lands at (205, 105).
    const QPoint at =
        QPoint(scrollPane_->horizontalScrollBar()->value(), scrollPane_->verticalScrollBar()->value()) + QPoint(5, 5);
    DisplayableDocument* raw = view.get();
    raw->move(at);
    if (!meshdraftPanel_->add(raw))
        return false;
    // Ownership is given up only once the panel has accepted the view. Releasing it earlier would
    // leak a refused one; not releasing it would destroy a view the panel still shows.
    view.release();
    // The location is set before the view is stored below, so keep this order.
    raw->setLocation(at);
    meshdraftPanel_->storeAttachment(*raw);
    meshdraftPanel_->update();
    return true;
}

}  // namespace kv
