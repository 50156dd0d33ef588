// The configuration commands through their command interface: what each one
// stores on the device, its ports and its settings, for the routers and for
// the switch models whose consoles are not wired yet.

#include "commands/CommandFixture.h"
#include "commands/InputSequence.h"
#include "commands/config/AccessListCommands.h"
#include "commands/config/EthernetCommands.h"
#include "commands/config/IdentityCommands.h"
#include "commands/config/InterfaceCommands.h"
#include "commands/config/IpServiceCommands.h"
#include "commands/config/LineCommands.h"
#include "commands/config/NatCommands.h"
#include "commands/config/SerialCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "parser/ParserException.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

using C = ModeConstants;

// Each test adds a device, feeds typed lines to command objects through run, and compares the
// returned text with what the console should show, an empty string standing for no output. It then
// reads the running configuration, a port or the session to see what was stored. Some calls pass a
// mode number, with the selected line or port as text, and stand alone. Others share a session
// context, so a mode change made by one line decides how the next is taken. Later lines in a test
// often rely on state left by earlier ones, so their order matters.
class ConfigCommandsTest : public kvtest::CommandFixture {};

// ---- identity and secrets ----

TEST_F(ConfigCommandsTest, HostnameDefaultsFollowTheModeAndLongNamesAreCut)
{
    // One command object serves all four devices, so the default name has to come from the mode
    // and device handed to each call and not from anything kept in the command.
    HostnameCommand hostname;
    auto& router = add<Router2600>();
    auto& s1900 = add<Switch1900>();
    auto& s2950 = add<Switch2950>();
    auto& s3550 = add<Switch3550>();
    struct Row {
        Node* node;
        int mode;
        QString line;
        QString stored;
    };
    // The limit is 22 characters: the first name has 30 and loses everything after "v", while the
    // second has exactly 22 and is kept whole. The no forms give "Router" on the router, an empty
    // name on the 1900 and "switch" on the other two, and "n host" shows that both words may be
    // abbreviated.
    const QList<Row> rows {
        {&router, C::ROUTER_CONFIG_MODE, QStringLiteral("hostname abcdefghijklmnopqrstuvwxyz1234"),
            QStringLiteral("abcdefghijklmnopqrstuv")},
        {&router, C::ROUTER_CONFIG_MODE, QStringLiteral("hostname abcdefghijklmnopqrstuv"),
            QStringLiteral("abcdefghijklmnopqrstuv")},
        {&router, C::ROUTER_CONFIG_MODE, QStringLiteral("NO hostname"), QStringLiteral("Router")},
        {&s1900, C::SWITCH_1900_CONFIG_MODE, QStringLiteral("no hostname"), QStringLiteral("")},
        {&s2950, C::SWITCH_2950_CONFIG_MODE, QStringLiteral("n host"), QStringLiteral("switch")},
        {&s3550, C::SWITCH_3550_CONFIG_MODE, QStringLiteral("no hostname"), QStringLiteral("switch")},
    };
    // The rows run in order on the same devices. The router's no form therefore starts from the
    // 22-letter name left by the row before it, and must replace that name with the default.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        EXPECT_EQ(run(hostname, *row.node, row.line, row.mode), QString());
        EXPECT_EQ(row.node->getRunningConfig()->getString(Node::HOSTNAME), row.stored);
    }
}

// The secret and the enable password are checked against each other in both directions: whichever
// is typed second is refused when it equals the one already stored, and nothing is written for it.
TEST_F(ConfigCommandsTest, SecretsAreStoredEncryptedAndNoFormsAreKnownInAnyCase)
{
    EnableSecretCommand secret;
    EnablePasswordCommand password;
    auto& router = add<Router2600>();
    Config& config = *router.getRunningConfig();

    EXPECT_EQ(run(secret, router, QStringLiteral("enable secret Orchid"), C::ROUTER_CONFIG_MODE), QString());
    const auto stored = config.getPassword(Node::ENABLE_SECRET);
    // Stops the test here if nothing was stored, because the lines below dereference the result.
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isEncrypted());
    // Reading an encrypted password gives a fixed placeholder instead of the typed word, so code
    // that needs to compare passwords cannot do it through getValue. The printed configuration
    // must not show the typed word either.
    EXPECT_EQ(stored->getValue(), Password::ENCRYPTED_STRING);
    EXPECT_EQ(stored->getLevel(), QStringLiteral("5"));
    EXPECT_FALSE(config.toString().contains(QStringLiteral("Orchid")));

    EXPECT_EQ(run(password, router, QStringLiteral("enable password Orchid"), C::ROUTER_CONFIG_MODE),
        QStringLiteral("The enable password you have chosen is the same as your enable secret.\n"
                       "This is not recommended.  Re-enter the enable password.\n\n"));
    // The refusal is more than a warning: the key must be missing afterwards, not merely hold an
    // old or empty value.
    EXPECT_FALSE(config.contains(Node::ENABLE_PASSWORD));

    // A capital or abbreviated no-word is the no form, never a secret named "secret".
    for (const char* line : {"NO enable secret", "N enable secret"}) {
        SCOPED_TRACE(line);
        // The secret is set again in each pass, since the pass before has removed it and the
        // second no form would otherwise have nothing to remove.
        run(secret, router, QStringLiteral("enable secret Orchid"), C::ROUTER_CONFIG_MODE);
        // Storing the secret may itself mark the router as changed. Clearing the flag here means
        // that a true value afterwards can only come from the removal.
        router.setChanged(false);
        run(secret, router, QString::fromLatin1(line), C::ROUTER_CONFIG_MODE);
        EXPECT_FALSE(config.contains(Node::ENABLE_SECRET));
        EXPECT_TRUE(router.hasChanged()) << "a removal counts as a change";
    }

    // The loop has left no secret behind, so this password has nothing to clash with and is
    // stored. The secret typed next is then the one refused.
    run(password, router, QStringLiteral("enable password Tulip"), C::ROUTER_CONFIG_MODE);
    EXPECT_EQ(run(secret, router, QStringLiteral("enable secret Tulip"), C::ROUTER_CONFIG_MODE),
        QStringLiteral("The enable secret you have chosen is the same as your enable password.\n"
                       "This is not recommended.  Re-enter the enable secret.\n\n"));
    EXPECT_FALSE(config.contains(Node::ENABLE_SECRET));
}

