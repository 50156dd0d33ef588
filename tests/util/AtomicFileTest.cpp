// The one writer every saved file goes through: a new content replaces the old
// file only once it is wholly on the disk.
#include "util/AtomicFile.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/FileHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

using kv::AtomicFile;
using kv::FileHelper;

namespace {

QString work(const QString& name) { return kvtest::workDir() + QLatin1Char('/') + name; }

// Every writer built on it, under a file-size limit that stops the new content
// early or in its last bytes (where a buffered writer would fail only at the
// final flush): the old file stays whole, nothing is left beside it, and the
// cause is given. The limit is how a full disk shows without root.
TEST(AtomicFileTest, AWriteTheDiskRefusesKeepsTheOldFileAndNamesTheCause)
{
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Writer {
        const char* name;
        std::function<QString(const QString& path, const QByteArray& bytes)> write;  // the cause it gives
    };
    const Writer writers[] = {
        {"replace",
         [](const QString& path, const QByteArray& bytes) {
             QString why;
             return AtomicFile::replace(path, bytes, &why) ? QStringLiteral("written") : why;
         }},
        {"a device written in pieces",
         [](const QString& path, const QByteArray& bytes) {
             AtomicFile file(path);
             if (!file.open(QIODevice::WriteOnly))
                 return file.errorString();
             for (qsizetype at = 0; at < bytes.size(); at += 1000)
                 file.write(bytes.mid(at, 1000));
             return file.commit() ? QStringLiteral("written") : file.errorString();
         }},
        {"FileHelper::create",
         [](const QString& path, const QByteArray& bytes) {
             kvtest::LogCapture::clear();
             FileHelper::create(bytes, path);
             return kvtest::LogCapture::contains(QStringLiteral("INFO"),
                                                 QStringLiteral("Problem re-creating file ") + path + u' ')
                 ? kvtest::LogCapture::lines().constLast().section(path + u' ', 1)
                 : QStringLiteral("written");
         }},
    };
    const QByteArray old(20000, 'o');
    const QByteArray next(60000, 'n');
    for (const Writer& w : writers) {
        for (const qsizetype room : {qsizetype(100), next.size() - 16000, next.size() - 10, next.size() - 1}) {
            const QString path = work(QStringLiteral("held.txt"));
            kvtest::writeFile(path, old);
            QString cause;
            {
                const kvtest::FileSizeLimit limit(room);
                cause = w.write(path, next);
            }
            EXPECT_EQ(cause, tooLarge) << w.name << " room " << room;
            EXPECT_TRUE(kvtest::readFile(path) == old) << w.name << " room " << room;
            EXPECT_EQ(QDir(kvtest::workDir()).entryList({QStringLiteral("held.txt*")}, QDir::Files),
                      QStringList{QStringLiteral("held.txt")})
                << w.name << " room " << room;
        }
        const QString path = work(QStringLiteral("held.txt"));
        EXPECT_EQ(w.write(path, next), QStringLiteral("written")) << w.name;
        EXPECT_TRUE(kvtest::readFile(path) == next) << w.name;
    }
}

TEST(AtomicFileTest, TheNewContentKeepsTheOldFilesPermissionsAndLink)
{
    const QString file = work(QStringLiteral("shared.txt"));
    kvtest::writeFile(file, "old");
    const auto groupRead = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(file, groupRead);
    ASSERT_TRUE(AtomicFile::replace(file, "new"));
    EXPECT_EQ(QFile::permissions(file) & 0x7077, groupRead & 0x7077);

    const QString link = work(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(AtomicFile::replace(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(kvtest::readFile(file), "through the link");

    const QString key = work(QStringLiteral("secret.key"));
    ASSERT_TRUE(AtomicFile::replace(key, "k", nullptr, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(QFile::permissions(key) & 0x7077, (QFile::ReadOwner | QFile::WriteOwner) & 0x7077);

    QString why;
    QDir().mkpath(work(QStringLiteral("folder")));
    EXPECT_FALSE(AtomicFile::replace(work(QStringLiteral("folder")), "x", &why));
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_FALSE(AtomicFile::replace(work(QStringLiteral("no/such/file")), "x", &why));
    EXPECT_EQ(why, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// A process id that no running process holds: a child that has ended.
qint64 endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// What a killed save left beside a file goes with the next save of that file:
// only a plain file named exactly as this file's temporary files are, and only
// when the process its name holds has ended.
TEST(AtomicFileTest, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse)
{
    const QString folder = work(QStringLiteral("leftovers"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/net.pxm");
    const QString dead = QString::number(endedProcess());
    const QString alive = QString::number(::getpid());
    const struct {
        const char* why;
        QString name;
        bool removed;
    } files[] = {
        {"a killed save's piece", QStringLiteral("net.pxm.new") + dead + QStringLiteral("-3"), true},
        {"a running save's piece", QStringLiteral("net.pxm.new") + alive + QStringLiteral("-999"), false},
        {"another name after the piece", QStringLiteral("net.pxm.new") + dead + QStringLiteral("-3.bak"), false},
        {"another file's piece", QStringLiteral("other.pxm.new") + dead + QStringLiteral("-1"), false},
        {"no counter", QStringLiteral("net.pxm.new") + dead, false},
        {"a longer file name", QStringLiteral("net.pxm2.new") + dead + QStringLiteral("-1"), false},
    };
    for (const auto& f : files)
        kvtest::writeFile(folder + u'/' + f.name, "piece");
    // A link of the pattern is not a piece of ours, whatever it names.
    const QString linked = folder + QStringLiteral("/kept.txt");
    kvtest::writeFile(linked, "kept");
    const QString link = QStringLiteral("net.pxm.new") + dead + QStringLiteral("-4");
    ASSERT_TRUE(QFile::link(linked, folder + u'/' + link));

    ASSERT_TRUE(AtomicFile::replace(target, "new"));
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(folder + u'/' + f.name), !f.removed) << f.why;
    EXPECT_TRUE(QFileInfo(folder + u'/' + link).isSymLink());
    EXPECT_EQ(kvtest::readFile(linked), QByteArray("kept"));
    EXPECT_EQ(kvtest::readFile(target), QByteArray("new"));
}

// Names up to the folder's limit save: the temporary name keeps within it.
TEST(AtomicFileTest, ANameNearTheFoldersLimitSaves)
{
    const QString folder = work(QStringLiteral("long-names"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString dead = QString::number(endedProcess());
    for (const int bytes : {200, 230, 245, 250, 255}) {
        const QString ascii = QString(bytes - 4, u'n') + QStringLiteral(".pxm");
        // Two-byte characters, so a cut would fall inside one.
        const QString wide = QString((bytes - 5) / 2, QChar(0x00E9)) + QString((bytes - 5) % 2 + 1, u'x')
            + QStringLiteral(".pxm");
        for (const QString& name : {ascii, wide}) {
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const QString target = folder + u'/' + name;
            const QString stem = AtomicFile::tempStem(target);
            EXPECT_LE(QFile::encodeName(stem).size() + 25, 255) << bytes;
            // A killed save's piece of the long name goes as a short one's does.
            const QString piece = folder + u'/' + stem + QStringLiteral(".new") + dead + QStringLiteral("-7");
            kvtest::writeFile(piece, "piece");
            QString why;
            EXPECT_TRUE(AtomicFile::replace(target, "content", &why)) << bytes << ": " << why.toStdString();
            EXPECT_EQ(kvtest::readFile(target), QByteArray("content")) << bytes;
            EXPECT_FALSE(QFileInfo::exists(piece)) << bytes;
        }
    }
    // Two long names with the same start get temporary names of their own.
    const QString a = QString(250, u'a') + QStringLiteral("1");
    const QString b = QString(250, u'a') + QStringLiteral("2");
    EXPECT_NE(AtomicFile::tempStem(folder + u'/' + a), AtomicFile::tempStem(folder + u'/' + b));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 10);
}

}  // namespace
