// kvscenario [--edition brevo|altum] SCENARIO: prints the console screen text
// that the scenario produces.
#include "ScenarioRunner.h"
#include "util/Random.h"
#include "util/SystemProperties.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <log4cxx/logger.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString edition = QStringLiteral("brevo");
    if (args.size() >= 2 && args.first() == QLatin1String("--edition")) {
        edition = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1 || (edition != QLatin1String("brevo") && edition != QLatin1String("altum"))) {
        std::fputs("usage: kvscenario [--edition brevo|altum] SCENARIO\n", stderr);
        return 2;
    }
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kvscenario: cannot read %s\n", qPrintable(args.first()));
        return 2;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    using kv::SystemProperties;
    SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    SystemProperties::set(QStringLiteral("kv.product"), edition);
    SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
    // Every run of a scenario draws the same addresses: a fixed seed. (The
    // runner pins the clock to simulated time from a fixed moment.)
    kv::SeededRandom random(1);
    kv::RandomSource::setInstance(&random);

    QStringList body = lines;
    // A final line break ends the last line; it is no empty line of its own.
    if (!body.isEmpty() && body.last().isEmpty())
        body.removeLast();
    try {
        kv::scenario::ScenarioRunner runner;
        runner.run(body);
        QTextStream(stdout) << runner.screens();
    } catch (const kv::scenario::ScenarioError& e) {
        std::fprintf(stderr, "kvscenario: %s\n", e.what());
        kv::RandomSource::setInstance(nullptr);
        return 1;
    }
    kv::RandomSource::setInstance(nullptr);
    return 0;
}
