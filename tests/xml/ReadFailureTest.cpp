/*
 * Tests that spoil a valid network file, or the models behind it, and check the words with which
 * reading or saving refuses it. Many take the text of a small network, replace one piece and
 * compare the message from kvtest::readFailure() with the expected one; others go through
 * NetworkFile with real files in the work directory. The fixture keeps the network being built,
 * and each test gets a new fixture. Several tests also read the untouched text, to show that the
 * change alone caused the refusal. The later tests cover saves that fail and hand-written forms
 * that still open.
 */
#include "xml/NetworkDocumentParser.h"
#include "xml/XmlTestKit.h"

#include "network/addr/Address.h"
#include "network/port/LoopbackInterface.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace kv;

namespace {

class ReadFailureTest : public kvtest::NetworkFileTest {
protected:
    // A valid file of one router and one host with a cable, to be spoiled.
    QByteArray sample()
    {
        // Each call adds two more devices to the fixture's network, so a test calls it once and
        // edits copies of the text. Ids count per type: the router and the host are both A, which
        // is why the messages below name the type as well.
        auto& r = add(std::make_unique<Router2600>());
        auto& h = add(std::make_unique<Host>());
        kvtest::cable(r, "F0/0", h, "E0/0");
        return kvtest::toBytes(network);
    }
};

const char* const kHead = "<?xml version=\"1.0\"?>\n";
const char* const kRoot =
    "<network xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"kv5.xsd\" "
    "networkName=\"n\">";

TEST_F(ReadFailureTest, HostileAndMalformedTextIsRefusedWithItsReason)
{
    // replace() changes a QByteArray in place, so the cases that edit this text take a copy first.
    // A pattern that is not found leaves the text whole; it then reads, the message is "no
    // failure" and the case fails, so a pattern that no longer fits the writer's output does not
    // go unnoticed.
    const QByteArray valid = sample();
    struct Case {
        const char* name;
        QByteArray text;
        const char* reason;
    };
    // Each entity repeats the one before it ten times: 10 letters for a, 100 for b, 1,000 for c
    // and 10,000 for d. The refusal has to name the DOCTYPE itself, not the size it would grow to.
    const QByteArray laughs = QByteArray(kHead)
        + "<!DOCTYPE network [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        + kRoot + "&d;</network>";
    QByteArray deep = QByteArray(kHead) + kRoot;
    for (int i = 0; i < 200; ++i)
        deep += "<devices>";
    // The router's hostname setting, written in its place as another setting.
    const auto hostnameParmAs = [&](const QByteArray& parm) {
        return QByteArray(valid).replace("<parm name=\"HOSTNAME\" type=\"string\">Router</parm>", parm);
    };
    // The password cases fix the order of the checks: Hs0001Zv:abc:maybe has a bad level and a bad
    // flag and is refused for its form, while Hs0001Zv:abc:false has the same level and is refused
    // for that. The level of twenty nines does not fit in 64 bits and must get the same answer as
    // 16. The bytes e2 80 ae are U+202E and e2 80 8b are U+200B; the literal with the first is
    // split before "1" because the hex escape would otherwise take in the digit.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"not XML", "just some text", "line 1"},
        {"cut short", valid.left(valid.size() / 2), "line "},
        {"entity expansion", laughs, "DOCTYPE is not allowed"},
        {"external entity",
         QByteArray(kHead) + "<!DOCTYPE network [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + kRoot + "&x;</network>",
         "DOCTYPE is not allowed"},
        {"no schema named", QByteArray(kHead) + "<network networkName=\"n\"/>", "names no schema"},
        {"other schema", QByteArray(valid).replace("\"kv5.xsd\"", "\"mine.xsd\""), "unknown schema \"mine.xsd\""},
        // Validated against the first edition's schema, which requires the root's userId.
        {"version 4", QByteArray(valid).replace("\"kv5.xsd\"", "\"brevo4_0.xsd\""), "missing required attribute 'userId'"},
        {"not a schema boolean", QByteArray(valid).replace("networkName=\"lab\"", "networkName=\"lab\" sxEnabled=\"TRUE\""),
         "line 2"},
        {"extra application child", QByteArray(valid).replace("<build>", "<extra/><build>"), "line "},
        {"nested too deeply", deep, "line "},
        // Named as the window names it, though its id comes after its ports in the file.
        {"port the device lacks",
         QByteArray(valid).replace("<serial type=\"S0/1\"", "<serial type=\"S0/7\""),
         "the device 2600 Router A has no port \"S0/7\""},
        {"port of another kind",
         QByteArray(valid).replace("<serial type=\"S0/1\"", "<serial type=\"F0/1\""), "is not a serial port"},
        {"cable to a missing device",
         QByteArray(valid).replace("id=\"A\" type=\"Host\" interface", "id=\"Q\" type=\"Host\" interface"),
         "Host Q, which the file does not hold"},
        {"password without level and flag",
         hostnameParmAs("<parm name=\"HOSTNAME\" type=\"password\">Router</parm>"),
         "not of the form text:level:flag"},
        // Refused as the version-4 readers refuse them: no text, or a flag that is neither true nor false.
        {"password of colons only",
         hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">::::</parm>"),
         "the password setting ENABLE_SECRET of 2600 Router A is not of the form text:level:flag"},
        {"password with an unknown flag",
         hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Hs0001Zv:abc:maybe</parm>"),
         "the password setting ENABLE_SECRET of 2600 Router A is not of the form text:level:flag"},
        {"password without text",
         hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\"> :5:true</parm>"),
         "the password setting ENABLE_SECRET of 2600 Router A is not of the form text:level:flag"},
        {"password with a level no command takes",
         hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Hs0001Zv:abc:false</parm>"),
         "the password setting ENABLE_SECRET of 2600 Router A holds a level that is neither empty nor a number from 0 "
         "to 15"},
        {"password with a negative level", hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Tulip88:-1:false</parm>"),
         "holds a level that is neither empty nor a number from 0 to 15"},
        {"password with level 16", hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Tulip88:16:false</parm>"),
         "holds a level that is neither empty nor a number from 0 to 15"},
        {"password with a huge level",
         hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Tulip88:99999999999999999999:false</parm>"),
         "holds a level that is neither empty nor a number from 0 to 15"},
        {"password with two levels", hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Tulip88:1 5:false</parm>"),
         "holds a level that is neither empty nor a number from 0 to 15"},
        {"password with the level null", hostnameParmAs("<parm name=\"ENABLE_SECRET\" type=\"password\">Tulip88:null:false</parm>"),
         "holds a level that is neither empty nor a number from 0 to 15"},
        {"host name with a direction override",
         hostnameParmAs("<parm name=\"HOSTNAME\" type=\"string\">Gate\xe2\x80\xae" "1</parm>"),
         "the setting HOSTNAME of 2600 Router A holds a control, direction or zero-width character, which no host "
         "name may hold"},
        {"host name with a zero-width space",
         hostnameParmAs("<parm name=\"HOSTNAME\" type=\"string\">Ga\xe2\x80\x8bte</parm>"),
         "the setting HOSTNAME of 2600 Router A holds a control, direction or zero-width character"},
        {"number out of range", QByteArray(valid).replace("<hostCounter>1<", "<hostCounter>99999999999<"), "line "},
        {"setting in another form than its device keeps",
         hostnameParmAs("<parm name=\"HOSTNAME\" type=\"password\">Gate::false</parm>"),
         "the setting HOSTNAME of 2600 Router A is a password, where the device keeps a text"},
        {"flag kept as text",
         QByteArray(valid).replace("<parm name=\"IS_CLASSLESS\" type=\"boolean\">true</parm>",
                                   "<parm name=\"IS_CLASSLESS\" type=\"string\">true</parm>"),
         "the setting IS_CLASSLESS of 2600 Router A is a text, where the device keeps a flag"},
    };
    for (const Case& c : cases) {
        const QString reason = kvtest::readFailure(c.text);
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << c.name << ": " << reason.toStdString();
    }
    // The untouched sample reads, and so do the password entries the writer makes:
    // a text that holds ":", no level, blanks around the parts.
    EXPECT_EQ(kvtest::readFailure(valid), QStringLiteral("no failure"));
    // A host name of any length is cut as the hostname command cuts it.
    {
        // 1 << 20 is 1,048,576 letters, of which 22 are to be left. This text goes through a real
        // file and NetworkFile::load(), because the loaded model is looked at and not just the
        // message.
        const QByteArray text = hostnameParmAs(
            "<parm name=\"HOSTNAME\" type=\"string\">" + QByteArray(1 << 20, 'g') + "</parm>");
        const QString file = kvtest::workDir() + QStringLiteral("/long-name.pxm");
        kvtest::writeFile(file, text);
        const auto back = NetworkFile::load(file);
        const Node* router = back->getNode(QStringLiteral("2600 Router"), QStringLiteral("A"));
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(router->getRunningConfig()->getString(QString(Node::HOSTNAME)),
                  std::optional<QString>(QString(22, u'g')));
    }
    // Level and flag are the parts after the last two colons: Orc:hid::false has the text Orc:hid,
    // no level and the flag false. Split from the left, it would have the level hid and be
    // refused. Blanks around the parts and capitals in the flag are accepted.
    for (const char* entry : {"Orc:hid::false", " Orchid : 15 : TRUE ", "Orchid:5:true", "Tulip88::false", "Tulip88:0:false"}) {
        const QByteArray text = QByteArray(valid).replace(
            "<parm name=\"HOSTNAME\" type=\"string\">Router</parm>",
            QByteArray("<parm name=\"ENABLE_SECRET\" type=\"password\">") + entry + "</parm>");
        EXPECT_EQ(kvtest::readFailure(text), QStringLiteral("no failure")) << entry;
    }
}

