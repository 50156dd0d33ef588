/*
 * Asks for a file name, settles the extension and the question of an existing file, and has the
 * packet table write itself there. save() runs this whole path and shows its own error messages,
 * so a caller needs none; the single instance keeps the start folder between saves.
 */
#include "client/monitor/SaveTracelet.h"

#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "network/packet/PacketTableModel.h"
#include "util/Clock.h"
#include "util/Logging.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>

namespace kv {

namespace {
auto logger = logging::getLogger("SaveTracelet");
}

QString TraceletFileFilter::getDescription() { return uiText(QStringLiteral("traceletFileTypeDesc")); }

bool TraceletFileFilter::accept(const QFileInfo& file)
{
    return file.isDir() || file.fileName().endsWith(EXT, Qt::CaseSensitive);
}

SaveTracelet& SaveTracelet::getInstance()
{
    static SaveTracelet instance;
    return instance;
}

QString SaveTracelet::getLastDirectoryUsed()
{
    if (lastDirectoryUsed_.isEmpty())
        lastDirectoryUsed_ = QDir::currentPath();
    return lastDirectoryUsed_;
}

QString SaveTracelet::proposedName(const QDate& date)
{
    // The month name follows the user's locale and the two spaces are fixed, so the fifteenth
    // gives "Tracelet Mar  15". withExtension() adds the ending later.
    return QString(DEFAULT_FILE) + QLatin1Char(' ') + QLocale().toString(date, QStringLiteral("MMM  d"));
}

QString SaveTracelet::withExtension(const QString& path)
{
    // Case counts: "log.txt" stays as it is, "log.TXT" becomes "log.TXT.txt".
    return path.endsWith(TraceletFileFilter::EXT, Qt::CaseSensitive) ? path : path + TraceletFileFilter::EXT;
}

bool SaveTracelet::save(QWidget& owner, PacketTableModel& table)
{
    QFileDialog chooser(&owner);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    // The overwrite question is ours, after ".txt" is added.
    chooser.setOption(QFileDialog::DontConfirmOverwrite, true);
    chooser.setDirectory(getLastDirectoryUsed());
    // The chooser shows the description alone; the pattern behind it picks the files.
    chooser.setOption(QFileDialog::HideNameFilterDetails, true);
    chooser.setNameFilter(TraceletFileFilter::getDescription() + QStringLiteral(" (*") + TraceletFileFilter::EXT
                          + QLatin1Char(')'));
    chooser.setFilter(chooser.filter() | QDir::CaseSensitive);
    chooser.selectFile(proposedName(Clock::currentDateTime().date()));
    // Cancelling returns true, as nothing failed, and leaves the remembered folder unchanged.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return true;
    QString path = chooser.selectedFiles().first();
    KV_LOG_INFO(logger, QStringLiteral("chosen file=") + path);
    path = withExtension(path);
    // Built after the extension is added, so the existence test looks at the file that will be
    // written: "log" chosen beside an existing "log.txt" brings up the question.
    const QFileInfo file(path);
    const QString title = uiText(QStringLiteral("save"));
    if (file.exists()) {
        const int answer = PXDialog::showMessageDialog(
            &owner, title, PXDialog::MESSAGE_WARN,
            file.fileName() + QLatin1Char(' ') + uiText(QStringLiteral("save_filealreadyexists")),
            PXDialog::OPTION_YES_NO);
        if (answer != PXDialog::BUTTON_YES)
            return false;
    }
    // Set before the writing, so the folder is remembered even when the save then fails.
    lastDirectoryUsed_ = file.absolutePath();
    QString error;
    const auto result = table.save(path, &error);
    if (result == PacketTableModel::SaveResult::Saved)
        return true;
    // The default text covers each failure other than ReadOnly and Undeletable.
    const char* key = "save_unableToCreate";
    if (result == PacketTableModel::SaveResult::ReadOnly)
        key = "save_fileIsReadOnly";
    else if (result == PacketTableModel::SaveResult::Undeletable)
        key = "save_fileUndeletable";
    if (!error.isEmpty())
        KV_LOG_ERROR(logger, QStringLiteral("Unable to save tracelets ") + error);
    // The disk's own words (such as "No space left on device") go under the sentence.
    PXDialog::showMessageDialog(&owner, title, PXDialog::MESSAGE_ERROR,
                                uiText(QLatin1String(key)) + (error.isEmpty() ? QString() : QStringLiteral("<br>") + error),
                                PXDialog::OPTION_OK);
    return false;
}

}  // namespace kv