// The service acts in two ways: turning it on encrypts what is already stored, and while it is on
// each new password is stored encrypted. Turning it off affects only passwords typed later.
TEST_F(ConfigCommandsTest, PasswordEncryptionMarksStoredAndLaterPasswordsUntilTurnedOff)
{
    EnablePasswordCommand enable;
    ServicePasswordEncryptionCommand encryption;
    PasswordCommand line;
    auto& router = add<Router2600>();
    Config& config = *router.getRunningConfig();
    // This password has to be stored before the service is turned on, because the next check is
    // about converting an existing entry.
    run(enable, router, QStringLiteral("enable password Early"), C::ROUTER_CONFIG_MODE);
    run(encryption, router, QStringLiteral("service password-encryption"), C::ROUTER_CONFIG_MODE);
    EXPECT_TRUE(config.getPassword(Node::ENABLE_PASSWORD)->isEncrypted());
    // The mode data picks the key: "VTY" writes the VTY password and "CON" further down writes the
    // console password, so the two lines do not overwrite each other.
    run(line, router, QStringLiteral("password Later"), C::ROUTER_CONFIG_LINE_MODE, QStringLiteral("VTY"));
    EXPECT_TRUE(config.getPassword(Node::LINE_VTY_PASSWORD)->isEncrypted());
    run(encryption, router, QStringLiteral("no service password"), C::ROUTER_CONFIG_MODE);
    run(line, router, QStringLiteral("password Plain"), C::ROUTER_CONFIG_LINE_MODE, QStringLiteral("CON"));
    EXPECT_FALSE(config.getPassword(Node::LINE_CON_PASSWORD)->isEncrypted());
    // Turning the service off does not bring back the plain text of a password that was encrypted
    // while it was on. Only the flag is cleared.
    EXPECT_TRUE(config.getPassword(Node::ENABLE_PASSWORD)->isEncrypted());
    EXPECT_FALSE(config.getBoolean(Node::PASSWORD_ENCRYPTION));
}

// The same three-letter password is refused on the 1900, where 4 to 8 characters are required, and
// accepted on the 2950. Each level has its own key, so level 15 and level 1 are stored and removed
// separately.
TEST_F(ConfigCommandsTest, LevelPasswordsCheckTheirLengthOnlyOnThe1900)
{
    EnablePasswordCommand enable;
    auto& s1900 = add<Switch1900>();
    auto& s2950 = add<Switch2950>();
    EXPECT_EQ(run(enable, s1900, QStringLiteral("enable password level 15 abc"), C::SWITCH_1900_CONFIG_MODE),
        QStringLiteral("Error: Invalid password length.\nPassword must be between 4 and 8 characters.\n"));
    EXPECT_FALSE(s1900.getRunningConfig()->contains(Node::ENABLE_PASSWORD_15));
    run(enable, s2950, QStringLiteral("enable password level 15 abc"), C::SWITCH_2950_CONFIG_MODE);
    const auto stored = s2950.getRunningConfig()->getPassword(Node::ENABLE_PASSWORD_15);
    ASSERT_TRUE(stored);
    // The level typed on the line is kept with the password itself as well as being reflected in
    // the key.
    EXPECT_EQ(stored->getLevel(), QStringLiteral("15"));
    // Four letters is the shortest length the 1900 takes, so this line passes the check that
    // turned "abc" away.
    run(enable, s1900, QStringLiteral("enable password level 1 abcd"), C::SWITCH_1900_CONFIG_MODE);
    run(enable, s1900, QStringLiteral("no enable password level 1"), C::SWITCH_1900_CONFIG_MODE);
    EXPECT_FALSE(s1900.getRunningConfig()->contains(Node::ENABLE_PASSWORD_1));
}

// Both commands are tried with router state they may change. A user name is stored under a fixed
// prefix followed by the name as typed, and the register value goes to the startup configuration
// alone.
TEST_F(ConfigCommandsTest, UsersAndConfigurationRegisterBelongToRouters)
{
    UsernamePasswordCommand username;
    ConfigRegisterCommand reg;
    auto& router = add<Router2600>();
    auto& sw = add<Switch2950>();
    // Copies the running configuration to the startup one first, as that is where the register
    // commands below write and where their results are read.
    router.copyRunStart();
    run(username, router, QStringLiteral("username ann password Chap1"), C::ROUTER_CONFIG_MODE);
    EXPECT_EQ(router.getRunningConfig()->getString(QStringLiteral("CHAP_USER_PWDann")), QStringLiteral("Chap1"));
    run(username, router, QStringLiteral("no username ann"), C::ROUTER_CONFIG_MODE);
    EXPECT_FALSE(router.getRunningConfig()->contains(QStringLiteral("CHAP_USER_PWDann")));
    // The switch is given the very line the router accepted. It must end up without the key, so
    // the command has to look at the kind of device before storing.
    run(username, sw, QStringLiteral("username ann password Chap1"), C::SWITCH_2950_CONFIG_MODE);
    EXPECT_FALSE(sw.getRunningConfig()->contains(QStringLiteral("CHAP_USER_PWDann")));

    // Remembers the running value before either register command, so that the last check can show
    // it was left alone.
    const int running = router.getRunningConfig()->getInt(Node::CONFIG_REGISTER);
    EXPECT_EQ(run(reg, router, QStringLiteral("config-register 0x2102"), C::ROUTER_CONFIG_MODE), QString());
    // The value is typed in hexadecimal and stored as a number: 0x2102 is 8192 + 256 + 2 = 8450.
    // In the same way 0x2142 below adds 64 and gives 8514.
    EXPECT_EQ(router.getStartupConfig()->getInt(Node::CONFIG_REGISTER), 8450);
    // The ROM monitor has its own word for the command and answers with a reminder to reset, while
    // the configuration mode form above prints nothing.
    EXPECT_EQ(run(reg, router, QStringLiteral("confreg 0x2142"), C::ROUTER_ROM_MONITOR_MODE),
        QStringLiteral("\n\nYou must reset or power cycle for new config to take effect\n"));
    EXPECT_EQ(router.getStartupConfig()->getInt(Node::CONFIG_REGISTER), 8514);
    EXPECT_EQ(router.getRunningConfig()->getInt(Node::CONFIG_REGISTER), running) << "only the saved settings change";
}

// Two sessions type banners into the same router through the same command object, with their lines
// interleaved. The unfinished text, its delimiter and the kind of banner must therefore be kept
// with each session and not in the command.
TEST_F(ConfigCommandsTest, BannersTypedInTwoConsolesStayApart)
{
    BannerCommand banner;
    auto& router = add<Router2600>();
    Config& config = *router.getRunningConfig();
    auto a = session(C::ROUTER_CONFIG_MODE);
    auto b = session(C::ROUTER_CONFIG_MODE);
    // Plays one reply to a pending text prompt: the answer is put into the context, the command is
    // run again, and both fields are cleared. Without the clearing, the next ordinary command in
    // that session would still look like a reply.
    auto answer = [&](ModeContext& context, const QString& line) {
        context.setAnswerAccepted(true);
        context.setAnswer(line);
        // The same line, "banner m", is passed for both sessions, although the second one opened a
        // login banner. Its text must still land under the login key, so the kind comes from what
        // the session started and not from this line.
        const QString out = run(banner, router, QStringLiteral("banner m"), context);
        context.setAnswerAccepted(false);
        context.setAnswer(std::nullopt);
        return out;
    };

    // Calls execute directly because run returns only text, and the input sequence that asks for
    // further lines has to be inspected on the result.
    const auto first
        = banner.execute(&router, {QStringLiteral("banner"), QStringLiteral("motd"), QStringLiteral("#")}, *a);
    ASSERT_TRUE(first->hasInputSequenceList());
    EXPECT_EQ(first->getInputSequenceList()->getCurrent()->getInitMessage(),
        QStringLiteral("Enter TEXT message.  End with the character '#'.\n"));
    // The first character after the keyword is the delimiter, here "$", and what follows it on the
    // same line, "Hello", already counts as the first line of the banner.
    run(banner, router, QStringLiteral("banner login $Hello"), *b);
    answer(*a, QStringLiteral("Line A"));
    // The delimiter ends the banner even in the middle of a line, and the rest of that line is
    // thrown away.
    answer(*b, QStringLiteral("World$ dropped"));
    answer(*a, QStringLiteral("#"));
    // Nothing followed "#" on the opening line, so the banner begins with an empty line, and the
    // closing "#" on a line of its own leaves a newline after "Line A". The login banner has text
    // beside both delimiters and so has only the newline between its two lines.
    EXPECT_EQ(config.getString(Node::BANNER_MOTD), QStringLiteral("\nLine A\n"));
    EXPECT_EQ(config.getString(Node::BANNER_LOGIN), QStringLiteral("Hello\nWorld"));

    // With both delimiters on the command line the banner is complete at once, no prompt follows,
    // and the text replaces the earlier login banner with a newline added at its end.
    EXPECT_EQ(run(banner, router, QStringLiteral("banner l ^One line^"), *a), QString());
    EXPECT_EQ(config.getString(Node::BANNER_LOGIN), QStringLiteral("One line\n"));
    EXPECT_EQ(run(banner, router, QStringLiteral("banner motd"), *a),
        QStringLiteral("% Ambiguous command:  \"banner motd \"\n"));
    run(banner, router, QStringLiteral("no banner motd"), *a);
    EXPECT_FALSE(config.contains(Node::BANNER_MOTD));
}