// A byte that is no UTF-8 is placed where it stands, whichever line that is;
// characters of several bytes before it count as one column each.
TEST_F(ReadFailureTest, TextThatIsNoUtf8IsPlacedWhereItStands)
{
    const QByteArray valid = sample();
    const QByteArray build = "<build>NO BUILD SUPPLIED</build>";
    // If the element were missing, indexOf() would give -1 and the positions worked out below
    // would mean nothing.
    ASSERT_TRUE(valid.contains(build));
    const int line = static_cast<int>(valid.left(valid.indexOf(build)).count('\n')) + 1;
    // Columns count from 1: with a line break at offset 100 and the element at 107, the column is
    // 107 - 100 = 7. This counts bytes, which equals columns as long as plain ASCII stands before
    // the element on its line.
    const int column = static_cast<int>(valid.indexOf(build) - valid.lastIndexOf('\n', valid.indexOf(build)));
    // Three of the rows have the shape of UTF-8 but no valid value: c0 af is an overlong "/", ed
    // a0 80 would be U+D800, and f4 90 80 80 would be U+110000, one past the last code point. A
    // decoder that looks at the shape alone would let them through.
    const struct {
        const char* name;
        QByteArray inserted;  // after "<build>"
        // Counts characters, not bytes: c3 a9 e2 82 ac 80 is a character of two bytes, one of
        // three and a stray 80, so the stray byte is five bytes in but two columns in. A sequence
        // that breaks off later is placed at its first byte, as e2 after "ab".
        int columnsIn;        // of the bad byte, after "<build>"
        const char* byte;
    } cases[] = {
        {"a byte no character starts with", "\xff\xfe", 0, "0xFF"},
        {"after characters of two and three bytes", "\xc3\xa9\xe2\x82\xac\x80", 2, "0x80"},
        {"a character cut short", "ab\xe2\x82", 2, "0xE2"},
        {"an overlong form", "\xc0\xaf", 0, "0xC0"},
        {"a surrogate", "x\xed\xa0\x80", 1, "0xED"},
        {"beyond the last code point", "\xf4\x90\x80\x80", 0, "0xF4"},
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray(valid).replace("<build>", "<build>" + c.inserted);
        // The 7 is the length of "<build>". With the element in column 5, the stray 80 after two
        // characters is expected in column 5 + 7 + 2 = 14.
        EXPECT_EQ(kvtest::readFailure(text), QStringLiteral("line %1, column %2: the byte %3 starts no UTF-8 character")
                                                 .arg(line)
                                                 .arg(column + 7 + c.columnsIn)
                                                 .arg(QLatin1String(c.byte)))
            << c.name;
    }
    // A NUL byte is UTF-8 but no XML character: placed where it stands too.
    for (const auto& [inserted, columnsIn] : {std::pair<QByteArray, int>{QByteArray("\0", 1), 0},
                                             std::pair<QByteArray, int>{QByteArray("ab\xc3\xa9\0", 5), 3}}) {
        // Both inserted texts are made with an explicit length, since a QByteArray made from a
        // literal alone ends at the first NUL. In the second, a, b and é take four bytes but three
        // columns.
        const QByteArray text = QByteArray(valid).replace("<build>", "<build>" + inserted);
        EXPECT_EQ(kvtest::readFailure(text), QStringLiteral("line %1, column %2: the byte 0x00 is no character a file may hold")
                                                 .arg(line)
                                                 .arg(column + 7 + columnsIn))
            << columnsIn;
    }
    // Whole characters of every length read.
    EXPECT_EQ(kvtest::readFailure(QByteArray(valid).replace("<build>", "<build>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")),
              QStringLiteral("no failure"));
}

