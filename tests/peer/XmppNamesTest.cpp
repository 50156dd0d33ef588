// Addresses, user names, priorities and the protocol log's masking of the
// messaging session: tables that need no server.
#include "peer/XMPP.h"
#include "peer/XMPPUser.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kv::XMPP;
using kv::XMPPUser;

namespace {

// The @ is looked for first and the resource starts at the first slash after it, while the bare
// form ends at the first slash anywhere. So a/b@c has the name a/b but the bare form a. Without an
// @ the parts stay unset, and without a resource it reads NA.
TEST(XMPPUserTest, SplitsAnAddressIntoItsParts)
{
    struct Case {
        const char* id;
        const char* name;  // null: unset
        const char* server;
        const char* resource;
        const char* bare;
    };
    const Case cases[] = {
        {"ann@example.org/KV5.0", "ann", "example.org", "KV5.0", "ann@example.org"},
        {"ann@example.org", "ann", "example.org", "NA", "ann@example.org"},
        {"ann@example.org/a/b", "ann", "example.org", "a/b", "ann@example.org"},
        {"example.org", nullptr, nullptr, nullptr, "example.org"},
        {"example.org/res", nullptr, nullptr, nullptr, "example.org"},
        {"a/b@c", "a/b", "c", "NA", "a"},
        {"@host/r", "", "host", "r", "@host"},
        {"", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const XMPPUser user{QString::fromLatin1(c.id)};
        EXPECT_EQ(user.getId(), QString::fromLatin1(c.id));
        auto expected = [](const char* s) { return s ? QString::fromLatin1(s) : QString(); };
        EXPECT_EQ(user.getName(), expected(c.name));
        // QString compares a null string equal to an empty one, so this check is needed to tell
        // @host/r, whose name is empty but set, from an address without an @.
        EXPECT_EQ(user.getName().isNull(), c.name == nullptr);
        EXPECT_EQ(user.getServer(), expected(c.server));
        EXPECT_EQ(user.getResource(), expected(c.resource));
        EXPECT_EQ(user.getIdSansResource(), QString::fromLatin1(c.bare));
    }
}

// Letters beyond ASCII, digits and underscores pass, and so does the empty name. Spaces, tabs and
// punctuation fail, as does a name containing admin or local in any case and at any position.
TEST(XMPPTest, ValidUserNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true},          {"Ann_2", true},      {"Ωmega", true},         {"ann smith", false},
        {"ann-smith", false}, {"ann.smith", false}, {"ann@home", false},     {"Administrator", false},
        {"myLOCAL", false},  {"xadminx", false},   {"tab\tname", false},
    };
    // The table is UTF-8; read as Latin-1, the Ω would become two other characters.
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(XMPP::isValidName(QString::fromUtf8(name)), valid) << name;
}

// Negative priorities go out as 0 and 128 goes out as 127; values between pass unchanged.
TEST(XMPPTest, PriorityAsItGoesOut)
{
    const std::pair<int, int> cases[] = {{-128, 0}, {-5, 0}, {-1, 0}, {0, 0}, {1, 1}, {127, 127}, {128, 127}};
    for (const auto& [given, sent] : cases)
        EXPECT_EQ(XMPP::protocolPriority(given), sent) << given;
    // 128 is still accepted and lowered, so 129 is the first value refused. Reaching the line
    // after the call means that nothing was thrown.
    try {
        XMPP::protocolPriority(129);
        ADD_FAILURE() << "129 accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Priority value 129 is not valid. Valid range is -128 through 128.");
    }
}

// Only the secret text is replaced, by five asterisks whatever its length. Tags, attributes and
// the user name stay readable, and a line without a secret comes back unchanged.
TEST(XMPPTest, ProtocolLogMasksSecrets)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>AGFubgBzZWNyZXQ=</auth>",
         "<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>*****</auth>"},
        {"<response xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>Yz1iaXdz</response>",
         "<response xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>*****</response>"},
        {"<iq type='set'><query xmlns='jabber:iq:register'><username>ann</username><password>secret</password>"
         "</query></iq>",
         "<iq type='set'><query xmlns='jabber:iq:register'><username>ann</username><password>*****</password>"
         "</query></iq>"},
        {"<field var='password' type='text-private'><value>secret</value></field>",
         "<field var='password' type='text-private'><value>*****</value></field>"},
        {"<message id='request:has-address'/>", "<message id='request:has-address'/>"},
    };
    for (const auto& [line, masked] : cases)
        EXPECT_EQ(XMPP::maskSecrets(QString::fromLatin1(line)), QString::fromLatin1(masked));
}

}  // namespace
