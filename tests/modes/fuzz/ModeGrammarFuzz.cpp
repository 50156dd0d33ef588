// Feeds word lines to the shipped parser of every mode of one edition (the
// edition is fixed per process, so each edition is its own target): the first
// byte picks the mode, the second the question (syntax, help, completion).
// Every answer must be a class name, a help text, a completion or one of the
// typed parser errors.
#include "modes/Mode.h"
#include "modes/ModeFactory.h"
#include "network/device/Host.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "parser/Parser.h"
#include "parser/ParserException.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <log4cxx/logger.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#ifndef KV_FUZZ_EDITION
#define KV_FUZZ_EDITION "brevo"
#endif

namespace {

// Every mode type code, with the device family whose help it may consult.
enum class Family { Router, Switch1900, Switch2950, Switch3550, Switch4000, Host };
struct ModeRow {
    int code;
    Family family;
};

const std::vector<ModeRow>& modes()
{
    static const std::vector<ModeRow> rows{
        {102, Family::Router},        {104, Family::Router},        {108, Family::Router},
        {116, Family::Router},        {132, Family::Router},        {164, Family::Router},
        {228, Family::Router},        {1128, Family::Router},       {1256, Family::Router},
        {1512, Family::Router},       {11024, Family::Router},      {11048, Family::Router},
        {11096, Family::Router},      {11192, Family::Router},      {11384, Family::Router},
        {11768, Family::Router},      {12002, Family::Router},      {12004, Family::Router},
        {12008, Family::Router},      {202, Family::Switch1900},    {204, Family::Switch1900},
        {208, Family::Switch1900},    {216, Family::Switch1900},    {232, Family::Switch1900},
        {2202, Family::Switch2950},   {2204, Family::Switch2950},   {2208, Family::Switch2950},
        {2216, Family::Switch2950},   {2232, Family::Switch2950},   {2264, Family::Switch2950},
        {2512, Family::Switch2950},   {21024, Family::Switch2950},  {3202, Family::Switch3550},
        {3204, Family::Switch3550},   {3208, Family::Switch3550},   {3216, Family::Switch3550},
        {3232, Family::Switch3550},   {3264, Family::Switch3550},   {3512, Family::Switch3550},
        {31024, Family::Switch3550},  {4202, Family::Switch4000},   {4204, Family::Switch4000},
        {4208, Family::Switch4000},   {4216, Family::Switch4000},   {4232, Family::Switch4000},
        {4264, Family::Switch4000},   {4512, Family::Switch4000},   {302, Family::Host},
    };
    return rows;
}

struct World {
    std::unique_ptr<kv::Node> devices[6];
    std::vector<kv::Parser*> parsers;

    World()
    {
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        kv::SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
        kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral(KV_FUZZ_EDITION));
        kv::SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
        devices[0] = std::make_unique<kv::Router2600>();
        devices[1] = std::make_unique<kv::Switch1900>();
        devices[2] = std::make_unique<kv::Switch2950>();
        devices[3] = std::make_unique<kv::Switch3550>();
        devices[4] = std::make_unique<kv::Switch4000>();
        devices[5] = std::make_unique<kv::Host>();
        for (const ModeRow& row : modes()) {
            kv::Mode* mode = kv::ModeFactory::getInstance().getMode(row.code);
            if (!mode || !mode->getParser())
                std::abort();  // every code has its mode and parser
            parsers.push_back(mode->getParser());
        }
    }
};

World& world()
{
    // Resources and timers want a core application; both live for the process.
    static int argc = 1;
    static char name[] = "kv_mode_grammar_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static World* instance = (static_cast<void>(app), new World);
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    World& w = world();
    const std::size_t index = data[0] % modes().size();
    kv::Parser* parser = w.parsers[index];
    const kv::Node* device = w.devices[static_cast<int>(modes()[index].family)].get();
    const int operation = data[1] % 3;
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
    QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    const QStringList typed = words;
    try {
        switch (operation) {
        case 0: parser->parseSyntax(words); break;
        case 1: parser->parseHelp(words, device); break;
        default: parser->parseCommandComplete(words); break;
        }
    } catch (const kv::InvalidInputException& e) {
        if (e.getIndexOfError() < 0)
            std::abort();
    } catch (const kv::ParserException&) {
        // Incomplete, ambiguous and unrecognized commands: the console prints each.
    } catch (...) {
        // Anything else reaches the console as an unexpected failure.
        std::abort();
    }
    return 0;
}
