/*
 * Gives path checks, whole-file reading and writing, and the opening of a file in an outside
 * program. Writing goes through a replacing save, so existing content is exchanged as a whole.
 * Opening picks a command from the system's name and runs it on a detached thread, which feeds the
 * child's two streams through line splitters to this process's own output. Failures end up in
 * return values or the log, except in readFileBytes(), which throws.
 */
#include "util/FileHelper.h"

#include "util/AtomicFile.h"
#include "util/IOException.h"
#include "util/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <climits>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kv {

namespace {

auto logger = logging::getLogger("FileHelper");

// Lines of two streams may interleave, but each one is written whole.
std::mutex& outputMutex()
{
    // One lock serves standard output and standard error, since both often end on the same
    // terminal.
    static std::mutex m;
    return m;
}

void writeLine(std::FILE* stream, const QString& line)
{
    // Text and line end go out in one write, and the conversion is done before the lock is taken
    // to keep it short.
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::lock_guard<std::mutex> lock(outputMutex());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Splits a child's stream into lines ended by \n, \r or \r\n and hands each
// line, prefixed with its label, to the sink.
class LineEcho {
public:
    LineEcho(QString label, const FileHelper::LineSink& sink) : label_(std::move(label)), sink_(sink) {}

    void feed(const QByteArray& bytes)
    {
        for (char c : bytes) {
            // The flag outlives a call to feed(), so a \r\n cut in two by the pipe still ends one
            // line: "a\r" emits "a", and the "\n" that opens the next chunk is skipped.
            if (afterCr_ && c == '\n') {
                afterCr_ = false;
                continue;
            }
            afterCr_ = false;
            if (c == '\n' || c == '\r') {
                afterCr_ = (c == '\r');
                // Blank lines are passed on too: "\n\n" emits two empty lines.
                emitLine();
            } else {
                pending_.append(c);
            }
        }
    }

    // The stream ended: a last line without terminator still counts.
    void finish()
    {
        if (!pending_.isEmpty())
            emitLine();
    }

private:
    void emitLine()
    {
        // Decoding waits for the whole line, so a character of several bytes that was split
        // between two chunks is still read correctly.
        sink_(label_ + u'>' + QString::fromLocal8Bit(pending_));
        pending_.clear();
    }

    QString label_;
    // Held by reference: the sink must outlive this object.
    const FileHelper::LineSink& sink_;
    QByteArray pending_;
    bool afterCr_ = false;
};

}  // namespace

// Drops the characters without putting anything in their place, so "a/b:c" becomes "abc" and
// different names can end up equal. A name made only of such characters becomes empty.
QString FileHelper::filterName(const QString& name)
{
    if (name.isNull())
        return QString();
    static const QString reserved = QStringLiteral("\\/<>:?*|=");
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (!reserved.contains(c))
            out += c;
    }
    return out;
}

QString FileHelper::getFile(const QString& name, bool inWorkingDir)
{
    if (name.isNull())
        return QString();
    const QString path = inWorkingDir ? QDir::currentPath() + u'/' + name : name;
    if (path.isEmpty())
        return QString();
    // exists() follows a link and is false when its target is gone. The second test still finds
    // such a link, so that deleteFile() can remove it.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ? path : QString();
}

bool FileHelper::deleteFile(const QString& name)
{
    const QString path = getFile(name, false);
    if (path.isNull()) {
        KV_LOG_DEBUG(logger, name + QStringLiteral(" does not exist."));
        return false;
    }
    KV_LOG_DEBUG(logger, path + QStringLiteral(" exists."));
    const QFileInfo info(path);
    // A link to a folder is removed as a link; the folder it points to keeps its content.
    if (info.isDir() && !info.isSymLink()) {
        QDir dir(path);
        // Leaving out "." and ".." keeps the loop inside this folder. Hidden and System add dot
        // files and links without a target, which a plain listing omits.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            // A subfolder goes only when it is empty; nothing deeper is visited.
            if (entry.isDir() && !entry.isSymLink())
                dir.rmdir(entry.fileName());
            else
                QFile::remove(entry.filePath());
        }
        return true;
    }
    return QFile::remove(path);
}

QByteArray FileHelper::readFileBytes(const QString& name)
{
    QFile file(name);
    // Tested first because opening a folder can fail with a vaguer cause on some systems.
    if (QFileInfo(name).isDir())
        throw IOException(name + QStringLiteral(" (Is a directory)"));
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(name + QStringLiteral(" (") + file.errorString() + u')');
    const qint64 size = file.size();
    // The content is held in one array indexed by a 32-bit count.
    if (size > qint64(INT_MAX))
        throw IOException(name + QStringLiteral(" is too large to read (") + QString::number(size) + QStringLiteral(" bytes)"));
    QByteArray bytes(qsizetype(size), '\0');
    qint64 done = 0;
    // One read may give less than was asked for, so each further read continues at the offset
    // reached.
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got < 0)
            throw IOException(name + QStringLiteral(" (") + file.errorString() + u')');
        if (got == 0)
            break;
        done += got;
    }
    file.close();
    KV_LOG_DEBUG(logger, QStringLiteral("Read %1 and expected to read %2").arg(done).arg(size));
    return bytes;
}

