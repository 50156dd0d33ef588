// Shared main of every test binary: a Qt core application (for timers and
// resources), a UTF-8 locale, logging into a capture, and a private working
// directory and home folder for this process.
#include "support/TestEnv.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kvtest::startTestProcess(argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QCoreApplication app(argc, argv);
    return kvtest::runTestsInFreshFolders();
}
