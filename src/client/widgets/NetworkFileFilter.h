#pragma once

#include <QLatin1String>
#include <QString>

class QFileDialog;
class QFileInfo;

namespace kv {

// Restricts file choosers to network files: folders, and files whose name
// ends with ".pxm", compared case-sensitively on every platform.
class NetworkFileFilter {
public:
    // The ending the filter accepts, and the extension the save dialog appends after a dot.
    static constexpr QLatin1String NET_FILENAME_END{".pxm"};
    static constexpr QLatin1String NET_FILE_EXTENSION{"pxm"};

    static bool accept(const QFileInfo& file);
    // The name a network takes from its file: the file name without the ending,
    // the same after an Open as after a Save.
    static QString networkNameOf(const QString& file);
    // "Plexavian Network Files (.pxm)".
    static QString getDescription();
    // Makes the chooser offer this filter only, with no all-files entry; the
    // chooser is then the toolkit's own, which honours the case-sensitive test.
    static void install(QFileDialog& chooser);
};

}  // namespace kv