// The check a save makes before it writes streams the text without building its
// tree: it refuses every text the full parse refuses, in the same words.
TEST_F(ReadFailureTest, TheSaveCheckRefusesWhatTheParseRefuses)
{
    const QByteArray valid = sample();
    QByteArray deep = QByteArray(kHead) + kRoot;
    for (int i = 0; i < 200; ++i)
        deep += "<devices>";
    using Parser = NetworkDocumentParser;
    // Turns a run into its message, so that two runs can be compared. Only PlexavianException and
    // what derives from it is caught; another exception ends the test as a failure.
    const auto failure = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const PlexavianException& e) {
            return e.getMessage();
        }
        return QStringLiteral("no failure");
    };
    // The valid text is among them, so the check must also accept what the parse accepts. The
    // others cover an empty text, broken XML, a DOCTYPE, a missing or unknown schema and breaches
    // of the schema's rules.
    const QByteArray texts[] = {
        valid,
        "",
        "just some text",
        valid.left(valid.size() / 2),
        QByteArray(kHead) + "<!DOCTYPE network [<!ENTITY x \"y\">]>" + kRoot + "&x;</network>",
        QByteArray(kHead) + "<network networkName=\"n\"/>",
        QByteArray(valid).replace("\"kv5.xsd\"", "\"mine.xsd\""),
        QByteArray(valid).replace("\"kv5.xsd\"", "\"brevo4_0.xsd\""),
        QByteArray(valid).replace("networkName=\"lab\"", "networkName=\"lab\" sxEnabled=\"TRUE\""),
        QByteArray(valid).replace("<build>", "<extra/><build>"),
        deep,
        QByteArray(valid).replace("<hostCounter>1<", "<hostCounter>99999999999<"),
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.left(300).toStdString());
        // Worked out once and outside failure(), so dialectOf() has to return for all of these
        // texts, the empty one included; both runs then get the same dialect.
        const auto dialect = Parser::dialectOf(text);
        // The two messages are compared with each other and not with fixed words, so a new wording
        // passes as long as both sides change.
        EXPECT_EQ(failure([&] { Parser::check(text, dialect); }), failure([&] { Parser::parse(text, dialect); }));
    }
    EXPECT_FALSE(NetworkFile::check(valid).has_value());
    const auto flaw = NetworkFile::check(QByteArray(valid).replace("<build>", "<extra/><build>"));
    ASSERT_TRUE(flaw);
    EXPECT_GT(flaw->line, 0);
}

