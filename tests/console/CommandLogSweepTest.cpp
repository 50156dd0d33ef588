#include "modes/ModeFactory.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/device/Password.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "parser/BaseParser.h"
#include "parser/PlexavianParser.h"
#include "parser/router/RouterModeParser.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace kv;

using Make = std::function<std::unique_ptr<Node>()>;

template <class D>
Make make()
{
    return [] { return std::unique_ptr<Node>(std::make_unique<D>()); };
}

// The device kinds whose consoles run a mode, by the mode's type code.
QList<Make> devicesOf(int code)
{
    if (code == 302)
        return {make<Host>()};
    if (code < 200 || code / 1000 == 11 || code / 1000 == 12)
        return {make<Router2600>(), make<Router3200>()};
    if (code < 300)
        return {make<Switch1900>()};
    if (code / 1000 == 2 || code == 21024)
        return {make<Switch2950>()};
    if (code / 1000 == 3 || code == 31024)
        return {make<Switch3550>()};
    return {make<Switch4000>()};
}

// Every command key of the grammar as a typed line: its keywords as they
// stand, a value in place of every word the key names by its kind.
QStringList typedKeys(const BaseParser& parser)
{
    QStringList lines;
    for (const QString& key : parser.parserMap().keys()) {
        if (!key.startsWith(QLatin1String("CMD")))
            continue;
        QStringList words = key.mid(3).split(u':', Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            if (!parser.argumentList().findMatch(words.at(i), i + 1))
                words[i] = QStringLiteral("7");
        }
        lines << words.join(u' ');
    }
    return lines;
}

// The lines a careless or hostile user may type holding a secret, built from
// one command key: a secret keyword and a secret after the command, in its
// plain and "no" forms, the device's own secret after it or alone, and the
// key with each value after a secret keyword of its own typed as the secret.
QStringList secretLines(const QString& command)
{
    QStringList lines;
    for (const QString& form : {command, QStringLiteral("no ") + command}) {
        for (const char* keyword : {"password", "secret", "key", "key-string"})
            lines << form + u' ' + QLatin1String(keyword) + QStringLiteral(" Fern1");
        lines << form + QStringLiteral(" Held1");
    }
    QStringList words = command.split(u' ');
    bool after = false;
    for (QString& word : words) {
        if (after && word == QLatin1String("7"))
            word = QStringLiteral("Fern1");
        after = after || BaseParser::namesSecret(word);
    }
    if (after)
        lines << words.join(u' ') << QStringLiteral("no ") + words.join(u' ');
    return lines;
}

// Every command key of every mode of the edition, at every device kind that
// runs the mode, typed with secrets as above: the command log's form of the line
// (the mode's grammar and the device's own secrets) holds none of them. The
// edition's grammar is chosen once per process, as ctest runs each test.
void sweep(const char* edition)
{
    SystemProperties::set(QStringLiteral("kv.product"), QString::fromLatin1(edition));
    if (!PlexavianParser::ARG_PATH().contains(QLatin1String(edition)))
        GTEST_SKIP() << "this process reads the other edition's grammars; run the test alone";
    RouterModeParser::registerGrammarResources();
    int swept = 0;
    QStringList leaks;
    for (const int code : ModeFactory::codes()) {
        const std::unique_ptr<Parser> made = ModeFactory::makeParser(code);
        auto* parser = dynamic_cast<BaseParser*>(made.get());
        ASSERT_NE(parser, nullptr) << code;
        const QStringList commands = typedKeys(*parser);
        for (const Make& makeDevice : devicesOf(code)) {
            const std::unique_ptr<Node> device = makeDevice();
            device->getRunningConfig()->putPassword(QString(Node::ENABLE_PASSWORD), Password(QStringLiteral("Held1")));
            const QStringList held = device->heldSecrets();
            for (const QString& line : QStringList{QStringLiteral("Held1")} + commands) {
                for (const QString& typed : line == QLatin1String("Held1") ? QStringList{line} : secretLines(line)) {
                    ++swept;
                    const QString logged = Parser::maskForLog(parser, typed, held);
                    if (logged.contains(QLatin1String("Fern1")) || logged.contains(QLatin1String("Held1")))
                        leaks << device->getName() + QStringLiteral(" (") + QString::number(code) + QStringLiteral("): ")
                                + logged;
                }
            }
        }
    }
    testing::Test::RecordProperty("lines_swept", swept);
    testing::Test::RecordProperty("lines_leaking", static_cast<int>(leaks.size()));
    std::printf("command log sweep, %s: %d lines, %d leaking\n", edition, swept, static_cast<int>(leaks.size()));
    EXPECT_GT(swept, 20000);
    EXPECT_EQ(leaks.mid(0, 40).join(u'\n').toStdString(), "") << leaks.size() << " lines leak";
}

TEST(CommandLogSweepTest, NoLineBuiltFromTheFirstEditionsGrammarsLogsASecret) { sweep("brevo"); }

TEST(CommandLogSweepTest, NoLineBuiltFromTheSecondEditionsGrammarsLogsASecret) { sweep("altum"); }

}  // namespace
