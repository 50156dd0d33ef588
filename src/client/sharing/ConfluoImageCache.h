#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace kv {

// The sharing feature's small images (status icons, send-button images), each
// read once from the program's resources and kept for the run. Icons are
// pixmaps: use the cache on the UI thread only.
class ConfluoImageCache {
public:
    static inline const QString IMAGE_EXTENSION = QStringLiteral(".png");
    static inline const QString IMAGE_PATH = QStringLiteral("/com/plexavian/client/confluo/images/");

    // The icon of IMAGE_PATH + name + extension, loaded on the first request
    // for the name (the key is the name alone). A missing image gives a null
    // icon, is logged and is not stored.
    static QIcon getImageIcon(const QString& name, const QString& extension);
    // How many images have been read from the resources (a second request for
    // a name reads nothing).
    static int loadCount();

private:
    static QIcon loadImageIcon(const QString& name, const QString& extension);
};

}  // namespace kv