// Cables that cannot all stand, and devices that cables cannot tell apart, are
// refused with what the file says of them rather than loaded with cables lost.
TEST_F(ReadFailureTest, CablesAndDevicesThatCannotAllStandAreRefused)
{
    // Ids count per type, so this gives 2600 Router A, Host A and Host B.
    auto& r = add(std::make_unique<Router2600>());
    auto& a = add(std::make_unique<Host>());
    auto& b = add(std::make_unique<Host>());
    kvtest::cable(r, "F0/0", a, "E0/0");
    kvtest::cable(r, "F0/1", b, "E0/0");
    const QByteArray valid = kvtest::toBytes(network);
    const QByteArray toA = "<destinationDevice id=\"A\" type=\"Host\" interface=\"E0/0\"/>";
    const QByteArray toB = "<destinationDevice id=\"B\" type=\"Host\" interface=\"E0/0\"/>";
    ASSERT_TRUE(valid.contains(toA) && valid.contains(toB)) << valid.toStdString();
    struct Case {
        const char* name;
        QByteArray text;
        const char* reason;
    };
    // With toB replaced by toA, the router's F0/0 and F0/1 both lead to E0/0 of Host A, and the
    // message is to blame the cable from F0/1. In the last case a cable still asks for Host B,
    // which is gone once its id is changed to A; the message has to be about the double device,
    // not about the missing one.
    const Case cases[] = {
        {"cable to its own port",
         QByteArray(valid).replace(toA, "<destinationDevice id=\"A\" type=\"2600 Router\" interface=\"F0/0\"/>"),
         "the cable 2600 RouterAF0/0 joins the port F0/0 of 2600 Router A to itself"},
        {"port of two cables", QByteArray(valid).replace(toB, toA),
         "the cable 2600 RouterAF0/1 names the port E0/0 of Host A, which another cable of the file holds"},
        {"two devices with one id", QByteArray(valid).replace("<host type=\"Host\" id=\"B\">", "<host type=\"Host\" id=\"A\">"),
         "the file holds two devices Host A"},
    };
    for (const Case& c : cases) {
        const QString reason = kvtest::readFailure(c.text);
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << c.name << ": " << reason.toStdString();
    }
    EXPECT_EQ(kvtest::readFailure(valid), QStringLiteral("no failure"));
}

// The schema a file names is the root element's attribute, wherever it stands
// among the root's attributes; text elsewhere that looks like it counts for nothing.
TEST_F(ReadFailureTest, TheSchemaNamedIsTheRootsAttribute)
{
    const QByteArray valid = sample();
    const QByteArray schemaAttr = "xsi:noNamespaceSchemaLocation=\"kv5.xsd\" ";
    ASSERT_TRUE(valid.contains(schemaAttr));
    // 70 * 1024 is 71,680 bytes, more than 64 KB (65,536), so a search through the first 64 KB of
    // the file would miss an attribute that stands after this name.
    const QByteArray longName(70 * 1024, 'n');
    QByteArray late = valid;
    late.replace(schemaAttr, "");
    late.replace("networkName=\"lab\"", "networkName=\"" + longName + "\" " + schemaAttr.trimmed());
    QByteArray commented = valid;
    // The pattern with its trailing blank fits the root's start tag. Were the text in the comment
    // counted, the file would be held to the version-4 schema and refused for its missing userId.
    commented.replace("<network ", "<!-- saved from xsi:noNamespaceSchemaLocation=\"brevo4_0.xsd\" -->\n<network ");
    QByteArray single = valid;
    single.replace(schemaAttr, "xsi:noNamespaceSchemaLocation='kv5.xsd' ");
    QByteArray otherPrefix = valid;
    // A prefix is free to choose in XML, as the namespace it is bound to is what counts: s stands
    // here for the same one as xsi did.
    otherPrefix.replace("xmlns:xsi=", "xmlns:s=").replace("xsi:noNamespaceSchemaLocation=", "s:noNamespaceSchemaLocation=");
    for (const QByteArray& text : {late, commented, single, otherPrefix})
        EXPECT_EQ(kvtest::readFailure(text), QStringLiteral("no failure")) << text.left(300).toStdString();
    EXPECT_EQ(kvtest::fromBytes(late)->getName(), QString::fromLatin1(longName));

    // A root that names a version-4 schema past 64 KB is still answered as such.
    QByteArray lateOld = late;
    lateOld.replace("\"kv5.xsd\"", "\"brevo4_0.xsd\"");
    EXPECT_TRUE(kvtest::readFailure(lateOld).contains(QStringLiteral("missing required attribute 'userId'")))
        << kvtest::readFailure(lateOld).toStdString();
    // A schema attribute without its namespace is no schema location.
    QByteArray unbound = valid;
    unbound.replace(schemaAttr, "").replace("networkName=", "noNamespaceSchemaLocation=\"kv5.xsd\" networkName=");
    EXPECT_TRUE(kvtest::readFailure(unbound).contains(QStringLiteral("names no schema")))
        << kvtest::readFailure(unbound).toStdString();
}