// ---- lines ----

TEST_F(ConfigCommandsTest, LineSettingsGoUnderTheSelectedLinesKeys)
{
    // The session moves from global configuration into a line mode, and the commands after that
    // find their keys through the mode data that the line command left in the context. The login
    // check depends on which line is selected and on whether that line has a password.
    LineCommand lineCommand;
    LoginCommand login;
    PasswordCommand password;
    ExecTimeoutCommand timeout;
    AccessClassCommand accessClass;
    auto& router = add<Router2600>();
    Config& config = *router.getRunningConfig();
    auto context = session(C::ROUTER_CONFIG_MODE);
    run(lineCommand, router, QStringLiteral("line vty 0 4"), *context);
    EXPECT_EQ(context->getModeType(), C::ROUTER_CONFIG_LINE_MODE);
    EXPECT_EQ(context->getModeDataAsString(), QStringLiteral("VTY"));

    // Sets the flag to a known false first, so that the check after the refused login shows that
    // the command did not touch it.
    config.putBoolean(Node::LINE_VTY_LOGIN, false);
    EXPECT_EQ(run(login, router, QStringLiteral("login"), *context), LoginCommand::VTY_ERR_MSG);
    EXPECT_FALSE(config.getBoolean(Node::LINE_VTY_LOGIN)) << "refused: the flag stays";
    run(password, router, QStringLiteral("password Moss"), *context);
    EXPECT_EQ(run(login, router, QStringLiteral("login"), *context), QString());
    EXPECT_TRUE(config.getBoolean(Node::LINE_VTY_LOGIN));
    // Removing the password does not undo the login setting: the flag stays true with no password
    // behind it.
    run(password, router, QStringLiteral("no password"), *context);
    EXPECT_FALSE(config.contains(Node::LINE_VTY_PASSWORD));
    EXPECT_TRUE(config.getBoolean(Node::LINE_VTY_LOGIN));

    run(timeout, router, QStringLiteral("exec-timeout 5 30"), *context);
    // Minutes and seconds are stored as one number of seconds: 5 * 60 + 30 = 330.
    EXPECT_EQ(config.getInt(Node::EXEC_TIMEOUT), 330);
    // Seconds may be left out and count as zero, giving 2 * 60 = 120. The console line writes the
    // same key as the VTY line did, so the two share a single timeout and the later one wins.
    run(timeout, router, QStringLiteral("exec-timeout 2"), C::ROUTER_CONFIG_LINE_MODE, QStringLiteral("CON"));
    EXPECT_EQ(config.getInt(Node::EXEC_TIMEOUT), 120);

    run(accessClass, router, QStringLiteral("access-class 12 i"), *context);
    // The no form has to name the list in use. Number 10 does not match the stored 12, so the
    // setting stays until the next no form names 12.
    run(accessClass, router, QStringLiteral("no access-class 10 in"), *context);
    EXPECT_EQ(config.getInt(Node::VTY_IN_ACCESS_LIST), 12);
    run(accessClass, router, QStringLiteral("no access-class 12 IN"), *context);
    EXPECT_FALSE(config.contains(Node::VTY_IN_ACCESS_LIST));
    // The two directions have separate keys, so this works the same whether or not an inbound list
    // is set.
    run(accessClass, router, QStringLiteral("access-class 7 o"), *context);
    EXPECT_EQ(config.getInt(Node::VTY_OUT_ACCESS_LIST), 7);

    // Selecting another line from within a line mode is allowed. The login that follows is refused
    // because no console password was ever set; the VTY password used earlier has no bearing on
    // it.
    run(lineCommand, router, QStringLiteral("line con 0"), *context);
    EXPECT_EQ(run(login, router, QStringLiteral("login"), *context), LoginCommand::CON_ERR_MSG);
}

// ---- static routes ----

TEST_F(ConfigCommandsTest, RoutesThroughLoopbacksNameTheLoopbackOrMarkItsNumber)
{
    // A loopback may be typed with its number attached or as a separate word, and both spellings
    // lead to the same port key. The loopback has to exist before a route may use it.
    IPRouteCommand route;
    auto& router = add<Router2600>();
    const QStringList joined {QStringLiteral("ip"), QStringLiteral("route"), QStringLiteral("10.0.0.0"),
        QStringLiteral("255.0.0.0"), QStringLiteral("loopback7")};
    const QStringList split {QStringLiteral("ip"), QStringLiteral("route"), QStringLiteral("10.0.0.0"),
        QStringLiteral("255.0.0.0"), QStringLiteral("loopback"), QStringLiteral("7")};
    // The index 4 is the position of the interface word, after "ip", "route", the network and the
    // mask. When the number is not attached, the helper reads it from the word that follows.
    EXPECT_EQ(IPRouteCommand::getLoopbackKey(4, joined), QStringLiteral("LOOPBACK/7"));
    EXPECT_EQ(IPRouteCommand::getLoopbackKey(4, split), QStringLiteral("LOOPBACK/7"));
    auto context = session(C::ROUTER_CONFIG_MODE);
    // The column is counted from zero over the words joined by single spaces, and it marks the
    // number 7. The first four words with their spaces take 28 characters and "loopback" takes 8,
    // so the 7 is at 36, or at 37 when a space comes before it.
    for (const auto& [words, column] : {std::pair {joined, 36}, std::pair {split, 37}}) {
        // Catches the exception by hand because its column has to be read. If nothing is thrown,
        // ADD_FAILURE reports it, as the catch block would be skipped silently.
        try {
            route.execute(&router, words, *context);
            ADD_FAILURE() << "a missing loopback is invalid input";
        } catch (const InvalidInputException& e) {
            EXPECT_EQ(e.getIndexOfError(), column);
        }
    }
    // The port list takes over the new loopback through the unique pointer. From here on, the
    // words that failed above are valid.
    router.getRunningPorts()->add(std::make_unique<LoopbackInterface>(QStringLiteral("LOOPBACK/7"), &router));
    EXPECT_EQ(route.execute(&router, joined, *context)->getOutputData(), QString());
    // The route was entered in the joined spelling and is removed in the split one, which works
    // only if both are reduced to the same stored form. The repeated line then finds nothing to
    // delete.
    EXPECT_EQ(run(route, router, QStringLiteral("no ip route 10.0.0.0 255.0.0.0 loopback 7"), *context), QString());
    EXPECT_EQ(run(route, router, QStringLiteral("no ip route 10.0.0.0 255.0.0.0 loopback 7"), *context),
        QStringLiteral("%No matching route to delete\n"));
}

