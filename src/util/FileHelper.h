#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace kv {

// Static file operations shared by the bundles, start-up, the editor, the packet
// monitor and the report viewer. They report through results and the log only.
// Paths use '/' (Qt's separator on every platform).
class FileHelper {
public:
    FileHelper() = default;

    // The name without \ / < > : ? * | = ; null stays null.
    static QString filterName(const QString& name);

    // The path when a file or folder exists there, else a null QString. With
    // inWorkingDir the name is joined to the working directory's path.
    static QString getFile(const QString& name, bool inWorkingDir);
    static QString getFile(const QString& name) { return getFile(name, true); }
    static bool fileExists(const QString& name, bool inWorkingDir) { return !getFile(name, inWorkingDir).isNull(); }
    static bool fileExists(const QString& name) { return fileExists(name, false); }

    // Deletes a file, or empties a folder (direct entries only; non-empty
    // subfolders stay; the folder itself stays). ("delete" is a C++ keyword.)
    static bool deleteFile(const QString& name);

    // The whole content. Throws IOException when the file is missing, cannot be
    // read or is 2 GiB or larger.
    static QByteArray readFileBytes(const QString& name);

    // Writes the data as the file's new content; failures are logged, not
    // thrown. False on failure, with the cause in `why` when given.
    static bool create(const QByteArray& data, const QString& name, QString* why = nullptr);
    // Writes all of `data`: a device that takes only part of it (a disk
    // filling up) is written again until it takes the rest or refuses, so a
    // false answer leaves the cause (such as "No space left on device") in
    // the device's errorString().
    static bool writeAll(QIODevice& device, const QByteArray& data);
    static void copy(const QString& source, const QString& destination);
    // Creates the folder and any missing parents; the outcome is not reported.
    static void createDir(const QString& name);

    // Opens the file in the program the desktop associates with it, on a worker
    // thread; returns at once. The child's stream lines are echoed to standard
    // output as "ERROR>..." and "OUTPUT>...".
    static void open(const QString& name);

    // --- the pieces of open(), exposed for checking them one by one ---
    enum class Opener { Windows9x, WindowsNT, Desktop };
    // Name of the running operating system, as open() tests it.
    static QString osName();
    // Windows names holding "9" or "ME" take the 9x-family opener, other Windows
    // names the NT one; every other system its desktop opener (xdg-open).
    static Opener chooseOpener(const QString& osName);
    // Program and arguments that open `path`: the path is always one argument,
    // never parsed by a command interpreter.
    static QStringList openerCommand(Opener opener, const QString& path);
    using LineSink = std::function<void(const QString&)>;
    // Runs the command, echoes each whole line of the child's error and output
    // streams with "ERROR>"/"OUTPUT>" to `out`, and waits for the child's end.
    // A start failure goes to `out` as one line and its details to `err`;
    // returns false then.
    static bool runOpener(const QStringList& command, const LineSink& out, const LineSink& err);
};

}  // namespace kv