// The first file does not exist and the second has bad content, so both forms of the message,
// "Unable to open" and "Unable to read", are held to the path that was given.
TEST_F(ReadFailureTest, FilesAreNamedInEveryFailure)
{
    const QString missing = kvtest::workDir() + QStringLiteral("/none.pxm");
    try {
        NetworkFile::load(missing);
        FAIL() << "a missing file loaded";
    } catch (const BuildNetworkException& e) {
        EXPECT_TRUE(e.getMessage().startsWith(QStringLiteral("Unable to open the network file ") + missing))
            << e.getMessage().toStdString();
    }
    const QString bad = kvtest::workDir() + QStringLiteral("/bad.pxm");
    kvtest::writeFile(bad, "<network/>");
    try {
        NetworkFile::load(bad);
        FAIL() << "a bad file loaded";
    } catch (const BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Unable to read the network file ") + bad
                                      + QStringLiteral(": the file names no schema (a network file names \"kv5.xsd\")"));
    }
}

// A factory asked twice for a code has to give the same pointer. The codes of the two are
// separate: 8 has a reader and no writer, 64 a writer and no reader, and asking for a code that
// has no object gives null.
TEST_F(ReadFailureTest, FactoriesKeepOneObjectPerCode)
{
    auto& readers = NetworkBuilderFactory::getInstance();
    auto& writers = NetworkConverterFactory::getInstance();
    EXPECT_EQ(readers.getNetworkBuilder(8), readers.getNetworkBuilder(8));
    EXPECT_EQ(readers.getNetworkBuilder(64), nullptr);
    EXPECT_EQ(writers.getNetworkConverter(8), nullptr);
    ASSERT_NE(readers.getNetworkBuilder(2), nullptr);
    // This reader exists but refuses the bytes of sample(), and the next one refuses to build
    // without any input; both must throw rather than return null.
    EXPECT_THROW(readers.getNetworkBuilder(2)->buildNetwork(sample()), BuildNetworkException);
    EXPECT_THROW(readers.getNetworkBuilder(8)->buildNetwork(), BuildNetworkException);
    for (int code : {16, 32}) {
        ASSERT_NE(writers.getNetworkConverter(code), nullptr);
        EXPECT_EQ(writers.getNetworkConverter(code), writers.getNetworkConverter(code));
        EXPECT_THROW(writers.getNetworkConverter(code)->convertNetwork(nullptr), ConvertNetworkException);
    }
    EXPECT_THROW(writers.getNetworkConverter(64)->convertNetwork(nullptr), ConvertNetworkException);
}

// Opening a network removes the piece a save killed mid-write left beside it;
// a piece of a save still running stays.
TEST_F(ReadFailureTest, OpeningANetworkRemovesWhatAKilledSaveLeft)
{
    add(std::make_unique<Router2600>());
    const QString file = kvtest::workDir() + QStringLiteral("/killed.pxm");
    NetworkFile::save(network, file);
    // The child is there just to give the id of a process that has ended. _exit() leaves without
    // running the exit handlers or flushing the buffers it copied from the parent.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, a dead child stays in the process table and its id still looks
    // alive, so the wait has to come before the load.
    waitpid(child, &status, 0);
    // The names follow the pattern of a save's piece: the file's name, .new, the process id and
    // -0. With the id 1234 that is killed.pxm.new1234-0. The second name uses the test's own id,
    // which is sure to be running.
    const QString killed = file + QStringLiteral(".new") + QString::number(child) + QStringLiteral("-0");
    const QString running = file + QStringLiteral(".new") + QString::number(::getpid()) + QStringLiteral("-0");
    kvtest::writeFile(killed, "<network");
    kvtest::writeFile(running, "<network");
    EXPECT_EQ(NetworkFile::load(file)->getNodes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running));
    QFile::remove(running);
}

// A pipe or a device given as a network file is refused at once, before any
// read: a pipe without a writer would hold the load for ever, a device that
// never runs dry would fill the memory. A link to a plain file still opens.
TEST_F(ReadFailureTest, OnlyAPlainFileIsReadAsANetwork)
{
    add(std::make_unique<Router2600>());
    const QString folder = kvtest::workDir() + QStringLiteral("/not-plain");
    // mkfifo() and link() fail when the name is taken, so what an earlier run left has to go
    // first.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = folder + QStringLiteral("/plain.pxm");
    NetworkFile::save(network, plain);
    const QString fifo = folder + QStringLiteral("/net.pxm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.pxm")));
    ASSERT_TRUE(QFile::link(plain, folder + QStringLiteral("/link.pxm")));
    // A pipe, a link to a device and a device named directly. Opening the pipe for reading with no
    // writer would block, so a load that lacks the check hangs this test instead of failing it.
    for (const QString& refused : {fifo, folder + QStringLiteral("/zero.pxm"), QStringLiteral("/dev/null")}) {
        QString failure = QStringLiteral("no failure");
        try {
            NetworkFile::load(refused);
        } catch (const BuildNetworkException& e) {
            failure = e.getMessage();
        }
        EXPECT_EQ(failure, QStringLiteral("Unable to open the network file ") + refused
                               + QStringLiteral(": it is not a regular file"));
    }
    EXPECT_EQ(NetworkFile::load(folder + QStringLiteral("/link.pxm"))->getNodes().size(), 1);
}