// ---- access lists ----

TEST_F(ConfigCommandsTest, AccessListEntriesAsTyped)
{
    // Standard list 10 shows which entries count as equal, and the extended lists from 101 on each
    // isolate one feature of an entry, so that a failure points to a single keyword.
    AccessListCommand acl;
    auto& router = add<Router2600>();
    auto context = session(C::ROUTER_CONFIG_MODE);
    for (const char* line : {"access-list 10 permit host 10.0.0.1", "access-list 10 permit 10.0.0.1 0.0.0.0",
             "access-list 10 deny host 10.0.0.1", "access-list 10 permit any"})
        run(acl, router, QString::fromLatin1(line), *context);
    const auto& standard = router.getAccessList(10)->getEntries();
    ASSERT_EQ(standard.size(), 3) << "an equal entry is not added twice";
    // A host entry is kept without a mask, even though the equal second line spelled one out. For
    // "any" it is the address that is missing.
    EXPECT_FALSE(standard.at(0).getMask());
    EXPECT_TRUE(standard.at(1).isDeny());
    EXPECT_FALSE(standard.at(2).getSourceAddress());

    // Holds one typed line and what its entry must report. A null port means that the entry must
    // have no port at all, which is not the same as an empty text.
    struct Row {
        const char* line;
        const char* port;
        bool established, echo, unreachable, sourceHost, destHost;
    };
    const Row rows[] = {
        {"access-list 101 deny tcp any host 10.0.0.5 eq 23", "telnet", false, false, false, false, true},
        {"access-list 102 deny tcp any host 10.0.0.5 eq 80", "www", false, false, false, false, true},
        {"access-list 103 deny tcp any host 10.0.0.5 eq 8080", "8080", false, false, false, false, true},
        {"access-list 104 permit tcp any any established", nullptr, true, false, false, false, false},
        {"access-list 105 permit icmp any any echo-reply", nullptr, false, true, false, false, false},
        {"access-list 106 permit icmp any any unreachable", nullptr, false, false, true, false, false},
        {"access-list 107 permit ip 10.0.0.1 0.0.0.0 any", nullptr, false, false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        run(acl, router, QString::fromLatin1(row.line), *context);
        const QStringList words = QString::fromLatin1(row.line).split(QLatin1Char(' '));
        const AccessListEntry& e = router.getAccessList(words.at(1).toInt())->getEntries().at(0);
        EXPECT_EQ(e.getPort(), row.port ? std::optional<QString>(QString::fromLatin1(row.port)) : std::nullopt);
        EXPECT_EQ(e.isEstablished(), row.established);
        EXPECT_EQ(e.isEchoReply(), row.echo);
        EXPECT_EQ(e.isUnreachable(), row.unreachable);
        EXPECT_EQ(e.isHost(), row.sourceHost);
        EXPECT_EQ(e.isDestinationHost(), row.destHost);
    }
    run(acl, router, QStringLiteral("access-list 100 permit ip any any"), *context);
    const AccessListEntry& any = router.getAccessList(100)->getEntries().at(0);
    // In an extended list "any" leaves the source address unset but still carries a zero mask, so
    // code that reads such an entry must test the address and not rely on the mask being absent.
    EXPECT_FALSE(any.getSourceAddress());
    EXPECT_EQ(any.getMask(), Address::ZERO_ADDRESS);

    run(acl, router, QStringLiteral("no access-list 10"), *context);
    EXPECT_EQ(router.getAccessList(10), nullptr);
}

// The list is edited from inside its own mode, where the permit and deny lines carry no list name
// and take it from the session. A second session then attaches the list to a port and finally
// removes it.
TEST_F(ConfigCommandsTest, NamedListsAreOpenedEditedAndRemoved)
{
    IpAccessListCommand named;
    PermitCommand permit;
    DenyCommand deny;
    IpAccessGroupCommand group;
    auto& router = add<Router2600>();
    auto context = session(C::ROUTER_CONFIG_MODE);
    run(named, router, QStringLiteral("ip access-list standard OFFICE"), *context);
    EXPECT_EQ(context->getModeType(), C::ROUTER_STANDARD_NACL_MODE);
    EXPECT_EQ(context->getModeDataAsString(), QStringLiteral("OFFICE"));
    run(permit, router, QStringLiteral("permit host 10.0.0.1"), *context);
    run(deny, router, QStringLiteral("deny 10.0.0.0 0.0.0.255"), *context);
    run(permit, router, QStringLiteral("permit any"), *context);
    // The word is neither an address nor "host" or "any", so the line is rejected. The later count
    // also shows that no half-built entry was left in the list.
    EXPECT_THROW(run(permit, router, QStringLiteral("permit branch"), *context), InvalidInputException);
    // A no form removes the entry that equals the rest of the line, whatever its position. Of the
    // three entries both permits go, the second by a capital "NO", and the deny entry remains.
    run(permit, router, QStringLiteral("no permit host 10.0.0.1"), *context);
    run(permit, router, QStringLiteral("NO permit any"), *context);
    const auto& entries = router.getAccessListById(QStringLiteral("OFFICE"))->getEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.at(0).isDeny());

    auto port = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));
    run(group, router, QStringLiteral("ip access-group OFFICE out"), *port);
    run(group, router, QStringLiteral("ip access-group 10 in"), *port);
    // Unlike access-class on a line, the no form here clears the direction even though it names
    // list 12 while list 10 is set. The outbound list is not affected.
    run(group, router, QStringLiteral("no ip access-group 12 in"), *port);
    EXPECT_FALSE(router.getInterface(QStringLiteral("F0/0"))->getIpInAccessList());
    EXPECT_EQ(router.getInterface(QStringLiteral("F0/0"))->getIpOutAccessList(), QStringLiteral("OFFICE"));
    // The line is typed while the session is in interface mode. It is still carried out, and it
    // takes the session back to global configuration.
    run(named, router, QStringLiteral("no ip access-list standard OFFICE"), *port);
    EXPECT_EQ(port->getModeType(), C::ROUTER_CONFIG_MODE);
    EXPECT_EQ(router.getAccessListById(QStringLiteral("OFFICE")), nullptr);
}

// ---- address translation ----

