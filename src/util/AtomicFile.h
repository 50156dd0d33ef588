#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <optional>

namespace kv {

// A file's new content, written beside it and renamed over it only once every
// write, the sync to disk and the close have succeeded. Any failure (a full
// disk, a file-size limit, an I/O error) leaves the old file as it was and its
// cause, such as "No space left on device", in errorString(). Writes are not
// buffered: each reaches the file at once, so no failure waits for a flush.
// Opening one also ignores SIGXFSZ for the process, so a file-size limit
// fails the write with "File too large" instead of killing the program.
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile() override;  // an uncommitted new content is removed

    // The new file's permissions; by default the old file's, else the usual
    // ones for a new file.
    void setPermissions(QFileDevice::Permissions permissions);
    // Only write modes; the new content starts empty.
    bool open(OpenMode mode) override;
    // Syncs, closes and renames the new content over the old file; false, with
    // the old file untouched, when any step or any earlier write failed.
    bool commit();
    void cancelWriting();
    bool isSequential() const override { return true; }

    // The new content is written to "STEM.new" + process id + "-" + counter
    // in the file's folder: STEM is the file's name, or for a name too long
    // to take the suffix within the folder's name limit its start, "~" and a
    // digest of the whole name.
    static QString tempStem(const QString& path);
    // Removes the temporary files a killed save of `path` left: files of
    // exactly that form whose process is no longer running. A running
    // process's file stays. Opening a file for writing does this first.
    // Returns how many were removed.
    static int removeLeftovers(const QString& path);

    // Writes `bytes` as the file's whole content; false with the cause in
    // *error (when given) and the old file as it was.
    static bool replace(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(int error);
    void discard();

    QString target_;
    QString temp_;
    int fd_ = -1;
    bool failed_ = false;
    std::optional<QFileDevice::Permissions> permissions_;
};

}  // namespace kv
