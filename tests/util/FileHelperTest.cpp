/*
 * Runs FileHelper against real files in the test's work folder and checks results, log lines and
 * what is left on the disk. Most tests set up files, make one or two calls and look at the folder
 * afterwards. The opener tests start child processes, first through /bin/sh and then through a
 * script put first on PATH; since open() doesn't wait for its child, test and script signal each
 * other through marker files. The last test uses a device in memory that fills up.
 */
#include "util/FileHelper.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/IOException.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using kv::FileHelper;

namespace {

QString work(const QString& name)
{
    return kvtest::workDir() + u'/' + name;
}

// Waits for a file that a child process writes; the child runs outside our scheduler.
bool waitForFile(const QString& path, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    // Only existence is awaited; a file can be seen here before its writer has filled it.
    while (!QFile::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

// Only the reserved characters go, not the folder names between them: "C:\dir\file?*|.txt" becomes
// "Cdirfile.txt". Quotes and spaces stay, so "<c> = d" leaves two spaces between c and d.
TEST(FileHelperTest, FilterNameDropsPathAndReservedCharacters)
{
    const struct {
        const char* name;
        const char* filtered;
    } cases[] = {
        {"my net: a/b <c> = d.pxm", "my net ab c  d.pxm"},
        {"\"quoted\" name.txt", "\"quoted\" name.txt"},
        {"C:\\dir\\file?*|.txt", "Cdirfile.txt"},
        {"\\/<>:?*|=", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileHelper::filterName(QString::fromUtf8(c.name)), QString::fromUtf8(c.filtered));
    }
    // Qt treats a null and an empty string as equal, so the table can't tell them apart; a null
    // name must come back null.
    EXPECT_TRUE(FileHelper::filterName(QString()).isNull());
}

TEST(FileHelperTest, LookupFindsFilesAndFolders)
{
    QDir().mkpath(work(QStringLiteral("folder")));
    // Written under workDir() but looked up below by bare name, so these checks need workDir() to
    // be the current directory.
    kvtest::writeFile(work(QStringLiteral("file.txt")), "x");
    EXPECT_EQ(FileHelper::getFile(work(QStringLiteral("folder")), false), work(QStringLiteral("folder")));
    EXPECT_EQ(FileHelper::getFile(QStringLiteral("file.txt")), QDir::currentPath() + QStringLiteral("/file.txt"));
    // With false the name comes back as it was given, while the call above, without the argument,
    // returns the absolute path.
    EXPECT_EQ(FileHelper::getFile(QStringLiteral("file.txt"), false), QStringLiteral("file.txt"));
    EXPECT_TRUE(FileHelper::getFile(QStringLiteral("missing.txt"), true).isNull());
    EXPECT_TRUE(FileHelper::getFile(QString(), false).isNull());
    EXPECT_TRUE(FileHelper::getFile(QString(), true).isNull());
    EXPECT_TRUE(FileHelper::fileExists(QStringLiteral("file.txt")));
    EXPECT_TRUE(FileHelper::fileExists(QStringLiteral("folder"), true));
    EXPECT_FALSE(FileHelper::fileExists(QStringLiteral("missing.txt")));
}

// Given a folder, deleteFile() clears what is directly inside, hidden files included, and keeps
// the folder itself, yet still returns true. "emptysub" goes because it is empty; "sub" holds a
// file and stays with it.
TEST(FileHelperTest, DeleteEmptiesAFolderOneLevelDeep)
{
    const QString dir = work(QStringLiteral("reports"));
    kvtest::writeFile(dir + QStringLiteral("/a.html"), "a");
    kvtest::writeFile(dir + QStringLiteral("/.hidden"), "b");
    kvtest::writeFile(dir + QStringLiteral("/sub/keep.png"), "c");
    QDir().mkpath(dir + QStringLiteral("/emptysub"));

    EXPECT_TRUE(FileHelper::deleteFile(dir));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/a.html")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/.hidden")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/emptysub")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/sub/keep.png")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("DEBUG"), dir + QStringLiteral(" exists.")));
}

TEST(FileHelperTest, DeleteOfFileAndOfMissingName)
{
    kvtest::writeFile(work(QStringLiteral("f.txt")), "x");
    EXPECT_TRUE(FileHelper::deleteFile(work(QStringLiteral("f.txt"))));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("f.txt"))));
    EXPECT_FALSE(FileHelper::deleteFile(QStringLiteral("nothing.here")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("DEBUG"), QStringLiteral("nothing.here does not exist.")));
}

