/*
 * Limits a file chooser to folders and network files, and derives a network's name from its file.
 * install() sets up the chooser, whose proxy model then puts each row through accept().
 */
#include "client/widgets/NetworkFileFilter.h"

#include "client/widgets/PXAction.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace kv {

namespace {

// The chooser's own pattern matching folds case on some platforms; this
// proxy applies the filter's exact test over it.
class NetworkFileProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // With another kind of source model there is no file to test, so the row stays.
        if (!files)
            return true;
        return NetworkFileFilter::accept(files->fileInfo(files->index(row, 0, parent)));
    }
};

}  // namespace

bool NetworkFileFilter::accept(const QFileInfo& file)
{
    return file.isDir() || file.fileName().endsWith(NET_FILENAME_END, Qt::CaseSensitive);
}

QString NetworkFileFilter::networkNameOf(const QString& file)
{
    QString name = QFileInfo(file).fileName();
    // Only one ending goes: "a.pxm.pxm" gives "a.pxm", while "a.PXM" stays whole.
    if (name.endsWith(NET_FILENAME_END, Qt::CaseSensitive))
        name.chop(NET_FILENAME_END.size());
    return name;
}

QString NetworkFileFilter::getDescription() { return uiText(QStringLiteral("loadSave_fileTypeDesc")); }

void NetworkFileFilter::install(QFileDialog& chooser)
{
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    // Hides the "(*.pxm)" part from the user; the pattern still filters.
    chooser.setOption(QFileDialog::HideNameFilterDetails, true);
    chooser.setNameFilter(getDescription() + QStringLiteral(" (*") + NET_FILENAME_END + QLatin1Char(')'));
    // The chooser is the proxy's parent and so frees it.
    chooser.setProxyModel(new NetworkFileProxy(&chooser));
}

}  // namespace kv
