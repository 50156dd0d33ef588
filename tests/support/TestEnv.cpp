/*
 * Prepares the process in two steps around the application object, and offers file helpers and a
 * temporary file-size limit. The folder paths stay empty until runTestsInFreshFolders sets them,
 * and the folders exist only while it runs.
 */
#include "support/TestEnv.h"

#include "support/LogCapture.h"
#include "util/ThreadOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <clocale>

namespace kvtest {

namespace {
QString& work()
{
    static QString w;
    return w;
}
QString& home()
{
    static QString h;
    return h;
}
}  // namespace

void startTestProcess(int& argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    // On Unix, QCoreApplication sets the locale again from the environment, so LANG is set besides
    // the current locale.
    qputenv("LANG", "C.UTF-8");
    // GoogleTest removes the flags it recognises from argv and lowers argc, hence the reference
    // parameter.
    testing::InitGoogleTest(&argc, argv);
    // A call into the model from a thread that does not own it fails the test.
    kv::ThreadOwner::setChecksEnabled(true);
}

int runTestsInFreshFolders()
{
    // This local object deletes the whole tree when the function returns, after the tests have
    // run.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kvtest-XXXXXX"));
    if (!root.isValid())
        return 2;
    work() = root.path() + QStringLiteral("/work");
    home() = root.path() + QStringLiteral("/home");
    QDir().mkpath(work());
    QDir().mkpath(home());
    qputenv("HOME", home().toLocal8Bit());
    QDir::setCurrent(work());

    LogCapture::installGlobal();
    return RUN_ALL_TESTS();
}

QString workDir() { return work(); }
QString homeDir() { return home(); }

QString sourcePath(const QString& relative)
{
    return QStringLiteral(KV_SOURCE_DIR) + QLatin1Char('/') + relative;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kvtest

namespace kvtest {

FileSizeLimit::FileSizeLimit(long long bytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    before_ = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays as it was, which is what lets the
    // destructor raise the soft one again.
    limit.rlim_cur = rlim_t(bytes);
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    // When the constructor changed nothing there is nothing to restore. Otherwise the limits are
    // read afresh, so the current hard limit is written back unchanged.
    if (!set_ || getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    limit.rlim_cur = rlim_t(before_);
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace kvtest