TEST(FileHelperTest, ReadFileBytes)
{
    kvtest::writeFile(work(QStringLiteral("empty")), "");
    EXPECT_TRUE(FileHelper::readFileBytes(work(QStringLiteral("empty"))).isEmpty());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("DEBUG"), QStringLiteral("Read 0 and expected to read 0")));

    // Seven and 256 share no factor, so i * 7 cut to a byte runs through all 256 values, eight
    // times over in 2048 bytes. A read that stopped at a zero byte or altered line ends would
    // show.
    QByteArray data(2048, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    kvtest::writeFile(work(QStringLiteral("data.bin")), data);
    EXPECT_EQ(FileHelper::readFileBytes(work(QStringLiteral("data.bin"))), data);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("DEBUG"), QStringLiteral("Read 2048 and expected to read 2048")));

    EXPECT_THROW(FileHelper::readFileBytes(work(QStringLiteral("missing"))), kv::IOException);
    QDir().mkpath(work(QStringLiteral("adir")));
    // A folder exists but can't be read as a file, so it must throw just as a missing name does.
    EXPECT_THROW(FileHelper::readFileBytes(work(QStringLiteral("adir"))), kv::IOException);
}

TEST(FileHelperTest, CreateReplacesContent)
{
    const QString path = work(QStringLiteral("att.txt"));
    FileHelper::create("first version, longer", path);
    // Shows that the first call logs no " exists." line, so the one found at the end comes from
    // the second call.
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral(" exists.")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Problem re-creating file")));
    // Shorter than the first content, so bytes left over from it would show in the comparison.
    FileHelper::create("second", path);
    EXPECT_EQ(kvtest::readFile(path), QByteArray("second"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("DEBUG"), path + QStringLiteral(" exists.")));
}

// deleteFile() empties a folder it is given, so create() must not clear its target that way when
// the name belongs to a folder. The failure reaches the log only: the call returns nothing to
// check.
TEST(FileHelperTest, CreateNeverEmptiesAFolderOfTheSameName)
{
    const QString dir = work(QStringLiteral("clash"));
    kvtest::writeFile(dir + QStringLiteral("/inside.txt"), "keep");
    FileHelper::create("data", dir);
    EXPECT_EQ(kvtest::readFile(dir + QStringLiteral("/inside.txt")), QByteArray("keep"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Problem re-creating file ") + dir));

    // Missing parent folders are not made here, unlike in createDir(); the write fails and is
    // logged.
    FileHelper::create("data", work(QStringLiteral("no/such/folder/file.txt")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Problem re-creating file ") + work(QStringLiteral("no/such"))));
}

TEST(FileHelperTest, Copy)
{
    const QString source = work(QStringLiteral("src.png"));
    const QString destination = work(QStringLiteral("dst.png"));
    kvtest::writeFile(destination, "old");
    // The failing copy runs first, over an existing destination, to show that an unreadable source
    // leaves the old content alone.
    FileHelper::copy(work(QStringLiteral("missing.png")), destination);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to read file ") + work(QStringLiteral("missing.png"))));
    EXPECT_EQ(kvtest::readFile(destination), QByteArray("old"));

    kvtest::writeFile(source, "image bytes");
    FileHelper::copy(source, destination);
    EXPECT_EQ(kvtest::readFile(destination), QByteArray("image bytes"));
}

TEST(FileHelperTest, CreateDirMakesMissingParents)
{
    QDir().mkpath(work(QStringLiteral("one")));
    const QString path = work(QStringLiteral("one/two/three"));
    FileHelper::createDir(path);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), path));
    FileHelper::createDir(path);  // an existing folder is fine
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(FileHelperTest, OpenerChoice)
{
    using Opener = FileHelper::Opener;
    const struct {
        const char* os;
        Opener opener;
    } cases[] = {
        {"Windows 98", Opener::Windows9x}, {"Windows 95", Opener::Windows9x}, {"Windows ME", Opener::Windows9x},
        {"Windows XP", Opener::WindowsNT}, {"Windows 10", Opener::WindowsNT}, {"Windows 2000", Opener::WindowsNT},
        {"Linux", Opener::Desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(FileHelper::chooseOpener(QString::fromLatin1(c.os)), c.opener);
    }
    // Ties the table to the running system: the tests expect a platform where the desktop opener
    // is chosen.
    EXPECT_EQ(FileHelper::chooseOpener(FileHelper::osName()), Opener::Desktop);

    // The leading dash would read as an option if passed on as it is. Made absolute, the argument
    // starts with a slash, and the other special characters stay unquoted inside one list element.
    const QString odd = QStringLiteral("-a b&c^d%e|f;g.txt");
    const QStringList command = FileHelper::openerCommand(Opener::Desktop, odd);
    EXPECT_EQ(command, (QStringList{QStringLiteral("xdg-open"), QDir::currentPath() + u'/' + odd}));
    EXPECT_EQ(FileHelper::openerCommand(Opener::WindowsNT, odd).size(), 2);
    EXPECT_EQ(FileHelper::openerCommand(Opener::Windows9x, odd).size(), 3);
}

TEST(FileHelperTest, RunOpenerEchoesEveryLineOnceWithItsStreamLabel)
{
    // Covers each way a line can end: "\n", "\r\n", a lone "\r", and the end of the output with no
    // line break after "out three". That makes three lines on one stream and two on the other,
    // with no empty line from "\r\n".
    kvtest::writeFile(work(QStringLiteral("child.sh")),
                      "printf 'out one\\nout two\\r\\nout three'\n"
                      "printf 'err one\\rerr two\\n' >&2\n");
    QStringList lines;
    QStringList errors;
    const bool started = FileHelper::runOpener(
        {QStringLiteral("/bin/sh"), work(QStringLiteral("child.sh"))}, [&](const QString& l) { lines.append(l); },
        [&](const QString& l) { errors.append(l); });
    EXPECT_TRUE(started);
    // The two streams arrive in no fixed order relative to each other, so the lines are sorted;
    // "out three" then comes before "out two".
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"ERROR>err one", "ERROR>err two", "OUTPUT>out one", "OUTPUT>out three", "OUTPUT>out two"}));
    // What the child writes to its error stream arrives as labelled lines; the second callback
    // stays unused when the program starts.
    EXPECT_TRUE(errors.isEmpty());
}

