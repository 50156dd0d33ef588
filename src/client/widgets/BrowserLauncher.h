#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace kv {

// Opens pages in the system browser, and local files in their desktop program. Only web addresses (http, https) and the
// program's own local help pages (found in its folders, see programFolders) are opened; the address goes to the platform
// as one argument, never through a shell.
class BrowserLauncher {
public:
    class BrowserLaunchError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Raises BrowserLaunchError for a refused address or a browser that cannot start.
    static void openURL(const QString& address);
    // The same, with the failure only logged.
    static void openURLNoExceptions(const QString& address);
    // Opens a local file in the program the desktop associates with it; the
    // path goes to the platform as one file address. Raises BrowserLaunchError
    // when there is no such file or no program could be started.
    static void openFile(const QString& path);
    // The address as it would be opened; empty when it is refused.
    static QUrl resolve(const QString& address);
    // Tests replace the platform's opener.
    using Opener = bool (*)(const QUrl&);
    static void setOpener(Opener opener);
    // Shows the user why an address was not opened (the program installs a
    // message dialog); without one the failure is only logged. `missingPage`:
    // the address is a help page that none of the program's folders holds.
    using FailureNotice = std::function<void(const QString& address, const QString& reason, bool missingPage)>;
    static void setFailureNotice(FailureNotice notice);
    // Whether the address has the form of one of the program's help pages.
    static bool isHelpPageAddress(const QString& address);
};

}  // namespace kv
