#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// The folders that may hold the program's own pages and images (docs/...):
// the working folder first, then where the program is installed (beside the
// program, the build's working folder next to it, the folder above it), so
// that Help and the report images work wherever the program is started.
QStringList programFolders();

// The file at that path (relative, with / or \) below the first of the
// program's folders that has it; empty when none has it. A path that leaves
// the folder, or names no file, gives nothing.
QString findProgramFile(const QString& relative);

}  // namespace kv
