/*
 * Decides whether an address may be opened and passes accepted ones to a replaceable opener
 * function. openURL() relies on resolve() for a web URL, a file URL or an empty one, and turns an
 * empty result or a failed opener into a BrowserLaunchError. openURLNoExceptions() wraps it, logs
 * the error and calls the failure notice if one is set. openFile() bypasses resolve() and checks
 * only that the file exists.
 */
#include "client/widgets/BrowserLauncher.h"

#include "client/widgets/ProgramFolders.h"
#include "util/Logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

auto logger = logging::getLogger("BrowserLauncher");

bool platformOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

BrowserLauncher::Opener opener = platformOpen;
BrowserLauncher::FailureNotice failureNotice;

}  // namespace

// A null opener restores the platform's one, so `opener` can be called without a check.
void BrowserLauncher::setOpener(Opener o) { opener = o ? o : platformOpen; }

void BrowserLauncher::setFailureNotice(FailureNotice notice) { failureNotice = std::move(notice); }

QUrl BrowserLauncher::resolve(const QString& address)
{
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QUrl() : url;
    // A one-letter scheme is let through here because a drive letter, as in C:/a.htm, parses as
    // one; isHelpPageAddress() then decides.
    if (!scheme.isEmpty() && scheme.size() > 1)
        return QUrl();  // mailto:, file:, javascript: and the like are refused
    // A help page: a path below one of the program's folders, ending in .htm or .html.
    if (!isHelpPageAddress(trimmed))
        return QUrl();
    const QString full = findProgramFile(trimmed);
    return full.isEmpty() ? QUrl() : QUrl::fromLocalFile(full);
}

bool BrowserLauncher::isHelpPageAddress(const QString& address)
{
    QString path = address.trimmed();
    // Backslashes become slashes first, so that the split below also finds the ".." in
    // help\..\a.htm.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(path, QUrl::StrictMode);
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !path.isEmpty() && url.scheme().size() <= 1 && !QDir::isAbsolutePath(path)
        && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."))
        && (suffix == QLatin1String("htm") || suffix == QLatin1String("html"));
}

void BrowserLauncher::openURL(const QString& address)
{
    const QUrl url = resolve(address);
    // An empty URL has two causes. A well-formed help page that was not found gets its own
    // message, naming the folders searched.
    if (url.isEmpty() && isHelpPageAddress(address))
        throw BrowserLaunchError(QStringLiteral("the help page %1 is not installed (looked in %2)")
                                     .arg(address.trimmed(), programFolders().join(QStringLiteral(", ")))
                                     .toStdString());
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
        // Resolving again tells a missing help page from one that was found but whose opener
        // failed.
        if (failureNotice)
            failureNotice(address.trimmed(), QString::fromUtf8(e.what()), isHelpPageAddress(address) && resolve(address).isEmpty());
    }
}

}  // namespace kv