// A file may not hold an address the console's ip address command refuses
// ("Bad mask"), nor VLAN 0: the open names the device and the setting. What
// the console takes still opens, and an end host's dialog takes any pair.
TEST_F(ReadFailureTest, AddressesAndVlansTheConsoleRefusesAreRefused)
{
    const QString file = kvtest::workDir() + QStringLiteral("/addresses.pxm");
    // Each row puts one device into an empty network. A row with a refusal has to fail with those
    // words; a row with null must load, which shows that the rules do not refuse too much.
    const struct {
        const char* why;
        std::function<void(Network&)> make;
        const char* refusal;  // null: it opens
    } rows[] = {
        {"a mask that is no run of ones",
         [](Network& n) {
             n.add(std::make_unique<Router2600>())->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(
                 Address(QStringLiteral("10.1.2.3")), Address(QStringLiteral("255.0.255.0")));
         },
         "the primaryIpConfig of port F0/0 of 2600 Router A holds the subnet mask 255.0.255.0, which the ip address "
         "command refuses"},
        {"no mask at all",
         [](Network& n) {
             // A zero mask is refused beside a real address; a later row shows that a pair of two
             // zero addresses, which counts as unset, opens.
             n.add(std::make_unique<Router2600>())->getInterface(QStringLiteral("S0/0"))->getIPConfig().setIPAddress(
                 Address(QStringLiteral("10.1.2.3")), Address(QStringLiteral("0.0.0.0")));
         },
         "the primaryIpConfig of port S0/0 of 2600 Router A holds the subnet mask 0.0.0.0"},
        {"the subnet's network address",
         [](Network& n) {
             n.add(std::make_unique<Router2600>())->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(
                 Address(QStringLiteral("10.1.2.0")), Address(QStringLiteral("255.255.255.0")));
         },
         "the primaryIpConfig of port F0/0 of 2600 Router A holds the address 10.1.2.0/24, the network address of "
         "its subnet"},
        {"the subnet's broadcast address, as a secondary",
         [](Network& n) {
             // Under /8 the last three octets belong to the host part, and with all of them at 255
             // this is the broadcast address. The secondary pair is held to the same rule and
             // named apart in the message.
             n.add(std::make_unique<Router2600>())
                 ->getInterface(QStringLiteral("F0/1"))
                 ->getSecondaryIPConfig()
                 .setIPAddress(Address(QStringLiteral("10.255.255.255")), Address(QStringLiteral("255.0.0.0")));
         },
         "the secondaryIpConfig of port F0/1 of 2600 Router A holds the address 10.255.255.255/8, the broadcast "
         "address of its subnet"},
        {"a switch's management address",
         [](Network& n) {
             auto* sw = static_cast<Switch2950*>(n.add(std::make_unique<Switch2950>()));
             sw->getIPConfig().setIPAddress(Address(QStringLiteral("192.168.1.255")));
             sw->getIPConfig().setSubnetMask(Address(QStringLiteral("255.255.255.0")));
         },
         "the management ipConfig of 2950 Switch A holds the address 192.168.1.255/24, the broadcast address"},
        {"VLAN 0 in the list",
         [](Network& n) { static_cast<Switch2950*>(n.add(std::make_unique<Switch2950>()))->addVlan(0, std::nullopt); },
         "the VLAN list of 2950 Switch A holds VLAN 0"},
        {"a loopback takes any mask",
         [](Network& n) {
             auto* r = static_cast<Router2600*>(n.add(std::make_unique<Router2600>()));
             auto loop = std::make_unique<LoopbackInterface>(0, r);
             // With a mask of 32 ones the address is both the first and the last of its subnet, so
             // the network and broadcast rules cannot be applied to a loopback.
             loop->getIPConfig().setIPAddress(Address(QStringLiteral("10.9.9.9")),
                                              Address(QStringLiteral("255.255.255.255")));
             r->getRunningPorts()->add(std::move(loop));
         },
         nullptr},
        {"both host addresses of a /30, and an unset pair",
         [](Network& n) {
             Node* r = n.add(std::make_unique<Router2600>());
             r->getInterface(QStringLiteral("S0/0"))->getIPConfig().setIPAddress(
                 Address(QStringLiteral("10.0.0.1")), Address(QStringLiteral("255.255.255.252")));
             r->getInterface(QStringLiteral("S0/1"))->getIPConfig().setIPAddress(
                 Address(QStringLiteral("10.0.0.6")), Address(QStringLiteral("255.255.255.252")));
             r->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(Address::ZERO_ADDRESS,
                                                                                  Address::ZERO_ADDRESS);
         },
         nullptr},
        {"an end host's pair, which its dialog takes",
         [](Network& n) {
             // The same pair is refused above on a router's port, so the rule depends on the kind
             // of device.
             n.add(std::make_unique<Host>())->getInterface(QStringLiteral("E0/0"))->getIPConfig().setIPAddress(
                 Address(QStringLiteral("10.1.2.0")), Address(QStringLiteral("255.255.255.0")));
         },
         nullptr},
    };
    for (const auto& row : rows) {
        // The messages name the device as A, so each row has to start from an empty network.
        network.removeAllNodes();
        row.make(network);
        // Written as an older program would have: a save now reads its text back first.
        NetworkFile::write(NetworkFile::draft(network, file).text, file);
        QString failure = QStringLiteral("no failure");
        try {
            NetworkFile::load(file);
        } catch (const BuildNetworkException& e) {
            failure = e.getMessage();
        }
        if (row.refusal)
            EXPECT_TRUE(failure.contains(QLatin1String(row.refusal))) << row.why << ": " << failure.toStdString();
        else
            EXPECT_EQ(failure, QStringLiteral("no failure")) << row.why;
    }
}

