#pragma once

#include <QString>

namespace kvtest {

// The two halves of every test binary's main, around the application it makes:
// first a UTF-8 locale, GoogleTest's flags and the model's thread checks; then
// the run, in a fresh working directory and home folder with logging captured
// (2 when those folders cannot be made).
void startTestProcess(int& argc, char** argv);
int runTestsInFreshFolders();

// Each test process runs in a fresh working directory with a fresh home folder,
// so bundle override files and logs never leak between tests (ctest runs them in parallel).
QString workDir();
QString homeDir();

// Path of a file in the source tree, e.g. sourcePath("tests/util/data/x").
QString sourcePath(const QString& relative);

// Writes `bytes` to `path`, creating parent folders.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace kvtest

namespace kvtest {

// Lowers the process's file-size limit (RLIMIT_FSIZE) for its lifetime, as a
// disk with `bytes` of room would stop a file; an unprivileged process may raise
// its own limit back, so no root is needed. SIGXFSZ is left as it is: the
// writers under test must survive it themselves.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long before_ = 0;
    bool set_ = false;
};

}  // namespace kvtest