bool FileHelper::create(const QByteArray& data, const QString& name, QString* why)
{
    const QString existing = getFile(name, false);
    if (!existing.isNull()) {
        if (QFileInfo(existing).isDir()) {
            // Never empty a folder that happens to carry the file's name.
            KV_LOG_INFO(logger, QStringLiteral("Problem re-creating file ") + name + QStringLiteral(" ") + name
                                    + QStringLiteral(" is a directory"));
            if (why)
                *why = QStringLiteral("it is a folder");
            return false;
        }
        KV_LOG_DEBUG(logger, existing + QStringLiteral(" exists."));
    }
    // Written to a temporary file and renamed over the old one, so a failed write
    // leaves the previous content in place.
    QString cause;
    if (!AtomicFile::replace(name, data, &cause)) {
        KV_LOG_INFO(logger, QStringLiteral("Problem re-creating file ") + name + QStringLiteral(" ") + cause);
        if (why)
            *why = cause;
        return false;
    }
    return true;
}

bool FileHelper::writeAll(QIODevice& device, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 wrote = device.write(data.constData() + done, data.size() - done);
        // Zero counts as a refusal as well; otherwise a device that takes nothing would keep the
        // loop running for ever. With 10 bytes of which 6 are taken, the second write offers the 4
        // from offset 6.
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

void FileHelper::copy(const QString& source, const QString& destination)
{
    QByteArray bytes;
    try {
        bytes = readFileBytes(source);
    } catch (const IOException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to read file ") + source + QStringLiteral(" ") + e.getMessage());
        // Returning here keeps the destination as it was; going on would overwrite it with empty
        // content.
        return;
    }
    create(bytes, destination);
}

void FileHelper::createDir(const QString& name)
{
    KV_LOG_INFO(logger, name);
    if (!name.isEmpty())
        QDir().mkpath(name);
}

QString FileHelper::osName()
{
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("Windows ") + QSysInfo::productVersion();
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("Linux");
    return kernel;
}

// The order matters: systems other than Windows leave first, so a 9 in their name has no effect.
// "Windows 10" holds neither mark and gets the NT opener. "ME" must be in capitals, while the
// leading "Windows" may be in any case.
FileHelper::Opener FileHelper::chooseOpener(const QString& osName)
{
    if (!osName.startsWith(QLatin1String("Windows"), Qt::CaseInsensitive))
        return Opener::Desktop;
    if (osName.contains(u'9') || osName.contains(QLatin1String("ME")))
        return Opener::Windows9x;
    return Opener::WindowsNT;
}

QStringList FileHelper::openerCommand(Opener opener, const QString& path)
{
    // An absolute path cannot be mistaken for an option of the opener.
    const QString target = QFileInfo(path).absoluteFilePath();
    switch (opener) {
    case Opener::Windows9x:
        return {QStringLiteral("rundll32.exe"), QStringLiteral("url.dll,FileProtocolHandler"), QDir::toNativeSeparators(target)};
    case Opener::WindowsNT:
        return {QStringLiteral("explorer.exe"), QDir::toNativeSeparators(target)};
    case Opener::Desktop:
        break;
    }
    return {QStringLiteral("xdg-open"), target};
}

// Blocks until the child ends, which is why open() calls it on a thread of its own. A true result
// says only that the program was started; its exit code is not looked at.
bool FileHelper::runOpener(const QStringList& command, const LineSink& out, const LineSink& err)
{
    // Taking the first element of an empty list is not allowed, so this comes before the start.
    if (command.isEmpty()) {
        out(QStringLiteral("No program to open the file with"));
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted(-1)) {
        out(QStringLiteral("Unable to start ") + command.first() + QStringLiteral(": ") + process.errorString());
        err(QStringLiteral("  while opening ") + command.mid(1).join(u' '));
        return false;
    }
    LineEcho errors(QStringLiteral("ERROR"), out);
    LineEcho output(QStringLiteral("OUTPUT"), out);
    auto drain = [&] {
        errors.feed(process.readAllStandardError());
        output.feed(process.readAllStandardOutput());
    };
    // Both streams are emptied in each round. The wait watches only the current read channel,
    // standard output by default, so its limit of 100 ms makes sure that error text is collected
    // as well.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        drain();
    }
    process.waitForFinished(-1);
    // Bytes can arrive between the last round and the child's end. The splitters are finished only
    // after this, or a last line could be broken in two.
    drain();
    errors.finish();
    output.finish();
    return true;
}

void FileHelper::open(const QString& name)
{
    const QStringList command = openerCommand(chooseOpener(osName()), name);
    // The command is captured by value because open() returns while the thread still needs it.
    // Nothing joins the thread, so the echo stops when this process ends.
    std::thread([command] {
        runOpener(
            command, [](const QString& line) { writeLine(stdout, line); },
            [](const QString& line) { writeLine(stderr, line); });
    }).detach();
}

}  // namespace kv
