/*
 * Checks the dialog that edits one access list entry, standard or extended, by setting its lists
 * and fields directly and then accepting or cancelling. A test opens it on an entry, compares the
 * rows, fields and status text shown, and then reads either the built entry or the error message.
 * A failed check opens a modal message inside ok(), so the answer has to be arranged before the
 * call: pressOkExpectingError() collects the text, and pressOk() fails the test if a message
 * appears. Built entries are also compared as the configuration text that ShowConfigCommand makes.
 */
#include "client/assessment/AccessListDialog.h"
#include "client/assessment/AssessmentEditorSupport.h"
#include "ClientTestKit.h"
#include "commands/show/ShowConfigCommand.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Wraps the address in the optional that the entry constructors take; std::nullopt is used where
// an entry has no address or mask.
std::optional<Address> a(const char* text)
{
    return Address(QString::fromLatin1(text));
}

// Reads the selection and not the current row, because a list can have a current row that is not
// selected. The result is -1 when nothing is chosen, which keeps that apart from row 0.
int row(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// Moves the current row and the selection together and drops the earlier selection, so row() then
// gives r.
void choose(QListWidget* list, int r)
{
    list->setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

AccessListEntry extended(bool permit, const char* protocol, std::optional<Address> src, std::optional<Address> srcMask,
                         std::optional<Address> dst, std::optional<Address> dstMask)
{
    return AccessListEntry(permit, QString::fromLatin1(protocol), src, srcMask, dst, dstMask);
}

// Presses OK where a check fails: the text of the error it shows.
QString pressOkExpectingError(AccessListDialog& dialog)
{
    QString shown;
    // Arranged before ok(), which does not return while its message is open. The labels are turned
    // from HTML into plain text, so the tests compare words and not markup.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&shown](QWidget* d) {
        for (QLabel* label : d->findChildren<QLabel*>())
            shown += QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    });
    dialog.ok();
    return shown;
}

// Presses OK where every check passes; a message would be an error of the test.
void pressOk(AccessListDialog& dialog)
{
    QTimer guard;
    guard.setSingleShot(true);
    bool unexpected = false;
    // The zero timer fires in the next event loop that runs. If ok() opens a message, that is the
    // message's own loop: the message is closed and the test fails instead of hanging. If ok()
    // opens none, processEvents() below fires the timer, which then finds no modal window.
    QObject::connect(&guard, &QTimer::timeout, [&unexpected] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            unexpected = true;
            d->close();
        }
    });
    guard.start(0);
    dialog.ok();
    QCoreApplication::processEvents();
    EXPECT_FALSE(unexpected);
    EXPECT_TRUE(dialog.isOk());
}

TEST(AccessListDialogTest, StandardEntriesLoadAsTheirType)
{
    struct Case {
        const char* name;
        AccessListEntry entry;
        int type;
        bool firstEnabled;
        bool secondEnabled;
        QString first;
        QString second;
        QString caption;
        QString status;
    };
    // Address and mask decide the type: no address, or a mask of all ones, is "any"; an address
    // alone is a host; an address with another mask is "specify". The type in turn enables no
    // field, the second one, or both.
    const Case cases[] = {
        {"any", AccessListEntry(true, std::nullopt, std::nullopt), AccessListDialog::TYPE_ANY, false, false,
         QStringLiteral("A.B.C.D"), QStringLiteral("A.B.C.D"), QStringLiteral("Wildcard Bits"),
         QStringLiteral("permit  any ")},
        {"all ones", AccessListEntry(true, a("0.0.0.0"), a("255.255.255.255")), AccessListDialog::TYPE_ANY, false,
         false, QStringLiteral("A.B.C.D"), QStringLiteral("A.B.C.D"), QStringLiteral("Wildcard Bits"),
         QStringLiteral("permit  any ")},
        {"host", AccessListEntry(true, a("10.1.1.1")), AccessListDialog::TYPE_HOST, false, true,
         QStringLiteral("A.B.C.D"), QStringLiteral("10.1.1.1"), QStringLiteral("Host  Address"),
         QStringLiteral("permit  10.1.1.1 ")},
        {"specify", AccessListEntry(false, a("10.0.0.0"), a("0.0.0.255")), AccessListDialog::TYPE_SPECIFY, true, true,
         QStringLiteral("10.0.0.0"), QStringLiteral("0.0.0.255"), QStringLiteral("Wildcard Bits"),
         QStringLiteral("deny   10.0.0.0 0.0.0.255 ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessListDialog dialog(nullptr, true, c.entry);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Standard Access List"));
        EXPECT_EQ(row(dialog.sourceTypeList()), c.type);
        EXPECT_EQ(dialog.sourceAddressField()->isEnabled(), c.firstEnabled);
        EXPECT_EQ(dialog.sourceAddress2Field()->isEnabled(), c.secondEnabled);
        EXPECT_EQ(dialog.sourceAddressField()->text(), c.first);
        // A host address is edited in the second field, whose caption changes to "Host  Address";
        // the first field keeps its placeholder A.B.C.D.
        EXPECT_EQ(dialog.sourceAddress2Field()->text(), c.second);
        EXPECT_EQ(dialog.sourceAddress2Label()->text(), c.caption);
        // The blanks are part of the expected text: two after permit, three after deny and one at
        // the end.
        EXPECT_EQ(dialog.statusLabel()->text(), c.status);
    }
}

