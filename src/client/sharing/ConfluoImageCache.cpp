/*
 * Serves icons by name from a process-wide table, reading the built-in resources on a miss.
 */
#include "client/sharing/ConfluoImageCache.h"

#include "util/Logging.h"
#include "util/ThreadOwner.h"

#include <QImage>
#include <QPixmap>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initConfluoImages()
{
#ifdef KV_HAVE_IMAGES
    Q_INIT_RESOURCE(kvimages);
#endif
}

namespace kv {

namespace {

auto logger = logging::getLogger("ConfluoImageCache");

struct Cache {
    // Registers the resources before the first image can be looked up.
    Cache() { initConfluoImages(); }
    ThreadOwner owner;  // the UI thread, which first asks
    QHash<QString, QIcon> icons;
    int loads = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

}  // namespace

QIcon ConfluoImageCache::getImageIcon(const QString& name, const QString& extension)
{
    Cache& c = cache();
    c.owner.check("ConfluoImageCache::getImageIcon");
    const auto it = c.icons.constFind(name);
    if (it != c.icons.constEnd())
        return *it;
    QIcon icon = loadImageIcon(name, extension);
    // A null icon is not kept, so a missing image is looked for, counted and logged again at each
    // request.
    if (!icon.isNull())
        c.icons.insert(name, icon);
    return icon;
}

int ConfluoImageCache::loadCount() { return cache().loads; }

QIcon ConfluoImageCache::loadImageIcon(const QString& name, const QString& extension)
{
    // Counts attempts, including those that find no image.
    ++cache().loads;
    const QString path = IMAGE_PATH + name + extension;
    // The leading ":" makes Qt read from the compiled-in resources instead of the file system.
    const QImage image(QLatin1Char(':') + path);
    if (image.isNull()) {
        KV_LOG_WARN(logger, QStringLiteral("No image ") + path);
        return QIcon();
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace kv