TEST_F(ReadFailureTest, FailedSaveLeavesTheOldFileWhole)
{
    auto& r = add(std::make_unique<Router2600>());
    const QString folder = kvtest::workDir() + QStringLiteral("/saves");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/lab.pxm");
    NetworkFile::save(network, file);
    const QByteArray before = kvtest::readFile(file);
    ASSERT_FALSE(before.isEmpty());

    // U+0007 is a character XML 1.0 cannot hold, not even as a character reference, so the save
    // has to fail.
    r.getInterface(QStringLiteral("F0/0"))->setDescription(QStringLiteral("bell\x07"));
    try {
        NetworkFile::save(network, file);
        FAIL() << "a text XML cannot hold was saved";
    } catch (const ConvertNetworkException& e) {
        EXPECT_TRUE(e.getMessage().startsWith(QStringLiteral("Unable to save the network file ") + file));
        EXPECT_TRUE(e.getMessage().contains(QStringLiteral("control character")));
    }
    EXPECT_EQ(kvtest::readFile(file), before);
    // A save that fails also has to leave no half-written piece behind: the folder holds the one
    // file and nothing else.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("lab.pxm")});
    EXPECT_THROW(NetworkFile::save(network, folder + QStringLiteral("/missing/lab.pxm")), ConvertNetworkException);

    // Takes the place of the text with the bell, which would make this save fail as well, and
    // shows that a failed save does not stop a later one.
    r.getInterface(QStringLiteral("F0/0"))->setDescription(QStringLiteral("Grüße, 日本"));
    NetworkFile::save(network, file);
    EXPECT_TRUE(kvtest::readFile(file).contains("Grüße, 日本"));
    const auto back = NetworkFile::load(file);
    EXPECT_EQ(back->getNodes().value(0)->getInterface(QStringLiteral("F0/0"))->getDescription(),
              std::optional<QString>(QStringLiteral("Grüße, 日本")));
}

