#include "client/widgets/UserFolders.h"

#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <algorithm>

namespace kv {

namespace {
// Start-up's logger: the folders are start-up's settings.
auto logger = logging::getLogger("Client");
}  // namespace

QString userFolder(const QString& key)
{
    const QString name = Resources::getInstance().get(key);
    // Only a folder directly inside the per-user folder: no path, no parent, no drive.
    static const QString separators = QStringLiteral("/\\:");
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && std::none_of(name.begin(), name.end(), [](QChar c) { return separators.contains(c) || c.unicode() < 0x20; });
    if (!plain) {
        KV_LOG_ERROR(logger, QStringLiteral("The setting ") + key + QStringLiteral(" must be a plain folder name, not \"")
                                 + name + QStringLiteral("\"; that folder is left alone."));
        return QString();
    }
    return ApplicationManager::getUserDataDirectoryPath() + u'/' + name;
}

}  // namespace kv