TEST(AccessListDialogTest, AStandardEntryAcceptedUnchangedEqualsTheOpenedOne)
{
    const AccessListEntry entries[] = {AccessListEntry(true, a("10.0.0.0"), a("0.0.0.255")),
                                       AccessListEntry(true, a("10.1.1.1")),
                                       AccessListEntry(false, std::nullopt, std::nullopt)};
    // Runs parallel to entries, index by index; a new case needs a line in both arrays and a
    // higher bound in the loop.
    const QString texts[] = {QStringLiteral(" permit 10.0.0.0 0.0.0.255"), QStringLiteral(" permit 10.1.1.1"),
                             QStringLiteral(" deny   any")};
    for (int i = 0; i < 3; ++i) {
        AccessListDialog dialog(nullptr, true, entries[i]);
        pressOk(dialog);
        ASSERT_TRUE(dialog.isOk());
        const AccessListEntry built = dialog.getAccessListEntry();
        // No protocol word: the entry equals the master's, as the configuration command makes it.
        EXPECT_FALSE(built.getProtocol().has_value());
        EXPECT_TRUE(built == entries[i]) << built.toString().toStdString();
        EXPECT_EQ(ShowConfigCommand::buildAccessListEntry(built, true), texts[i]);
    }
}

TEST(AccessListDialogTest, ExtendedEntriesLoadTheirSidesOperatorAndPort)
{
    auto www = extended(true, "tcp", a("0.0.0.0"), a("255.255.255.255"), a("10.1.1.1"), a("0.0.0.0"));
    www.setIsDestinationHost(true);
    www.setPort(QStringLiteral("80"));
    AccessListDialog dialog(nullptr, false, www);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Extended Access List"));
    // The protocol rows used in these tests are 0 for icmp, 1 for ip and 2 for tcp.
    EXPECT_EQ(row(dialog.protocolList()), 2);
    EXPECT_EQ(row(dialog.sourceTypeList()), AccessListDialog::TYPE_ANY);
    EXPECT_EQ(row(dialog.destinationTypeList()), AccessListDialog::TYPE_HOST);
    EXPECT_EQ(dialog.destinationAddress2Field()->text(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(row(dialog.operatorList()), 0);
    // The port is held as a number and shown by name: "80" selects row 2 and reads "eq www" in the
    // status text.
    EXPECT_EQ(row(dialog.portList()), 2);
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("permit tcp any host 10.1.1.1 eq www"));
    pressOk(dialog);
    // Compared as configuration text, not with ==, so two entries that hold the same rule in
    // different ways count as equal here.
    EXPECT_EQ(ShowConfigCommand::buildAccessListEntry(dialog.getAccessListEntry(), false),
              ShowConfigCommand::buildAccessListEntry(www, false));

    auto established = extended(false, "tcp", a("10.0.0.0"), a("0.0.0.255"), a("0.0.0.0"), a("255.255.255.255"));
    established.setIsHost(false);
    established.setEstablished(true);
    AccessListDialog second(nullptr, false, established);
    EXPECT_EQ(row(second.sourceTypeList()), AccessListDialog::TYPE_SPECIFY);
    // "established" is an operator row of its own and takes no port, so the port list is disabled
    // without a selection and the built entry has no port.
    EXPECT_EQ(row(second.operatorList()), 1);
    EXPECT_EQ(row(second.portList()), -1);
    EXPECT_FALSE(second.portList()->isEnabled());
    pressOk(second);
    const AccessListEntry built = second.getAccessListEntry();
    EXPECT_TRUE(built.isEstablished());
    EXPECT_FALSE(built.getPort().has_value());

    auto icmp = extended(true, "icmp", a("10.0.0.1"), a("0.0.0.0"), a("0.0.0.0"), a("255.255.255.255"));
    icmp.setIsHost(true);
    AccessListDialog third(nullptr, false, icmp);
    EXPECT_EQ(row(third.sourceTypeList()), AccessListDialog::TYPE_HOST);
    EXPECT_EQ(items(third.operatorList()), QStringList({QStringLiteral("echo-reply"), QStringLiteral("unreachable")}));
    // For icmp the operators are message types and choosing one is optional: with no row selected
    // OK still passes, and both flags stay false. For tcp the same state is refused.
    EXPECT_EQ(row(third.operatorList()), -1);
    EXPECT_FALSE(third.portList()->isEnabled());
    pressOk(third);
    const AccessListEntry icmpBuilt = third.getAccessListEntry();
    EXPECT_FALSE(icmpBuilt.isEchoReply());
    EXPECT_FALSE(icmpBuilt.isUnreachable());
    EXPECT_TRUE(icmpBuilt.isHost());
}

TEST(AccessListDialogTest, ProtocolSwitchesInstallTheirOperators)
{
    auto entry = extended(true, "icmp", a("0.0.0.0"), a("255.255.255.255"), a("0.0.0.0"), a("255.255.255.255"));
    entry.setUnreachable(true);
    AccessListDialog dialog(nullptr, false, entry);
    EXPECT_EQ(row(dialog.operatorList()), 1);
    choose(dialog.protocolList(), 2);
    EXPECT_EQ(items(dialog.operatorList()), QStringList({QStringLiteral("eq"), QStringLiteral("established")}));
    // The operator list is refilled for tcp and starts without a selection; row 1 of icmp does not
    // carry over to "established".
    EXPECT_EQ(row(dialog.operatorList()), -1);
    EXPECT_TRUE(dialog.portList()->isEnabled());
    // Row 0 differs from the opened entry's row 1, so a choice carried over from tcp would show
    // after the switch back.
    choose(dialog.operatorList(), 0);
    choose(dialog.protocolList(), 0);
    // Back to icmp: the opened entry's operator, whatever was chosen since.
    EXPECT_EQ(row(dialog.operatorList()), 1);
    choose(dialog.protocolList(), 1);
    // ip has no operators: the list holds one blank row and is disabled, and OK does not ask for a
    // choice.
    EXPECT_EQ(items(dialog.operatorList()), QStringList({QStringLiteral("   ")}));
    EXPECT_FALSE(dialog.operatorList()->isEnabled());
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("permit ip any any "));
    pressOk(dialog);
}

