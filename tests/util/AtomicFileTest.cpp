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

}  // namespace
