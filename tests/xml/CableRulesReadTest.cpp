// A file's cables keep the back panels' rules: each reader refuses a cable no
// panel makes, naming it, as it refuses a port cabled twice.

#include "xml/XmlTestKit.h"

#include "support/TestEnv.h"

using namespace kv;

namespace {

class CableRulesReadTest : public kvtest::NetworkFileTest {};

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
    struct Row {
        const char* name;
        // Adds the devices and the one cable.
        std::shared_ptr<Connection> (*cable)(Network&);
        const char* reason;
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
    };
    QStringList outcomes;
    QStringList expected;
    for (const Writer& w : writers) {
        for (const Row& row : rows) {
            network.removeAllNodes();
            const QString name = row.cable(network)->getName();
            const QString file = kvtest::workDir() + QStringLiteral("/cable.pxm");
            QString outcome = QStringLiteral("no failure");
            try {
                NetworkFile::save(network, file, w.type);
                NetworkFile::load(file);
            } catch (const PlexavianException& e) {
                outcome = e.getMessage();
            }
            // The message names the cable as the file does.
            const QString cable = QStringLiteral("the cable ") + name + u' ';
            const qsizetype at = outcome.indexOf(cable);
            outcomes << QLatin1String(w.name) + QStringLiteral(", ") + QLatin1String(row.name) + QStringLiteral(": ")
                    + (at < 0 ? outcome : outcome.mid(at + cable.size()));
            expected << QLatin1String(w.name) + QStringLiteral(", ") + QLatin1String(row.name) + QStringLiteral(": ")
                    + QLatin1String(row.reason);
        }
    }
    EXPECT_EQ(outcomes.join(u'\n'), expected.join(u'\n'));
}

}  // namespace