TEST(AccessListDialogTest, ChecksNameTheirCodeInTheirMessage)
{
    struct Case {
        const char* name;
        bool standard;
        // Takes a dialog that was opened on a valid entry to the state in which one check fails.
        std::function<void(AccessListDialog&)> edit;
        QString message;
    };
    // An ip entry from any to any passes the checks as it is, so a message comes from the edit and
    // not from the entry.
    auto any = [] { return extended(true, "ip", a("0.0.0.0"), a("255.255.255.255"), a("0.0.0.0"), a("255.255.255.255")); };
    // The letter in a message names its check: A to C belong to the source, D to F to the
    // destination, G to the operator and H to the port.
    const Case cases[] = {
        {"host placeholder", true, [](AccessListDialog& d) { choose(d.sourceTypeList(), 1); },
         QStringLiteral("The source host address is not valid. (A)")},
        {"three parts", true,
         [](AccessListDialog& d) {
             // Type row 2 is "specify", which uses both fields. The mask is valid, so the
             // three-part address is the cause of the message.
             choose(d.sourceTypeList(), 2);
             d.sourceAddressField()->setText(QStringLiteral("10.0.0"));
             d.sourceAddress2Field()->setText(QStringLiteral("0.0.0.255"));
         },
         QStringLiteral("The source address is not valid. (B)")},
        {"leading blank", true,
         [](AccessListDialog& d) {
             choose(d.sourceTypeList(), 2);
             // The address would be valid without the blank: the check does not trim the text
             // first.
             d.sourceAddressField()->setText(QStringLiteral(" 10.0.0.1"));
             d.sourceAddress2Field()->setText(QStringLiteral("0.0.0.255"));
         },
         QStringLiteral("The source address is not valid. (B)")},
        {"wildcard above 255", true,
         [](AccessListDialog& d) {
             choose(d.sourceTypeList(), 2);
             // The dot at the end is accepted, so the address passes and the check moves on to the
             // mask, where 256 is one more than an octet can hold.
             d.sourceAddressField()->setText(QStringLiteral("10.0.0.1."));
             d.sourceAddress2Field()->setText(QStringLiteral("0.0.0.256"));
         },
         QStringLiteral("The source wildcard bits are not valid. (C)")},
        {"signed octet", true,
         [](AccessListDialog& d) {
             choose(d.sourceTypeList(), 2);
             // "-0" has the value 0 and would pass a check of the number's range alone; the sign
             // is what gets it refused.
             d.sourceAddressField()->setText(QStringLiteral("10.0.0.-0"));
             d.sourceAddress2Field()->setText(QStringLiteral("0.0.0.255"));
         },
         QStringLiteral("The source address is not valid. (B)")},
        {"destination host", false, [](AccessListDialog& d) { choose(d.destinationTypeList(), 1); },
         QStringLiteral("The destination host address is not valid. (D)")},
        {"destination address", false,
         [](AccessListDialog& d) {
             choose(d.destinationTypeList(), 2);
             // Only the mask is filled in. The address is checked first, so the message is E and
             // not F.
             d.destinationAddress2Field()->setText(QStringLiteral("0.0.0.255"));
         },
         QStringLiteral("The destination address is not valid. (E)")},
        {"destination wildcard", false,
         [](AccessListDialog& d) {
             choose(d.destinationTypeList(), 2);
             // A valid address gets past E, and the mask left as it was opened then fails.
             d.destinationAddressField()->setText(QStringLiteral("10.0.0.0"));
         },
         QStringLiteral("The destination wildcard bits are not valid. (F)")},
        {"tcp without operator", false, [](AccessListDialog& d) { choose(d.protocolList(), 2); },
         QStringLiteral("Choose an operator for the tcp protocol. (G)")},
        {"eq without port", false,
         [](AccessListDialog& d) {
             choose(d.protocolList(), 2);
             // Row 0 is eq, the tcp operator that needs a port; row 1, established, would pass
             // without one.
             choose(d.operatorList(), 0);
         },
         QStringLiteral("Choose a port for the eq operator. (H)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccessListDialog dialog(nullptr, c.standard,
                                c.standard ? AccessListEntry(true, std::nullopt, std::nullopt) : any());
        c.edit(dialog);
        EXPECT_EQ(pressOkExpectingError(dialog).toStdString(), c.message.toStdString());
        // A refused OK leaves the dialog unaccepted, so a caller that tests isOk() does not take
        // the entry.
        EXPECT_FALSE(dialog.isOk());
    }
}

TEST(AccessListDialogTest, TrailingDotIsAcceptedAndCancelKeepsNothing)
{
    // Four parts are needed. A dot after the fourth is tolerated, while three parts or a sign
    // before a number are not.
    EXPECT_TRUE(assessmenteditor::isDottedQuad(QStringLiteral("10.0.0.1.")));
    EXPECT_FALSE(assessmenteditor::isDottedQuad(QStringLiteral("10.0.0")));
    EXPECT_FALSE(assessmenteditor::isDottedQuad(QStringLiteral("+1.0.0.1")));
    AccessListDialog dialog(nullptr, true, AccessListEntry(true, a("10.1.1.1")));
    dialog.sourceAddress2Field()->setText(QStringLiteral("10.1.1.2"));
    dialog.cancel();
    EXPECT_FALSE(dialog.isOk());
    // Closing the window without OK or Cancel counts as not accepted either.
    AccessListDialog closed(nullptr, true, AccessListEntry(true, a("10.1.1.1")));
    closed.show();
    closed.close();
    EXPECT_FALSE(closed.isOk());
}

}  // namespace
}  // namespace kv
