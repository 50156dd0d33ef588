#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace kv {

// The shared entry point of both editions. The starting executable has put the
// product properties (kv.company, kv.product, ...) into the system properties.
int runApplication(int argc, char** argv);

// Installs what the windows of the lower families reach above themselves
// through the seams they offer: the launcher's registry of displayed networks,
// How do I and About, the packet monitor, the configuration overview and the
// connector dialog, and the launcher its shut-down. Start-up calls it before any window is made; so do the
// window tests' main and the screenshot tool.
void installWindowSeams();

// A failure of the program itself (a missing or broken part of it, a failed
// initialisation) that start-up cannot recover from; exhausted memory and a
// missing built-in image count as such too.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's start-up and shut-down. The steps run on the UI thread before
// its event loop (the toolkit makes windows there only); the two folder
// workers run on threads of their own.
class Client {
public:
    // The start-up sequence. Returns the exit code when start-up ended the
    // program (a fatal failure, after its error dialog; an ordinary failure
    // before any window was shown), nothing when the windows run on.
    static std::optional<int> main(const QStringList& args);

    // Logs the code, releases every topology window without asking and ends
    // the event loop with the code. Callable from any thread.
    static void shutdown(int code);
    static void shutdown() { shutdown(0); }

    // The names that the system property file added, in the order added.
    static QStringList addedProperties();
    // Reads "kvsys.properties" of the working directory into the system
    // properties; the five product names are never taken from it.
    static void loadSystemProperties();

    // The per-user folder that the setting `key` names, or a null QString
    // (logged) when the setting is not a plain folder name.
    static QString userFolder(const QString& key);
    // Empties `folder` (direct entries; a subfolder only when it is empty),
    // only when it resolves to a folder directly inside the per-user folder;
    // false (logged) when it does not, and nothing is deleted then.
    static bool emptyUserFolder(const QString& folder);
    // Empties the reports folder and copies the report images into it from
    // docs/images of the working directory.
    static void cleanAndCopyReports(const QString& folder);
    // Waits for the folder workers that start-up started.
    static void waitForFolderWorkers();

    // The names of the report images, in the order they are copied.
    static QStringList reportImages();

    // What ends the program with a code: the program ends its event loop,
    // tests record the code. None restores the event loop's end.
    static void setExitHandler(std::function<void(int)> handler);

private:
    static void initialize(const QStringList& args);
    static void launch();
    static void applyUserInterfaceDefaults();
};

}  // namespace kv
