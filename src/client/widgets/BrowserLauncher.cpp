#include "client/widgets/BrowserLauncher.h"

#include "util/Logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

auto logger = logging::getLogger("BrowserLauncher");

bool platformOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

BrowserLauncher::Opener opener = platformOpen;

}  // namespace

void BrowserLauncher::setOpener(Opener o) { opener = o ? o : platformOpen; }

QUrl BrowserLauncher::resolve(const QString& address)
{
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    if (!scheme.isEmpty() && scheme.size() > 1)
        return QUrl();  // mailto:, file:, javascript: and the like are refused
    // A help page: a path relative to the working directory, below it, ending in .htm or .html.
    QString path = trimmed;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = QDir::current().canonicalPath();
    const QFileInfo info(QDir::current(), path);
    const QString full = info.canonicalFilePath();
    const QString suffix = info.suffix().toLower();
    if (full.isEmpty() || !full.startsWith(base + QLatin1Char('/'))
        || (suffix != QLatin1String("htm") && suffix != QLatin1String("html")))
        return QUrl();
    return QUrl::fromLocalFile(full);
}

void BrowserLauncher::openURL(const QString& address)
{
    const QUrl url = resolve(address);
    if (url.isEmpty())
        throw BrowserLaunchError("the address is not a web page or a local help page");
    if (!opener(url))
        throw BrowserLaunchError("no browser could be started");
}

void BrowserLauncher::openFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw BrowserLaunchError("there is no such file");
    if (!opener(QUrl::fromLocalFile(info.absoluteFilePath())))
        throw BrowserLaunchError("no program could be started for the file");
}

void BrowserLauncher::openURLNoExceptions(const QString& address)
{
    try {
        openURL(address);
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to open URL[") + address + QStringLiteral("]: ")
                                 + QString::fromUtf8(e.what()));
    }
}

}  // namespace kv
