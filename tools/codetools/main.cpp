/*
 * Sets up the locale and logging, drops the program name and returns the exit code of
 * CodeTools::main.
 */
#include "CodeTools.h"

#include "util/Logging.h"

#include <QCoreApplication>
#include <QStringList>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    kv::logging::configure();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return kv::CodeTools::main(arguments);
}