// A setting the format cannot store is named by its device and its place in
// the device, never by a line of a text that was not written.
TEST_F(ReadFailureTest, FailedSaveNamesTheDeviceAndTheSetting)
{
    auto& r = add(std::make_unique<Router2600>());
    auto& sw = add(std::make_unique<Switch2950>());
    sw.buildSpanningTree();
    auto& big = add(std::make_unique<Switch3550>());
    big.buildSpanningTree();
    // The 3550 takes 4094 where the 2950 is held to 1005 in the cases below, so the limit goes by
    // the model.
    big.addVlan(4094, QStringLiteral("Top"));
    const QString file = kvtest::workDir() + QStringLiteral("/named.pxm");
    NetworkFile::save(network, file);  // the 3550 stores VLANs up to 4094

    struct Case {
        const char* name;
        // spoil brings in one bad setting and mend takes it out again. The cases share one
        // network, so a bad setting left behind could turn up in the message of the next case.
        std::function<void()> spoil;
        std::function<void()> mend;
        QString reason;
    };
    // The entry sits in VLAN 2000. Put into the 2950's table, it breaks the limit of 1005 through
    // its vlanId, without a VLAN 2000 in the switch's list.
    const MacAddressTableEntry entry(MacAddress(QStringLiteral("0001.0002.0003")), MacAddressTableEntry::STATIC,
                                     QStringLiteral("F0/3"), 2000);
    // Character positions count from 1: the bell after the four letters of "bell" is character 5,
    // and the sign after "Orc" is character 4. For the passwords the place ends in the kind of
    // parm, and the message quotes neither the text nor the setting's name.
    const Case cases[] = {
        {"extended VLAN on a 2950", [&] { sw.addVlan(2000, QStringLiteral("Big")); },
         [&] { sw.removeVlan(2000); },
         QStringLiteral("the 2950 Switch A (switch), setting runningConfig > vlans > vlan 2000 holds what a network "
                        "file cannot store (value '2000' must be less than or equal to maxInclusive facet value "
                        "'1005')")},
        {"MAC entry in an extended VLAN on a 2950",
         [&] { sw.getRunningConfig()->getMacAddressTable().insert(entry.getKey(), entry); },
         [&] { sw.getRunningConfig()->getMacAddressTable().remove(entry.getKey()); },
         QStringLiteral("the 2950 Switch A (switch), setting runningConfig > macAddressTable > macAddressTableEntry "
                        "0001.0002.0003 > vlanId holds what a network file cannot store (value '2000' must be less "
                        "than or equal to maxInclusive facet value '1005')")},
        {"control character",
         [&] { r.getInterface(QStringLiteral("F0/1"))->setDescription(QStringLiteral("bell\x07")); },
         [&] { r.getInterface(QStringLiteral("F0/1"))->setDescription(std::nullopt); },
         QStringLiteral("the 2600 Router A (Router), setting runningInterfaces > fastEthernet F0/1 > description: "
                        "the text holds a control character (U+0007, character 5) that a network file cannot "
                        "store")},
        // A secret is never quoted: the refusal may reach the log.
        {"a password with a vertical tab",
         [&] { r.getRunningConfig()->put(QStringLiteral("ENABLE_SECRET"), ConfigValue(Password(QStringLiteral("Orc\vhid7")))); },
         [&] { r.getRunningConfig()->remove(QStringLiteral("ENABLE_SECRET")); },
         QStringLiteral("the 2600 Router A (Router), setting runningConfig > parms > parm password: the text holds a "
                        "control character (U+000B, character 4) that a network file cannot store")},
        {"a password with U+FFFE",
         [&] { r.getRunningConfig()->put(QStringLiteral("ENABLE_PASSWORD"), ConfigValue(Password(QStringLiteral("Orc\uFFFEhid7")))); },
         [&] { r.getRunningConfig()->remove(QStringLiteral("ENABLE_PASSWORD")); },
         QStringLiteral("the 2600 Router A (Router), setting runningConfig > parms > parm password: the text holds a "
                        "control character (U+FFFE, character 4) that a network file cannot store")},
    };
    for (const Case& c : cases) {
        c.spoil();
        try {
            NetworkFile::save(network, file);
            // ADD_FAILURE() notes the failure and goes on, where FAIL() would return from the
            // test; so mend() still runs and the later cases still count.
            ADD_FAILURE() << c.name << ": saved";
        } catch (const ConvertNetworkException& e) {
            EXPECT_EQ(e.getMessage(), QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ")
                                          + c.reason)
                << c.name;
        }
        c.mend();
    }
    // Succeeds only if the cases left nothing behind that a file cannot store.
    NetworkFile::save(network, file);
    const auto back = NetworkFile::load(file);
    auto* big2 = dynamic_cast<Switch*>(back->getNode(big.getType(), big.getId()));
    ASSERT_NE(big2, nullptr);
    ASSERT_NE(big2->getVlan(4094), nullptr);
    EXPECT_EQ(big2->getVlan(4094)->getName(), QStringLiteral("Top"));
}

TEST_F(ReadFailureTest, HandMadeFormsReadAsTheFormatSays)
{
    QByteArray text = sample();
    // The router's host name gives way to a password entry with blanks around its parts and a flag
    // in capitals, and to a parm without a type, which has to be dropped without a refusal.
    text.replace("<parm name=\"HOSTNAME\" type=\"string\">Router</parm>",
                 "<parm name=\"ENABLE_PASSWORD\" type=\"password\"> pw : 15 : TRUE </parm>"
                 "<parm name=\"EXTRA\">dropped</parm>");
    // The pattern reaches across line breaks into F0/1, a port of the router, so the lists land at
    // the end of the router's settings. It depends on the writer's indent; with no match, the
    // ASSERT on access list 7 stops the test.
    text.replace("</runningConfig>\n      <runningInterfaces>\n        <fastEthernet type=\"F0/1\"",
                 "<accessLists><accessList id=\"007\"/><accessList id=\"x\" type=\"3\"/></accessLists>"
                 "</runningConfig>\n      <runningInterfaces>\n        <fastEthernet type=\"F0/1\"");
    // loaded is a member of the fixture, so the network, and r with it, lives until the test ends.
    loaded = kvtest::fromBytes(text);
    auto* r = dynamic_cast<Router*>(loaded->getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_NE(r, nullptr);
    const auto pw = r->getRunningConfig()->getPassword(QStringLiteral("ENABLE_PASSWORD"));
    ASSERT_TRUE(pw);
    EXPECT_EQ(pw->getValueIgnoreEncryption(), QStringLiteral("pw"));
    EXPECT_EQ(pw->getLevel(), std::optional<QString>(QStringLiteral("15")));
    EXPECT_TRUE(pw->isEncrypted());
    EXPECT_FALSE(r->getRunningConfig()->contains(QStringLiteral("EXTRA")));
    // The id 007 is read as the number 7, and the list counts as a standard one though it names no
    // type.
    ASSERT_NE(r->getAccessList(7), nullptr);
    EXPECT_TRUE(r->getAccessList(7)->isStandardList());
    ASSERT_NE(r->getAccessListById(QStringLiteral("x")), nullptr);
    EXPECT_TRUE(r->getAccessListById(QStringLiteral("x"))->isStandardList());
    // The cable is one object on both ports.
    EXPECT_EQ(r->getInterface(QStringLiteral("F0/0"))->getConnection(),
              loaded->getNode(QStringLiteral("Host"), QStringLiteral("A"))->getInterface(QStringLiteral("E0/0"))->getConnection());
}

}  // namespace