TEST_F(ConfigCommandsTest, NatRulesAreRemovedOnlyWhenNamedWhole)
{
    // Rules are kept as text with their parts joined by "&", in one list for static and one for
    // dynamic rules. Removal needs every part to match, and dynamic rules are locked while a
    // dynamic translation is active.
    IpNatCommand nat;
    IpNatPoolCommand pool;
    auto& router = add<Router2600>();
    NetworkAddressTranslator& t = *router.getRunningConfig()->getNat();
    auto context = session(C::ROUTER_CONFIG_MODE);
    // The lambda returns a copy of the list, so each call shows the rules as they are at that
    // moment and a result does not change when later commands run.
    auto rules = [&](const char* kind) { return *t.getInsideSourceTranslations(QString::fromLatin1(kind)); };

    run(pool, router, QStringLiteral("ip nat pool p1 200.0.0.1 200.0.0.10 netmask 255.255.255.0"), *context);
    ASSERT_TRUE(t.getNatPool(QStringLiteral("p1")));
    run(nat, router, QStringLiteral("ip nat inside source static 10.0.0.1 200.0.0.1"), *context);
    run(nat, router, QStringLiteral("ip nat inside source list 1 pool p1"), *context);
    run(nat, router, QStringLiteral("ip nat inside source list 2 pool p1 overload"), *context);
    run(nat, router, QStringLiteral("ip nat inside source list 3 interface serial0/0"), *context);
    EXPECT_EQ(rules("STATIC"), QStringList {QStringLiteral("10.0.0.1&200.0.0.1")});
    // The rule for list 3 was typed without "overload" but is stored with it, because translation
    // to a port's own address implies it. The port name is stored in capitals, and a last part
    // marks it as a port and not a pool.
    EXPECT_EQ(rules("DYNAMIC"),
        (QStringList {QStringLiteral("1&p1"), QStringLiteral("2&p1&overload"),
            QStringLiteral("3&SERIAL0/0&overload&interface")}));

    for (const char* other :
        {"no ip nat inside source static 10.0.0.1 200.0.0.9", "no ip nat inside source list 1 pool other",
            "no ip nat inside source list 2 pool p1", "no ip nat inside source list 3 interface serial0/1 overload"})
        run(nat, router, QString::fromLatin1(other), *context);
    // Each of the four lines above differs from a stored rule in one part: the outside address,
    // the pool name, a missing "overload" and the port number. None of them may remove anything.
    EXPECT_EQ(rules("STATIC").size(), 1);
    EXPECT_EQ(rules("DYNAMIC").size(), 3);

    // An active dynamic translation holds the dynamic rules; the static one's does not.
    t.getStatisticsTranslationMap()[Address(QStringLiteral("10.0.0.7"))]
        = {Address(QStringLiteral("200.0.0.2")), std::nullopt};
    // The entry just placed in the map blocks removing a dynamic rule and also adding one, with a
    // different message for each. The refused rule for list 4 must not be stored, or it would show
    // up twice in the later comparison.
    EXPECT_EQ(run(nat, router, QStringLiteral("no ip nat inside source list 1 pool p1"), *context),
        QStringLiteral("%Dynamic mapping in use, cannot remove\n"));
    EXPECT_EQ(run(nat, router, QStringLiteral("ip nat inside source list 4 pool p1"), *context),
        QStringLiteral("%Dynamic mapping in use, cannot change\n"));
    t.getStatisticsTranslationMap().clear();
    // Adds a second static rule once the map is empty again. Its presence must not count as a
    // dynamic translation, so the dynamic rule on the next line is accepted.
    run(nat, router, QStringLiteral("ip nat inside source static 10.0.0.2 200.0.0.3"), *context);
    EXPECT_EQ(run(nat, router, QStringLiteral("ip nat inside source list 4 pool p1"), *context), QString());

    run(nat, router, QStringLiteral("no ip nat inside source list 1 pool p1"), *context);
    run(nat, router, QStringLiteral("no ip nat inside source list 2 pool p1 overload"), *context);
    run(nat, router, QStringLiteral("no ip nat inside source static 10.0.0.1 200.0.0.1"), *context);
    // The rules left over keep their order: list 3 from the start, then list 4 from the accepted
    // attempt.
    EXPECT_EQ(
        rules("DYNAMIC"), (QStringList {QStringLiteral("3&SERIAL0/0&overload&interface"), QStringLiteral("4&p1")}));
    EXPECT_EQ(rules("STATIC"), QStringList {QStringLiteral("10.0.0.2&200.0.0.3")});
    // The rule for list 4 still names this pool, and the pool is removed all the same.
    run(pool, router, QStringLiteral("no ip nat pool p1"), *context);
    EXPECT_FALSE(t.getNatPool(QStringLiteral("p1")));
}

// A port holds one role. A no form for the other role leaves it in place, and only the matching
// one, here abbreviated to "i", empties it.
TEST_F(ConfigCommandsTest, NatRoleOfAPortIsClearedOnlyByItsOwnNoForm)
{
    IpNatInterfaceCommand role;
    auto& router = add<Router2600>();
    auto context = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));
    NodeInterface& port = *router.getInterface(QStringLiteral("F0/0"));
    run(role, router, QStringLiteral("ip nat inside"), *context);
    run(role, router, QStringLiteral("no ip nat outside"), *context);
    EXPECT_TRUE(port.isNatInside());
    run(role, router, QStringLiteral("no ip nat i"), *context);
    EXPECT_FALSE(port.getNat());
}

// ---- interfaces ----

TEST_F(ConfigCommandsTest, InterfaceIndicatorsOfEveryPortKind)
{
    // The table shows what is normalised: the port kind becomes one letter or a fixed word, a
    // space before the number is dropped, a trailing "point-to-point" is ignored, and leading
    // zeros go, as in "vlan01" to "vlan/1" and "0.010" to "0.10". Only loopbacks come out in
    // capitals, which callers must allow for when they compare names.
    const QList<std::pair<const char*, const char*>> rows {
        {"interface fastethernet0/1", "f0/1"},
        {"interface fa 0/1", "f0/1"},
        {"interface f0/1", "f0/1"},
        {"interface serial0/0.5 point-to-point", "s0/0.5"},
        {"interface s 0/0.5 point-to-point", "s0/0.5"},
        {"interface ethernet 0/12", "e0/12"},
        {"interface vlan 10", "vlan/10"},
        {"interface vlan01", "vlan/1"},
        {"interface loopback 7", "LOOPBACK/7"},
        {"interface loopback00", "LOOPBACK/0"},
        {"interface Loopback 00", "LOOPBACK/0"},
        {"interface f0/0.010", "f0/0.10"},
    };
    // The helper is given the whole line as words and the index of the first word after
    // "interface", so it needs neither a device nor a session.
    for (const auto& [line, indicator] : rows)
        EXPECT_EQ(InterfaceCommand::getInterfaceIndicator(QString::fromLatin1(line).split(QLatin1Char(' ')), 1),
            QString::fromLatin1(indicator))
            << line;
}

