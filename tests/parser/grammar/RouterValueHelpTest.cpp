/*
 * Checks what the router grammars answer to a question mark, in two ways. The first test builds
 * parsers of one edition and compares their full help text, line breaks included, with a table.
 * The second builds no parser: it reads the map and argument list files of both editions and looks
 * for keys that end in a value but lack a question-mark key. A key is a command's words joined by
 * colons; with a ? at its end it answers a ? typed straight after the last word.
 */
#include "parser/testkit/GrammarFiles.h"
#include "GrammarTestSupport.h"

#include "parser/ArgumentList.h"
#include "parser/ParserConstants.h"
#include "parser/ParserMap.h"
#include "parser/router/Router2600ConfigParser.h"
#include "parser/router/RouterExecParsers.h"
#include "parser/router/RouterInterfaceParsers.h"
#include "parser/router/RouterModeParser.h"
#include "parser/router/RouterRoutingParsers.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <memory>

using namespace kvtest;

namespace {

// Puts one line separator on each side of the text. Rows whose answer ends in two separators pass
// the extra one inside the argument, as the row for e? does and the row for sh? does not.
QString framed(const QString& text)
{
    const QString& ls = kv::ParserConstants::LS();
    return ls + text + ls;
}

}  // namespace

// What "?" answers in the shipped grammars where the engine's fixture grammar
// pins the form: a keyword's echo, the map's own texts, and the "?" typed
// straight after a value, which only the value's own "?" key answers.
TEST(RouterValueHelp, QuestionMarksAnswerAsTheEngineDoesOnItsFixture)
{
    useEdition("altum");
    kv::Router2600UserParser user;
    kv::Router2600PrivilegedParser privileged;
    kv::Router2600ConfigParser config;
    kv::Router2600InterfaceF0Parser fastEthernet;
    kv::Router2600InterfaceS0Parser serial;
    kv::Router2600RouterOSPFParser ospf;
    const QString& ls = kv::ParserConstants::LS();
    const QString noSession = framed(QStringLiteral("  <0-0>  The number of an active network connection") + ls);
    // Holds the parser by reference, so that rows of different modes share one table while the
    // parsers stay in the test body.
    struct Row {
        kv::Parser& parser;
        const char* line;  // the words before the "?" key
        QString help;
    } rows[] = {
        {user, "e?", framed(QStringLiteral("enable  exit") + ls)},
        {user, "sh?", framed(QStringLiteral("show"))},
        {user, "show ip rout?", framed(QStringLiteral("route"))},
        {user, "telnet host2?", framed(QStringLiteral("WORD") + ls)},
        {privileged, "show ip rout?", framed(QStringLiteral("route"))},
        {privileged, "sh?", framed(QStringLiteral("show"))},
        {user, "disconnect", noSession},
        {privileged, "disconnect", noSession},
        {config, "router eigrp 100?", QStringLiteral("\n<1-65535>") + ls},
        {config, "router ospf 1?", QStringLiteral("\n<1-65535>") + ls},
        {config, "cdp timer 10?", QStringLiteral("\n<5-254>") + ls},
        {config, "ip route 10.0.0.0?", QStringLiteral("\nA.B.C.D") + ls},
        {config, "ip route 10.0.0.0 255.0.0.0 lo0?", QStringLiteral("\n<0-2147483647>") + ls},
        // A sub-interface word reaches its key through the engine's own step, which
        // ends the text with one more line break.
        {config, "interface fastethernet0/0.",
         QStringLiteral("\n  <0-4294967295>  FastEthernet interface number") + ls + u'\n'},
        {config, "interface f0/0.?", QStringLiteral("\n<0-4294967295>") + ls + u'\n'},
        {config, "interface s0/1.?", QStringLiteral("\n<0-4294967295>") + ls + u'\n'},
        {config, "interface s0/1.7 point?", QStringLiteral("\npoint-to-point") + ls + u'\n'},
        {fastEthernet, "ip address 10.1.1.1?", QStringLiteral("\nA.B.C.D") + ls},
        {serial, "clock rate 64000?", QStringLiteral("\n<300-4000000>") + ls},
        {ospf, "network 10.0.0.0 0.0.0.255 area 0?", QStringLiteral("\n<0-4294967295>") + ls},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The whole answer must match, not just a part of it. With both sides as std::string, a
        // failure prints them as text.
        EXPECT_EQ(help(row.parser, QString::fromLatin1(row.line)).toStdString(), row.help.toStdString());
    }
}

// Every shipped router map: a key that ends in a value has its "?" key, and no free
// word is described by the placeholder text alone.
TEST(RouterValueHelp, EveryValueHasItsQuestionMarkKey)
{
    // No parser is built in this test, so the grammar files are registered here before they are
    // listed and read.
    kv::RouterModeParser::registerGrammarResources();
    for (const char* edition : {"brevo", "altum"}) {
        const QString root = QStringLiteral("/com/plexavian/parser/") + QString::fromLatin1(edition);
        for (const QString& map : mapFiles(QString::fromLatin1(edition))) {
            if (!map.startsWith(QStringLiteral("Router2600")))
                continue;
            SCOPED_TRACE(std::string(edition) + " " + map.toStdString());
            QString argList = map;
            argList.replace(QStringLiteral("Map.txt"), QStringLiteral("ArgList.txt"));
            // The replacement turns Router2600RouterIGRPMap.txt into
            // Router2600RouterIGRPArgList.txt, but that map goes with the shared
            // Router2600RouterArgList.txt, so this one name is swapped.
            if (argList == QStringLiteral("Router2600RouterIGRPArgList.txt"))
                argList = QStringLiteral("Router2600RouterArgList.txt");
            QSet<QString> keywords;
            for (const kv::Argument& argument : kv::ArgumentList(root + QStringLiteral("/arglist/") + argList))
                keywords.insert(argument.getKey());
            // Without keywords the last word of a key would count as a value whatever it is, and
            // the checks below would mean nothing, so the test stops.
            ASSERT_FALSE(keywords.isEmpty());
            const kv::ParserMap parserMap(root + QStringLiteral("/map/") + map);
            const GrammarCounts counts = countGrammar(QString::fromLatin1(edition), QString(), map);
            // Collects the gaps of one map, so that a single failure names them together.
            QStringList missing;
            for (const QString& key : counts.keyList) {
                EXPECT_FALSE(parserMap.get(key).contains(QStringLiteral("LINE  Text"))) << key.toStdString();
                const QStringList words = key.split(u':');
                // Leaves out keys that need no partner: those already ending in ?, single words,
                // keys whose last word is a keyword, and keys whose text starts with the ambiguity
                // marker. For what remains, say a:b with b not a keyword, the map must also hold
                // a:b?.
                if (key.endsWith(u'?') || words.size() < 2 || keywords.contains(words.last())
                    || parserMap.get(key).startsWith(kv::ParserConstants::AMBIGUOUS))
                    continue;
                if (!parserMap.containsKey(key + u'?'))
                    missing << key;
            }
            EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
        }
    }
}
