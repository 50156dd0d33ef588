/*
 * Lists the folders where program files may lie and resolves a relative path against them in
 * order, so a file in an earlier folder hides one of the same name in a later one.
 */
#include "client/widgets/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv {

QStringList programFolders()
{
    QStringList folders{QDir::currentPath()};
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {program + QStringLiteral("/../working"), program, program + QStringLiteral("/..")}) {
            const QString folder = QDir(candidate).canonicalPath();
            // Starting the program from its own folder would otherwise list that folder twice.
            if (!folder.isEmpty() && !folders.contains(folder))
                folders << folder;
        }
    }
    return folders;
}

QString findProgramFile(const QString& relative)
{
    QString path = relative.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return QString();
    for (const QString& folder : programFolders()) {
        const QString base = QDir(folder).canonicalPath();
        const QFileInfo info(QDir(folder), path);
        const QString full = info.canonicalFilePath();
        // Both paths are canonical, so ".." and symbolic links are resolved before the comparison.
        // The added slash keeps /opt/app from matching /opt/app2/x.
        if (!base.isEmpty() && !full.isEmpty() && full.startsWith(base + QLatin1Char('/')) && info.isFile())
            return full;
    }
    return QString();
}

}  // namespace kv