TEST(FileHelperTest, RunOpenerReportsAProgramThatCannotStart)
{
    QStringList lines;
    QStringList errors;
    EXPECT_FALSE(FileHelper::runOpener({QStringLiteral("/no/such/opener"), QStringLiteral("x")},
                                       [&](const QString& l) { lines.append(l); }, [&](const QString& l) { errors.append(l); }));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("/no/such/opener")));
    EXPECT_FALSE(errors.isEmpty());
}

namespace {

// A stand-in for the desktop opener on PATH: it records its arguments, waits
// until the test lets it go, then complains about missing files like the real one.
void installFakeOpener()
{
    const QString bin = work(QStringLiteral("bin"));
    // Each call makes its own marker with mktemp and writes the argument count and the first
    // argument into it. The loop holds the child until a file named "go" appears in the current
    // directory, and the ".done" file tells the test that the script has reached its end.
    kvtest::writeFile(bin + QStringLiteral("/xdg-open"),
                      "#!/bin/sh\n"
                      "n=$(mktemp \"$PWD/started.XXXXXX\")\n"
                      "printf '%s\\n' \"$#\" \"$1\" > \"$n\"\n"
                      "while [ ! -f \"$PWD/go\" ]; do sleep 0.05; done\n"
                      "[ -e \"$1\" ] || echo \"xdg-open: file '$1' does not exist\" >&2\n"
                      "touch \"$n.done\"\n");
    // Without the execute right the lookup on PATH would pass this script over.
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Put in front, so this script is found before an installed opener of the same name.
    qputenv("PATH", (bin + u':').toLocal8Bit() + qgetenv("PATH"));
}

QStringList started()
{
    // Six question marks match the six characters mktemp fills in, so the longer ".done" names are
    // not counted as further calls.
    return QDir(kvtest::workDir()).entryList({QStringLiteral("started.??????")}, QDir::Files);
}

}  // namespace

