// A file's cables keep the back panels' rules: each reader refuses a cable no
// panel makes, naming it, as it refuses a port cabled twice.

#include "xml/XmlTestKit.h"

#include "network/port/LoopbackInterface.h"
#include "support/TestEnv.h"

using namespace kv;

namespace {

// Builds small networks that each hold one forbidden cable, writes them to a file and checks that
// reading it back fails with the exact reason. The first test crosses a table of writers with a
// table of cables and gathers every outcome before comparing. The second goes round the check a
// save makes, so that the load itself has to refuse the file. Both work on the fixture's own
// network, and both find the cable in the message by the name taken when it was made.
class CableRulesReadTest : public kvtest::NetworkFileTest {};

// Returns the router it was given, so the call can stand as an argument of the cabling helper: the
// port is then in place before that helper looks it up by name. The running ports take ownership
// of the new interface, which keeps a pointer to its router.
kv::Node& withLoopback(kv::Node& router)
{
    router.getRunningPorts()->add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/0"), &router));
    return router;
}

TEST_F(CableRulesReadTest, EveryReaderRefusesACableNoBackPanelMakes)
{
    struct Writer {
        const char* name;
        int type;
    } writers[] = {
        {"current", XMLConstants::KV5_DOM_NETWORK_CONVERTER},
        {"first edition", XMLConstants::KV4_DOM_NETWORK_CONVERTER},
        {"third edition", XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER},
    };
    // The cable member is a plain function pointer, so a row's lambda can capture nothing and gets
    // the network as its argument. The reason is the part of the message that follows the cable's
    // name.
    struct Row {
        const char* name;
        // Adds the devices and the one cable.
        std::shared_ptr<Connection> (*cable)(Network&);
        const char* reason;
        bool currentOnly = false;  // a device the version-4 formats do not store
    };
    const Row rows[] = {
        {"serial to Fast Ethernet",
         [](Network& n) {
             auto& a = *n.add(std::make_unique<Router2600>());
             auto& b = *n.add(std::make_unique<Router2600>());
             return kvtest::cable(a, "S0/0", b, "F0/0");
         },
         "joins the port S0/0 of 2600 Router A to the port F0/0 of 2600 Router B, a serial port to an Ethernet one"},
        {"a router to itself",
         [](Network& n) {
             auto& a = *n.add(std::make_unique<Router2600>());
             return kvtest::cable(a, "S0/0", a, "S0/1");
         },
         "joins the port S0/0 of 2600 Router A to the port S0/1 of the same device"},
        {"a host's Ethernet port to a serial port",
         [](Network& n) {
             // The reason names the ends in the order they are cabled: Ethernet comes first here,
             // so the wording is the reverse of the first row's.
             auto& h = *n.add(std::make_unique<Host>());
             auto& r = *n.add(std::make_unique<Router2600>());
             return kvtest::cable(h, "E0/0", r, "S0/0");
         },
         "joins the port E0/0 of Host A to the port S0/0 of 2600 Router A, an Ethernet port to a serial one"},
        {"a switch to itself",
         [](Network& n) {
             auto& s = *n.add(std::make_unique<Switch2950>());
             return kvtest::cable(s, "F0/3", s, "F0/4");
         },
         "joins the port F0/3 of 2950 Switch A to the port F0/4 of the same device"},
        {"a loopback to Fast Ethernet",
         [](Network& n) {
             auto& a = *n.add(std::make_unique<Router2600>());
             auto& b = *n.add(std::make_unique<Router2600>());
             return kvtest::cable(withLoopback(a), "LOOPBACK/0", b, "F0/1");
         },
         "names the port LOOPBACK/0 of 2600 Router A, which takes no cable"},
        {"a serial port to a loopback",
         [](Network& n) {
             // The cable starts at the second router, but the reason still names A, because the
             // loopback sits on the router added first.
             auto& a = *n.add(std::make_unique<Router2600>());
             auto& b = *n.add(std::make_unique<Router2600>());
             return kvtest::cable(b, "S0/0", withLoopback(a), "LOOPBACK/0");
         },
         "names the port LOOPBACK/0 of 2600 Router A, which takes no cable"},
        {"a loopback to a wireless host",
         [](Network& n) {
             auto& a = *n.add(std::make_unique<Router2600>());
             auto& h = *n.add(std::make_unique<WirelessHost>());
             return kvtest::cable(withLoopback(a), "LOOPBACK/0", h, "E0/0");
         },
         "names the port LOOPBACK/0 of 2600 Router A, which takes no cable", true},
    };
    QStringList outcomes;
    QStringList expected;
    for (const Writer& w : writers) {
        for (const Row& row : rows) {
            // Seven rows run for the current format and six for each of the other two, 19 outcomes
            // in all.
            if (row.currentOnly && w.type != XMLConstants::KV5_DOM_NETWORK_CONVERTER)
                continue;
            // The reasons count on the first router being A, so the devices of the previous row
            // must go first.
            network.removeAllNodes();
            const QString name = row.cable(network)->getName();
            const QString file = kvtest::workDir() + QStringLiteral("/cable.pxm");
            QString outcome = QStringLiteral("no failure");
            // Save and load share one try: a save reads its own text back, so the refusal may
            // already come from there, and the load is then not reached.
            try {
                NetworkFile::save(network, file, w.type);
                NetworkFile::load(file);
            } catch (const PlexavianException& e) {
                outcome = e.getMessage();
            }
            // The message names the cable as the file does.
            const QString cable = QStringLiteral("the cable ") + name + u' ';
            // Cuts the message down to what follows "the cable <name> ". If that text is absent
            // the index is -1 and the whole message is kept, so the comparison shows what came
            // instead.
            const qsizetype at = outcome.indexOf(cable);
            outcomes << QLatin1String(w.name) + QStringLiteral(", ") + QLatin1String(row.name) + QStringLiteral(": ")
                    + (at < 0 ? outcome : outcome.mid(at + cable.size()));
            expected << QLatin1String(w.name) + QStringLiteral(", ") + QLatin1String(row.name) + QStringLiteral(": ")
                    + QLatin1String(row.reason);
        }
    }
    // Joined into one text, a single failure shows the outcomes of all writers and rows together.
    EXPECT_EQ(outcomes.join(u'\n'), expected.join(u'\n'));
}

// The connector device takes one cable: a current-format file that cables
// both its ports is refused, naming the second cable.
TEST_F(CableRulesReadTest, AConnectorWithTwoCablesIsRefused)
{
    auto& c = *network.add(std::make_unique<Confluo>());
    auto& a = *network.add(std::make_unique<Router2600>());
    auto& b = *network.add(std::make_unique<Router2600>());
    kvtest::cable(c, "F0/0", a, "F0/0");
    const QString second = kvtest::cable(c, "S0/0", b, "S0/0")->getName();
    const QString file = kvtest::workDir() + QStringLiteral("/connector.pxm");
    // A save reads its text back first, so it writes no such file.
    EXPECT_THROW(NetworkFile::save(network, file), ConvertNetworkException);
    // Takes the text from the draft and writes it directly, without the read-back that made the
    // save throw.
    NetworkFile::write(NetworkFile::draft(network, file).text, file);
    QString outcome = QStringLiteral("no failure");
    try {
        NetworkFile::load(file);
    } catch (const PlexavianException& e) {
        outcome = e.getMessage();
    }
    // Only the end is compared, since a load may put words of its own before the reason.
    EXPECT_TRUE(outcome.endsWith(QStringLiteral("the cable ") + second + QStringLiteral(" names the port S0/0 of ")
                                 + c.getName() + QStringLiteral(", which takes one cable and holds another on F0/0")))
        << outcome.toStdString();
}

}  // namespace
