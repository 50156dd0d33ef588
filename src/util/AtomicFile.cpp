#include "util/AtomicFile.h"

#include "util/FileHelper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

namespace kv {

namespace {

mode_t toMode(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [flag, bit] : bits)
        if (p.testFlag(flag))
            m |= bit;
    return m;
}

void ignoreFileSizeSignal()
{
    static const bool done = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

// The longest suffix a temporary name adds: ".new", a process id, "-", a counter.
constexpr qsizetype kSuffixBytes = 4 + 10 + 1 + 10;

// A process that may still be writing its temporary file.
bool running(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString AtomicFile::tempStem(const QString& target)
{
    const QFileInfo info(target);
    const QByteArray name = QFile::encodeName(info.fileName());
    const long limit = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype nameMax = limit > 0 ? qsizetype(limit) : 255;
    if (name.size() + kSuffixBytes <= nameMax)
        return info.fileName();
    // A name near the folder's limit: its start and a digest of the whole,
    // so the temporary name still fits and still belongs to this file alone.
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(12);
    qsizetype keep = std::max<qsizetype>(0, nameMax - kSuffixBytes - 1 - digest.size());
    // Never half a character.
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    return QFile::decodeName(name.left(keep)) + QLatin1Char('~') + QString::fromLatin1(digest);
}

int AtomicFile::removeLeftovers(const QString& path)
{
    // Beside the file a link names, where a save writes.
    QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        info = QFileInfo(info.canonicalFilePath());
    const QString target = info.absoluteFilePath();
    const QString stem = tempStem(target);
    static const QRegularExpression suffix(QStringLiteral("^\\.new([0-9]{1,10})-([0-9]{1,10})$"));
    const QDir folder = info.absoluteDir();
    int removed = 0;
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!entry.startsWith(stem))
            continue;
        const QRegularExpressionMatch m = suffix.match(QStringView(entry).mid(stem.size()));
        if (!m.hasMatch() || running(m.captured(1).toLongLong()))
            continue;
        // Only a plain file: a link or anything else of that name is not ours.
        const QByteArray name = QFile::encodeName(folder.filePath(entry));
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(name.constData()) == 0)
            ++removed;
    }
    return removed;
}

AtomicFile::AtomicFile(const QString& path) : target_(path) {}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::setPermissions(QFileDevice::Permissions permissions) { permissions_ = permissions; }

void AtomicFile::fail(int error)
{
    failed_ = true;
    setErrorString(QString::fromLocal8Bit(std::strerror(error)));
}

void AtomicFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
    if (isOpen()) {
        const QString why = errorString();
        QIODevice::close();
        setErrorString(why);
    }
}

bool AtomicFile::open(OpenMode mode)
{
    ignoreFileSizeSignal();
    discard();
    failed_ = false;
    if (!(mode & WriteOnly) || (mode & ReadOnly) || (mode & Append)) {
        setErrorString(QStringLiteral("Only writing a whole new content is supported"));
        return false;
    }
    // A link is followed, so the file it names gets the new content and the link stays.
    const QFileInfo info(target_);
    QString target = target_;
    if (info.isSymLink() && info.exists())
        target = info.canonicalFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        fail(EISDIR);
        return false;
    }
    // The old file's permissions, or the chosen ones; a new file's 0666 is cut by the umask.
    const bool exact = permissions_ || exists;
    const mode_t wanted = permissions_ ? toMode(*permissions_) : exists ? (old.st_mode & 07777) : 0666;
    // What a killed save of this file left goes first; a running one's stays.
    removeLeftovers(target);
    static std::atomic<unsigned> counter{0};
    const QString stem = QFileInfo(target).absoluteDir().filePath(tempStem(target));
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QString temp = stem + QStringLiteral(".new") + QString::number(::getpid()) + QLatin1Char('-')
            + QString::number(counter.fetch_add(1));
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              exact ? (wanted & 0600) : wanted);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            fail(errno);
            return false;
        }
        fd_ = fd;
        temp_ = temp;
    }
    if (fd_ < 0) {
        fail(EEXIST);
        return false;
    }
    if (exact && ::fchmod(fd_, wanted) != 0) {
        const int error = errno;
        discard();
        fail(error);
        return false;
    }
    target_ = target;
    QIODevice::open(WriteOnly | Unbuffered);
    return true;
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    if (failed_ || fd_ < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return done > 0 ? done : -1;
        }
        if (n == 0) {
            fail(ENOSPC);
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

bool AtomicFile::commit()
{
    if (fd_ < 0 || failed_) {
        discard();
        return false;
    }
    if (::fsync(fd_) != 0) {
        fail(errno);
        discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(errno);
        discard();
        return false;
    }
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder's entry.
    const QString folder = QFileInfo(target_).absolutePath();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    QIODevice::close();
    return true;
}

void AtomicFile::cancelWriting() { discard(); }

bool AtomicFile::replace(const QString& path, const QByteArray& bytes, QString* error,
                         std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile file(path);
    if (permissions)
        file.setPermissions(*permissions);
    const bool ok = file.open(QIODevice::WriteOnly) && FileHelper::writeAll(file, bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

}  // namespace kv