TEST(FileHelperTest, OpenReturnsAtOnceAndStartsOneChildPerCall)
{
    installFakeOpener();
    // A shell given this name unquoted would run the touch commands in it; the two "pwned" checks
    // at the end look for their files.
    const QString odd = QStringLiteral("net a b&c^d%e|f;touch pwned$(touch pwned2).txt");
    kvtest::writeFile(work(odd), "x");

    FileHelper::open(odd);
    FileHelper::open(odd);  // both return while their children still wait for "go"

    QDeadlineTimer deadline(10000);
    while (started().size() < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    const QStringList markers = started();
    ASSERT_EQ(markers.size(), 2);
    // The children can't pass their loop without "go", so both open() calls have returned while
    // their children were still held.
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("go"))));
    for (const QString& m : markers) {
        SCOPED_TRACE(m.toStdString());
        ASSERT_TRUE(waitForFile(work(m)));
        // mktemp creates the marker empty and printf fills it a moment later, so the pause gives
        // the script time to write.
        QThread::msleep(50);
        const QList<QByteArray> recorded = kvtest::readFile(work(m)).split('\n');
        // Stops the test before the indexing below if the marker has no second line.
        ASSERT_GE(recorded.size(), 2);
        EXPECT_EQ(recorded[0], QByteArray("1"));  // the path arrives as one argument
        EXPECT_EQ(QString::fromLocal8Bit(recorded[1]), work(odd));
    }
    kvtest::writeFile(work(QStringLiteral("go")), "");
    for (const QString& m : markers)
        EXPECT_TRUE(waitForFile(work(m + QStringLiteral(".done"))));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("pwned2"))));
    QThread::msleep(200);  // let the workers drain before the process ends
}

TEST(FileHelperTest, OpenOfAMissingFileEchoesTheOpenersComplaint)
{
    installFakeOpener();
    // Written beforehand, so the script doesn't wait and goes straight to its complaint.
    kvtest::writeFile(work(QStringLiteral("go")), "");
    // Capture starts before open() because the echo comes from a worker at a time the test doesn't
    // control.
    testing::internal::CaptureStdout();
    FileHelper::open(QStringLiteral("no such file.pxm"));
    QDeadlineTimer deadline(10000);
    while (started().isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_EQ(started().size(), 1);
    EXPECT_TRUE(waitForFile(work(started().first() + QStringLiteral(".done"))));
    QThread::msleep(500);  // the worker echoes after the child ends
    const std::string out = testing::internal::GetCapturedStdout();
    // The relative name given to open() must appear as an absolute path, behind the label for the
    // error stream.
    EXPECT_NE(out.find("ERROR>xdg-open: file '" + work(QStringLiteral("no such file.pxm")).toStdString() + "' does not exist\n"),
              std::string::npos)
        << out;
}

// A device that takes a few bytes per write until it is full, as a filling disk does.
class FillingDevice : public QIODevice {
public:
    // Opens itself, since QIODevice refuses writes on a device that is not open.
    FillingDevice(qint64 room, qint64 perWrite) : room_(room), perWrite_(perWrite) { open(QIODevice::WriteOnly); }
    QByteArray taken;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // Takes the smallest of what is offered, the limit per write and the room left. With room
        // 700, limit 300 and 600 bytes taken, an offer of 400 gives min(400, 300, 100) = 100.
        const qint64 n = std::min({size, perWrite_, room_ - static_cast<qint64>(taken.size())});
        if (n <= 0) {
            // The cause is set before the -1, so the caller can still read it from errorString()
            // after the refusal.
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken.append(data, n);
        return n;
    }

private:
    qint64 room_;
    qint64 perWrite_;
};

TEST(FileHelperTest, WriteAllWritesOnAfterAPartialWriteAndKeepsTheCauseOfARefusal)
{
    const QByteArray data(1000, 'x');
    // 1000 bytes at no more than 300 a time need four writes: 300, 300, 300 and 100. Stopping
    // after the first would leave 700 unwritten.
    FillingDevice roomy(5000, 300);
    EXPECT_TRUE(FileHelper::writeAll(roomy, data));
    EXPECT_EQ(roomy.taken, data);
    FillingDevice full(700, 300);
    EXPECT_FALSE(FileHelper::writeAll(full, data));
    // The device took 300, 300 and 100 before it refused, so writeAll() must go on after partial
    // writes and report false only then.
    EXPECT_EQ(full.taken.size(), 700);
    EXPECT_EQ(full.errorString(), QStringLiteral("No space left on device"));
}
