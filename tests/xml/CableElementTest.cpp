// The cable element each writer gives a serial line of no named colour whose
// own clock side disagrees with its ports.

#include "xml/XmlTestKit.h"

#include "network/port/Connection.h"
#include "network/port/SerialInterface.h"

using namespace kv;

namespace {

class CableElementTest : public kvtest::NetworkFileTest {};

TEST_F(CableElementTest, EachWriterNamesTheColourAndClockSideItsFormatHolds)
{
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    auto link = kvtest::cable(r1, "S0/0", r2, "S0/0");
    dynamic_cast<SerialInterface*>(r1.getInterface(QStringLiteral("S0/0")))->setClockSide(false);
    dynamic_cast<SerialInterface*>(r2.getInterface(QStringLiteral("S0/0")))->setClockSide(true);
    link->setClockSide(QString(Connection::INITIATER_HAS_CLOCK));
    link->setColor(std::nullopt);
    const struct {
        const char* name;
        int writer;
        const char* cable;  // "color clockSide", "-" for an absent colour
    } rows[] = {
        // The first and third editions need a colour on every cable; the
        // third holds no clock flag on the ports, so the cable takes theirs.
        {"first edition", XMLConstants::KV4_DOM_NETWORK_CONVERTER, "red source"},
        {"third edition", XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER, "red destination"},
        {"current format", XMLConstants::KV5_DOM_NETWORK_CONVERTER, "- source"},
    };
    for (const auto& row : rows) {
        const auto doc = NetworkDirector::convertNetwork(&network, row.writer);
        const XmlElement* c = doc->first(QStringLiteral("connection"));
        ASSERT_TRUE(c) << row.name;
        const XmlElement* side = c->first(QStringLiteral("clockSide"));
        const QString cable = c->attribute(QStringLiteral("color")).value_or(QStringLiteral("-")) + QLatin1Char(' ')
            + (side ? side->text() : QStringLiteral("-"));
        EXPECT_EQ(cable, QLatin1String(row.cable)) << row.name;
    }
}

}  // namespace