TEST_F(ConfigCommandsTest, SelectionsEnterTheirModesAndFailingOnesChangeNothing)
{
    InterfaceCommand interface;
    auto& router = add<Router2600>();
    struct Row {
        const char* line;
        int mode;
        const char* data;
    };
    // The rows share one router, so ports created by one row are still there for the next ones. A
    // null data field means that the session must have no port selected.
    const Row rows[] = {
        {"interface fastethernet 0/0", C::ROUTER_INTERFACE_F_MODE, "F0/0"},
        {"interface s0/1", C::ROUTER_INTERFACE_S_MODE, "S0/1"},
        {"interface fastethernet 0/0.20", C::ROUTER_SUB_INTERFACE_F_MODE, "F0/0.20"},
        {"interface serial 0/0.7 point-to-point", C::ROUTER_SUB_INTERFACE_S_MODE, "S0/0.7"},
        {"interface loopback 0", C::ROUTER_INTERFACE_L_MODE, "LOOPBACK/0"},
        // No parent port F0/5: the session stays in global configuration.
        {"interface fastethernet 0/5.1", C::ROUTER_CONFIG_MODE, nullptr},
        {"no interface loopback 0", C::ROUTER_CONFIG_MODE, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Each row gets a fresh session in global configuration, so that a row meant to change
        // nothing cannot pass because of a mode left by the row before.
        auto context = session(C::ROUTER_CONFIG_MODE);
        EXPECT_EQ(run(interface, router, QString::fromLatin1(row.line), *context), QString());
        EXPECT_EQ(context->getModeType(), row.mode);
        EXPECT_EQ(context->getModeDataAsString(),
            row.data ? std::optional<QString>(QString::fromLatin1(row.data)) : std::nullopt);
    }
    // Selecting a sub-interface that does not exist yet creates it under its parent port, as long
    // as the parent exists.
    EXPECT_TRUE(router.getInterface(QStringLiteral("S0/0"))->getSubInterface(QStringLiteral("S0/0.7")));
    // Loopback 0 is still there after the "no interface" row. Shutting it down marks this very
    // object: if selecting it again built a new one, the mark would be lost.
    router.getInterface(QStringLiteral("LOOPBACK/0"))->setShutdown(true);
    run(interface, router, QStringLiteral("interface loopback0"), C::ROUTER_CONFIG_MODE);
    EXPECT_EQ(router.getRunningPorts()->getLoopbackInterfaces().size(), 1);
    EXPECT_TRUE(router.getInterface(QStringLiteral("LOOPBACK/0"))->isShutDown()) << "an existing loopback stays";
}

// Addresses given to loopbacks are gathered in one comma-separated text, in the order in which
// they were typed, and taken out again when a loopback loses its address.
TEST_F(ConfigCommandsTest, LoopbackRouterIdsAreKeptAsAList)
{
    InterfaceCommand interface;
    IPAddressCommand address;
    auto& router = add<Router2600>();
    // Opens a session, selects the loopback so that the context points to it, and runs the address
    // line there. Calling it again for the same number finds the existing loopback.
    auto loopback = [&](const char* number, const char* line) {
        auto context = session(C::ROUTER_CONFIG_MODE);
        run(interface, router, QStringLiteral("interface loopback ") + QString::fromLatin1(number), *context);
        return run(address, router, QString::fromLatin1(line), *context);
    };
    EXPECT_EQ(loopback("1", "ip address 11.1.1.1 255.255.255.255"), QString());
    EXPECT_EQ(loopback("2", "ip address 1.1.1.1 255.255.255.255"), QString());
    Config& config = *router.getRunningConfig();
    EXPECT_EQ(config.getString(Node::PENDING_RIDS), QStringLiteral("11.1.1.1,1.1.1.1"));
    loopback("2", "no ip address");
    EXPECT_EQ(config.getString(Node::PENDING_RIDS), QStringLiteral("11.1.1.1"))
        << "the whole entry goes, not a fragment of another address";
}

// The mode decides who receives an address: with a VLAN selected it belongs to that VLAN, and in a
// port's mode on this model it belongs to the switch as a whole.
TEST_F(ConfigCommandsTest, SwitchAddressesGoToTheSwitchOrToItsVlan)
{
    InterfaceCommand interface;
    IPAddressCommand address;
    ShutdownVlan1Command vlanShutdown;
    auto& sw = add<Switch2950>();
    auto vlan5 = session(C::SWITCH_2950_CONFIG_MODE);
    run(interface, sw, QStringLiteral("interface vlan 5"), *vlan5);
    ASSERT_TRUE(sw.getVlan(5));
    // Selecting VLAN 5 creates it with a default name made from its number padded to four digits.
    EXPECT_EQ(sw.getVlan(5)->getName(), QStringLiteral("VLAN0005"));
    run(address, sw, QStringLiteral("ip address 10.5.0.1 255.255.0.0"), *vlan5);
    ASSERT_TRUE(sw.getVlan(5)->getIpConfig());
    EXPECT_EQ(sw.getVlan(5)->getIpConfig()->getIPAddress(), Address(QStringLiteral("10.5.0.1")));
    // The switch's own address must still be empty here. It is set only by the line after this,
    // which is typed in the mode of port F0/3.
    EXPECT_FALSE(sw.getIPConfig().getIPAddress());
    run(address, sw, QStringLiteral("ip address 10.9.0.2 255.255.0.0"), C::SWITCH_2950_INTERFACE_F0_MODE,
        QStringLiteral("F0/3"));
    EXPECT_EQ(sw.getIPConfig().getIPAddress(), Address(QStringLiteral("10.9.0.2")));
    // The mask is missing. The check accepts whatever type of exception is thrown, as long as the
    // line is not taken quietly.
    EXPECT_THROW(run(address, sw, QStringLiteral("ip address 10.9.0.2"), C::SWITCH_2950_INTERFACE_F0_MODE,
                     QStringLiteral("F0/3")),
        std::exception);

    EXPECT_EQ(run(vlanShutdown, sw, QStringLiteral("shutdown"), *vlan5), ShutdownVlan1Command::SHUTDOWN_MSG);
    // The flag is a single one in the switch's configuration, and it is set even though the
    // session has VLAN 5 selected.
    EXPECT_TRUE(sw.getRunningConfig()->getBoolean(Node::IS_INTERFACE_VLAN1_SHUTDOWN));
    // A repeated shutdown changes nothing and so prints nothing; the message belongs to the change
    // of state and not to the command.
    EXPECT_EQ(run(vlanShutdown, sw, QStringLiteral("shutdown"), *vlan5), QString());
    EXPECT_EQ(run(vlanShutdown, sw, QStringLiteral("no shutdown"), *vlan5), ShutdownVlan1Command::NO_SHUTDOWN_MSG);
}

TEST_F(ConfigCommandsTest, SwitchGatewayRoutingLinesAndPortState)
{
    // Covers several small commands on the 3550, each set and then undone where a no form is
    // tried, including one with a capital "No".
    DefaultGatewayCommand gateway;
    IpRoutingCommand routing;
    LineCommand line;
    ShutdownCommand shutdown;
    auto& s3550 = add<Switch3550>();
    run(gateway, s3550, QStringLiteral("ip default-gateway 10.0.0.254"), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_EQ(s3550.getIPConfig().getDefaultGateway(), Address(QStringLiteral("10.0.0.254")));
    run(gateway, s3550, QStringLiteral("no ip default-gateway"), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_FALSE(s3550.getIPConfig().getDefaultGateway());
    run(routing, s3550, QStringLiteral("ip routing"), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_TRUE(s3550.getRunningConfig()->getBoolean(Node::IS_IP_ROUTING));
    run(routing, s3550, QStringLiteral("No ip routing"), C::SWITCH_3550_CONFIG_MODE);
    EXPECT_FALSE(s3550.getRunningConfig()->getBoolean(Node::IS_IP_ROUTING));

    auto context = session(C::SWITCH_3550_CONFIG_MODE);
    run(line, s3550, QStringLiteral("line vty 0 15"), *context);
    EXPECT_EQ(context->getModeType(), C::SWITCH_3550_CONFIG_LINE_MODE);
    EXPECT_EQ(context->getModeDataAsString(), QStringLiteral("VTY"));

    auto port = session(C::SWITCH_3550_INTERFACE_F0_MODE, QStringLiteral("F0/2"));
    const QString down = run(shutdown, s3550, QStringLiteral("shutdown"), *port);
    // Searches for the message inside the output instead of comparing the whole text. The short
    // name F0/2 from the mode data is written out in full in the message.
    EXPECT_TRUE(down.contains(QStringLiteral(" %LINK-3-UPDOWN:  Interface Fastethernet0/2, changed state to "
                                             "administratively down\n")));
    EXPECT_FALSE(down.contains(QStringLiteral("LINEPROTO"))) << "an uncabled port's line protocol was down already";
    EXPECT_TRUE(s3550.getInterface(QStringLiteral("F0/2"))->isShutDown());
    EXPECT_EQ(run(shutdown, s3550, QStringLiteral("shutdown"), *port), QString());
    // The session data names a port that does not exist, and the command must throw instead of
    // passing over it in silence.
    EXPECT_THROW(
        run(shutdown, s3550, QStringLiteral("shutdown"), C::SWITCH_3550_INTERFACE_F0_MODE, QStringLiteral("F0/0")),
        std::invalid_argument)
        << "a port the model lacks";
}

// Runs of spaces inside the text are reduced to one, and those at both ends are removed. The no
// form leaves the description unset and not empty.
TEST_F(ConfigCommandsTest, DescriptionsAreTrimmedAndNeedAPort)
{
    DescriptionCommand description;
    auto& router = add<Router2600>();
    run(description, router, QStringLiteral("description   Link to   HQ  "), C::ROUTER_INTERFACE_S_MODE,
        QStringLiteral("S0/0"));
    EXPECT_EQ(router.getInterface(QStringLiteral("S0/0"))->getDescription(), QStringLiteral("Link to HQ"));
    run(description, router, QStringLiteral("No description"), C::ROUTER_INTERFACE_S_MODE, QStringLiteral("S0/0"));
    EXPECT_FALSE(router.getInterface(QStringLiteral("S0/0"))->getDescription());
    // This sub-interface was never selected in the test, and the description command does not
    // create it; it throws instead.
    EXPECT_THROW(run(description, router, QStringLiteral("description x"), C::ROUTER_SUB_INTERFACE_S_MODE,
                     QStringLiteral("S0/0.1")),
        std::invalid_argument);
}

// ---- serial lines ----

TEST_F(ConfigCommandsTest, LeavingFrameRelayClearsItsSettings)
{
    // Frame-relay settings are spread over the port, which has a set of DLCIs and an LMI type, and
    // its sub-interfaces, which have one DLCI each. The test fills both places and then checks
    // that changing to another encapsulation resets them together.
    EncapsulationCommand encapsulation;
    FrameInterfaceDlciCommand dlci;
    FrameLmiTypeCommand lmi;
    KeepaliveCommand keepalive;
    auto& router = add<Router2600>();
    // The cast is unchecked, so it is valid only because S0/0 is a serial port on this router. The
    // reference is kept for the whole test and shows each change as it happens.
    auto& port = static_cast<SerialInterface&>(*router.getInterface(QStringLiteral("S0/0")));
    auto context = session(C::ROUTER_INTERFACE_S_MODE, QStringLiteral("S0/0"));

    // The port has no frame-relay encapsulation yet, so the line is refused with a message and the
    // LMI type keeps its default.
    EXPECT_EQ(run(lmi, router, QStringLiteral("frame-relay lmi-type ansi"), *context),
        QStringLiteral("% Unrecognized command\n"));
    EXPECT_EQ(port.getLmiType(), QStringLiteral("CISCO"));
    // Either framing takes the frame-relay commands, and a change of framing keeps them.
    run(encapsulation, router, QStringLiteral("encapsulation frame-relay ietf"), *context);
    EXPECT_EQ(run(lmi, router, QStringLiteral("frame-relay lmi-type ansi"), *context), QString());
    EXPECT_EQ(port.getLmiType(), QStringLiteral("ANSI"));
    EXPECT_EQ(run(dlci, router, QStringLiteral("frame-relay interface-dlci 120"), *context), QString());
    run(encapsulation, router, QStringLiteral("encapsulation frame-relay"), *context);
    EXPECT_EQ(port.getDlcis(), std::set<int> {120});
    EXPECT_EQ(port.getLmiType(), QStringLiteral("ANSI"));
    // Takes 120 out of the port's set directly, so that the later comparison with exactly 102
    // depends only on the commands that follow.
    port.getDlcis().erase(120);
    run(lmi, router, QStringLiteral("frame-relay lmi-type q933a"), *context);
    run(dlci, router, QStringLiteral("frame-relay interface-dlci 102"), *context);
    // Entering the same DLCI twice is harmless, as the port keeps a set and 102 stays in it once.
    run(dlci, router, QStringLiteral("frame-relay interface-dlci 102"), *context);
    auto sub = session(C::ROUTER_SUB_INTERFACE_S_MODE, QStringLiteral("S0/0.1"));
    run(dlci, router, QStringLiteral("frame-relay interface-dlci 110"), *sub);
    // A sub-interface holds a single DLCI, so 111 replaces 110. The port's own set must not
    // receive either of them.
    run(dlci, router, QStringLiteral("frame-relay interface-dlci 111"), *sub);
    EXPECT_EQ(port.getDlcis(), std::set<int> {102});
    EXPECT_EQ(port.getSubInterface(QStringLiteral("S0/0.1"))->getDlci(), 111);
    EXPECT_EQ(port.getLmiType(), QStringLiteral("Q933A"));

    run(encapsulation, router, QStringLiteral("encapsulation hdlc"), *context);
    EXPECT_TRUE(port.getDlcis().empty());
    EXPECT_EQ(port.getLmiType(), QStringLiteral("CISCO"));
    // The sub-interface itself survives the change of encapsulation; only its DLCI goes back to 0,
    // the value for none.
    EXPECT_EQ(port.getSubInterface(QStringLiteral("S0/0.1"))->getDlci(), 0);

    run(keepalive, router, QStringLiteral("no keepalive"), *context);
    // Turning keepalives off is stored as -1, and the plain command without a number brings back
    // 10.
    EXPECT_EQ(port.getKeepalive(), -1);
    run(keepalive, router, QStringLiteral("keepalive"), *context);
    EXPECT_EQ(port.getKeepalive(), 10);
}

TEST_F(ConfigCommandsTest, PppDebugTextOnlyWhileDebugging)
{
    EncapsulationCommand encapsulation;
    auto& router = add<Router2600>();
    auto context = session(C::ROUTER_INTERFACE_S_MODE, QStringLiteral("S0/1"));
    // The text below is printed only with this flag set. It also needs a real change: the second
    // identical line prints nothing although debugging is still on.
    router.setDebugPppTasksRunning(true);
    EXPECT_EQ(run(encapsulation, router, QStringLiteral("encapsulation ppp"), *context),
        QStringLiteral("$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$*Mar  5 03:11:29.331: %LINEPROTO-5-UPDOWN: Line "
                       "protocol on Interface Serial0/1, changed state to down\n$D$$D$$D$$D$$D$$D$$D$$D$*Mar  5 "
                       "03:11:30.331: %LINK-3-UPDOWN: Interface Serial0/1, changed state to up\n \n"));
    EXPECT_EQ(run(encapsulation, router, QStringLiteral("encapsulation ppp"), *context), QString());
}

// ---- Ethernet and CDP ----

TEST_F(ConfigCommandsTest, DuplexAndSpeedOfSwitchPorts)
{
    // Speed and duplex depend on each other on the 2950: while the speed is automatic, a duplex
    // line gets a notice, and after a fixed speed is chosen the same command is silent.
    DuplexCommand duplex;
    SpeedCommand speed;
    auto& s2950 = add<Switch2950>();
    auto& s1900 = add<Switch1900>();
    auto f3 = session(C::SWITCH_2950_INTERFACE_F0_MODE, QStringLiteral("F0/3"));
    auto& port = static_cast<FastEthernetInterface&>(*s2950.getInterface(QStringLiteral("F0/3")));
    EXPECT_EQ(run(duplex, s2950, QStringLiteral("duplex full"), *f3),
        QStringLiteral("Duplex will not be set until speed is set to non-auto value\n"));
    // The notice does not mean that the line was dropped: full duplex is stored already.
    EXPECT_EQ(port.getDuplexMode(), PortDuplexMode::getFullMode());
    // The single digit "1" is taken as 10, though 100 begins with it too. In the same way "a"
    // further down stands for "auto".
    run(speed, s2950, QStringLiteral("speed 1"), *f3);
    EXPECT_EQ(port.getSpeed(), QStringLiteral("10"));
    EXPECT_EQ(run(duplex, s2950, QStringLiteral("duplex half"), *f3), QString());
    EXPECT_EQ(run(duplex, s2950, QStringLiteral("duplex full-flow"), *f3),
        QStringLiteral("Error: Invalid configuration for this interface\n"));
    // The refused mode must not disturb the stored one, so the port is still at half duplex from
    // the line before.
    EXPECT_EQ(port.getDuplexMode(), PortDuplexMode::getHalfMode());
    run(speed, s2950, QStringLiteral("speed a"), *f3);
    EXPECT_EQ(port.getSpeed(), QStringLiteral("auto"));

    // The 1900 prints no notice about speed in this case, and the mode is stored at once.
    EXPECT_EQ(
        run(duplex, s1900, QStringLiteral("duplex full"), C::SWITCH_1900_INTERFACE_E0_MODE, QStringLiteral("E0/1")),
        QString());
    EXPECT_EQ(static_cast<EthernetInterface*>(s1900.getInterface(QStringLiteral("E0/1")))->getDuplexMode(),
        PortDuplexMode::getFullMode());
}

TEST_F(ConfigCommandsTest, CdpTimersAndThePortFlag)
{
    CdpCommand cdp;
    auto& router = add<Router2600>();
    auto& sw = add<Switch2950>();
    // The casts give both pointers the common base type, which the braced list needs, and the same
    // expectations are then checked on a router and a switch.
    for (Node* device : {static_cast<Node*>(&router), static_cast<Node*>(&sw)}) {
        Config& config = *device->getRunningConfig();
        const int mode = device == &router ? C::ROUTER_CONFIG_MODE : C::SWITCH_2950_CONFIG_MODE;
        run(cdp, *device, QStringLiteral("cdp timer 30"), mode);
        EXPECT_EQ(config.getInt(Node::CDP_TIMER), 30);
        EXPECT_TRUE(config.getBoolean(Node::CDP_TIMER_SET));
        run(cdp, *device, QStringLiteral("NO CDP timer"), mode);
        EXPECT_EQ(config.getInt(Node::CDP_TIMER), 60);
        // The no form removes this marker altogether instead of storing false, while the timer
        // itself goes back to 60. The hold time returns to 180 in the same manner.
        EXPECT_FALSE(config.contains(Node::CDP_TIMER_SET));
        run(cdp, *device, QStringLiteral("cd holdtime 240"), mode);
        EXPECT_EQ(config.getInt(Node::CDP_HOLDTIME), 240);
        run(cdp, *device, QStringLiteral("no cdp holdtime"), mode);
        EXPECT_EQ(config.getInt(Node::CDP_HOLDTIME), 180);
        run(cdp, *device, QStringLiteral("no cdp run"), mode);
        EXPECT_FALSE(config.getBoolean(Node::IS_CDP_RUNNING));
    }
    auto port = session(C::ROUTER_INTERFACE_F_MODE, QStringLiteral("F0/0"));
    // The loop ended with CDP turned off on the router, which is why enabling it on a port is
    // refused here. Turning it off on the port, as the next command does, works regardless.
    EXPECT_EQ(run(cdp, router, QStringLiteral("cdp enable"), *port),
        QStringLiteral("% Cannot enable CDP on this interface, since CDP is not running\n"));
    run(cdp, router, QStringLiteral("no cdp enable"), *port);
    EXPECT_FALSE(router.getInterface(QStringLiteral("F0/0"))->isCdpEnabled());
    // CDP has to run on the whole device before the port accepts "cdp enable", so this line must
    // come before the next check.
    run(cdp, router, QStringLiteral("cdp run"), C::ROUTER_CONFIG_MODE);
    EXPECT_EQ(run(cdp, router, QStringLiteral("cdp enable"), *port), QString());
    EXPECT_TRUE(router.getInterface(QStringLiteral("F0/0"))->isCdpEnabled());
}

TEST_F(ConfigCommandsTest, RouterOnAStickSubInterfaces)
{
    // The session starts directly in sub-interface mode, and the first encapsulation line has to
    // leave a sub-interface that can be found under its parent port F0/0.
    EncapsulationDot1QCommand dot1q;
    EncapsulationIslCommand isl;
    auto& router = add<Router2600>();
    auto context = session(C::ROUTER_SUB_INTERFACE_F_MODE, QStringLiteral("F0/0.20"));
    run(dot1q, router, QStringLiteral("encapsulation dot1Q 20"), *context);
    SubInterface* sub = router.getInterface(QStringLiteral("F0/0"))->getSubInterface(QStringLiteral("F0/0.20"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->getVlanId(), 20);
    EXPECT_EQ(sub->getTrunkEncapsulation(), QStringLiteral("802.1q"));
    // The second encapsulation replaces both the VLAN number and the trunk type on the same
    // sub-interface object, which is why the pointer fetched earlier can still be used.
    run(isl, router, QStringLiteral("encapsulation isl 30"), *context);
    EXPECT_EQ(sub->getVlanId(), 30);
    EXPECT_EQ(sub->getTrunkEncapsulation(), QStringLiteral("ISL"));
}

}  // namespace
