// kvscenario [--edition brevo|altum] SCENARIO: prints the console screen text
// that the scenario produces. kvscenario --help lists the directives.
#include "ScenarioRunner.h"
#include "assessment/AssessmentFileFormat.h"
#include "util/Logging.h"
#include "util/Random.h"
#include "util/SystemProperties.h"
#include "util/ThreadOwner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <clocale>
#include <cstdio>

namespace {

// The program's own logging, files only: standard output carries the screen.
bool configureLogging()
{
    QFile builtIn(QString::fromLatin1(kv::logging::kConfigResource));
    if (!builtIn.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromLatin1(builtIn.readAll()) + QStringLiteral("\nlog4j.rootLogger=INFO, R\n");
    return kv::logging::configure(text);
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // A call into the model from a thread that does not own it ends the run.
    kv::ThreadOwner::setChecksEnabled(true);
    QCoreApplication app(argc, argv);
    // @save and @load keep a network's assessment templates.
    kv::installAssessmentFileFormat();
    QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << kv::scenario::ScenarioRunner::usage();
        return 0;
    }
    QString edition = QStringLiteral("brevo");
    if (args.size() >= 2 && args.first() == QLatin1String("--edition")) {
        edition = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1 || (edition != QLatin1String("brevo") && edition != QLatin1String("altum"))) {
        std::fputs("usage: kvscenario [--edition brevo|altum] SCENARIO   (kvscenario --help for more)\n", stderr);
        return 2;
    }
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kvscenario: cannot read %s\n", qPrintable(args.first()));
        return 2;
    }
    QStringList body = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final line break ends the last line; it is no empty line of its own.
    if (!body.isEmpty() && body.last().isEmpty())
        body.removeLast();

    using kv::SystemProperties;
    SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    SystemProperties::set(QStringLiteral("kv.product"), edition);
    SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    if (!configureLogging())
        std::fputs("kvscenario: logging could not be configured; nothing is logged\n", stderr);

    // Every run of a scenario draws the same addresses: a fixed seed. (The
    // runner pins the clock to simulated time from a fixed moment.)
    kv::SeededRandom random(1);
    kv::RandomSource::setInstance(&random);
    QString error;
    // The screens are written once the runner is done, and before it goes: its
    // monitor reports are spooled in files it holds.
    int status = 0;
    {
        kv::scenario::ScenarioRunner runner;
        try {
            runner.run(body);
        } catch (const kv::scenario::ScenarioError& e) {
            error = QString::fromUtf8(e.what());
        }
        for (const QString& note : runner.notes())
            std::fprintf(stderr, "kvscenario: %s\n", qPrintable(note));
        if (!error.isNull()) {
            std::fprintf(stderr, "kvscenario: %s\n", qPrintable(error));
            status = 1;
        } else {
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly) || !runner.writeScreens(out) || !out.flush()) {
                std::fputs("kvscenario: cannot write the screens\n", stderr);
                status = 1;
            }
        }
    }
    kv::RandomSource::setInstance(nullptr);
    return status;
}
