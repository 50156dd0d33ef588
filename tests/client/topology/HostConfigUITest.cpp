/*
 * Drives the host configuration dialog through its widgets and checks what ends up in the Host
 * behind it: address, mask, gateway, name, and static or DHCP mode. The fixture puts one host on a
 * switch under a manual clock. A typical test prepares the host, opens a dialog on it, fills the
 * fields, presses OK through pressOk() and compares the one-line summary from hostState(). The
 * answer to an error dialog is arranged before the click that raises it. The last test leaves the
 * dialog behind and pings between two hosts configured with it.
 */
#include "client/topology/HostConfigUI.h"

#include "ClientTestKit.h"
#include "client/console/ConsoleUI.h"
#include "client/console/TerminalView.h"
#include "console/ConsoleController.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

using namespace kv;

// A missing address prints as a dash, so a cleared value is visible in the compared strings: a
// host with nothing set reads "- - -".
QString addressText(const std::optional<Address>& a) { return a ? a->toString() : QStringLiteral("-"); }

// One host on a switch, on a manual clock.
class HostConfigUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the network is built, so the devices created below already find the
        // manual clock when they want timers.
        Scheduler::setInstance(&scheduler_);
        network_ = std::make_unique<Network>();
        // The network owns the host and host_ is a borrowed pointer, valid until TearDown(). The
        // host goes in first and the switch second; the ping test relies on that order when it
        // takes node 1 as the switch.
        host_ = static_cast<Host*>(network_->add(std::make_unique<Host>()));
        Node* sw = network_->add(std::make_unique<Switch2950>());
        static_cast<Switch2950*>(sw)->buildSpanningTree();
        kvtest::cable(host_, QStringLiteral("E0/0"), sw, QStringLiteral("F0/1"));
    }
    void TearDown() override
    {
        // The devices go while their scheduler is still installed. Clearing the instance first
        // would leave them to be destroyed without it.
        network_.reset();
        Scheduler::setInstance(nullptr);
    }
    IPConfig& config() const { return host_->getE00Interface()->getIPConfig(); }
    // The port's address, mask and gateway, the host name and the mode.
    QString hostState() const
    {
        return addressText(config().getIPAddress()) + QLatin1Char(' ') + addressText(config().getSubnetMask())
            + QLatin1Char(' ') + addressText(config().getDefaultGateway()) + QStringLiteral(" name=")
            + host_->getRunningConfig()->getString(QString(Node::HOSTNAME)).value_or(QStringLiteral("<none>"))
            + (host_->isObtainIpAddressAuto() ? QStringLiteral(" auto") : QStringLiteral(" static"));
    }
    static void fill(HostConfigUI::IPAddressField* field, const QStringList& parts)
    {
        // QStringList::value() gives an empty string past the end, so a short list blanks the
        // remaining parts: {"x"} sets part 0 and clears the other three, and {} clears the whole
        // field.
        for (int i = 0; i < 4; ++i)
            field->part(i)->setText(parts.value(i));
    }
    // Presses OK; the text of the error dialog it shows (answered by its OK), or empty.
    static QString pressOk(HostConfigUI& dialog)
    {
        // Stays empty when no dialog appears, because only the callback writes to it. Callers
        // therefore take an empty result to mean that OK raised no error.
        QString shown;
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&shown](QWidget* d) {
            shown = d->windowTitle() + QStringLiteral(": ");
            // The label may hold HTML, so it is reduced to plain text before it is compared. Title
            // and text join up as "Error: The IP address is invalid."
            for (QLabel* label : d->findChildren<QLabel*>(QStringLiteral("message")))
                shown += QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        }, 20);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // Lets events posted by the click be handled before the result is read.
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents();
        return shown;
    }

    // Declared ahead of the network, so it is also destroyed after it.
    ManualScheduler scheduler_;
    std::unique_ptr<Network> network_;
    Host* host_ = nullptr;
};

TEST_F(HostConfigUITest, OkSavesOnlyWhenAllThreeFieldsRead)
{
    struct Case {
        QStringList address, mask, gateway;
        QString error;  // the error dialog's title and text, or empty
        QString state;  // the host afterwards
    };
    // Has to match the address, mask and gateway that the loop puts on the host before each case;
    // the refused rows expect exactly this state afterwards.
    const QString before = QStringLiteral("10.0.0.9 255.0.0.0 10.0.0.1 name=<none> static");
    // A field that is blank throughout is accepted and clears the value, but a partly filled one
    // is refused: {} saves as a dash, while 10 followed by three blanks is an error. Octets above
    // 255 and parts such as "1a" are refused too.
    const Case cases[] = {
        {{"192", "168", "1", "10"}, {"255", "255", "255", "0"}, {"192", "168", "1", "1"}, {},
         "192.168.1.10 255.255.255.0 192.168.1.1 name=<none> static"},
        // A blank gateway clears it without a word; so do blank address and mask.
        {{"192", "168", "1", "10"}, {"255", "255", "255", "0"}, {" ", "", "", ""}, {},
         "192.168.1.10 255.255.255.0 - name=<none> static"},
        {{}, {}, {}, {}, "- - - name=<none> static"},
        // The Part's checks are the dotted quad only: a gateway outside the subnet is the host's own concern.
        {{"192", "168", "1", "10"}, {"255", "255", "255", "0"}, {"10", "0", "0", "1"}, {},
         "192.168.1.10 255.255.255.0 10.0.0.1 name=<none> static"},
        {{"10", "", "", ""}, {"255", "0", "0", "0"}, {}, "Error: The IP address is invalid.", before},
        {{"256", "0", "0", "1"}, {"255", "0", "0", "0"}, {}, "Error: The IP address is invalid.", before},
        {{"10", "0", "0", "2"}, {"255", "256", "0", "0"}, {}, "Error: The subnet mask is invalid.", before},
        {{"10", "0", "0", "2"}, {"255", "", "0", "0"}, {}, "Error: The subnet mask is invalid.", before},
        {{"10", "0", "0", "2"}, {"255", "0", "0", "0"}, {"1a", "0", "0", "1"}, "Error: The default gateway address is invalid.", before},
        // The first failing field is the one reported.
        {{"999", "0", "0", "2"}, {"x"}, {"1a"}, "Error: The IP address is invalid.", before},
    };
    for (const Case& c : cases) {
        // The cases share one host and the accepted ones change it, so mode, addresses and name
        // are put back before each dialog opens.
        host_->setObtainIpAddressAuto(false);
        config().setIPAddress(Address(10, 0, 0, 9), Address(255, 0, 0, 0));
        config().setDefaultGateway(Address(10, 0, 0, 1));
        host_->getRunningConfig()->remove(QString(Node::HOSTNAME));
        HostConfigUI dialog(nullptr, *host_);
        dialog.show();
        fill(dialog.hostField(), c.address);
        fill(dialog.subnetField(), c.mask);
        fill(dialog.gatewayField(), c.gateway);
        if (!c.error.isEmpty())
            dialog.hostNameField()->setText(QStringLiteral("pc1"));
        const QString shown = pressOk(dialog);
        EXPECT_EQ(shown.toStdString(), c.error.toStdString()) << c.address.join('.').toStdString();
        EXPECT_EQ(hostState().toStdString(), c.state.toStdString()) << c.address.join('.').toStdString();
        // A refused save keeps the dialog and the user's input.
        EXPECT_EQ(dialog.isVisible(), !c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(dialog.hostField()->part(0)->text(), c.address.value(0));
        }
    }
}

TEST_F(HostConfigUITest, AStaticChoiceThatDoesNotReadLeavesTheHostOnDhcp)
{
    host_->setObtainIpAddressAuto(true);
    HostConfigUI dialog(nullptr, *host_);
    dialog.show();
    dialog.manualButton()->setChecked(true);
    fill(dialog.hostField(), {"10", "", "", ""});
    EXPECT_EQ(pressOk(dialog).toStdString(), "Error: The IP address is invalid.");
    EXPECT_TRUE(host_->isObtainIpAddressAuto());
    EXPECT_TRUE(host_->isDhcpSearchRunning());
    fill(dialog.hostField(), {"10", "0", "0", "5"});
    fill(dialog.subnetField(), {"255", "0", "0", "0"});
    EXPECT_EQ(pressOk(dialog), QString());
    EXPECT_EQ(hostState().toStdString(), "10.0.0.5 255.0.0.0 - name=<none> static");
    EXPECT_FALSE(host_->isDhcpSearchRunning());
}

TEST_F(HostConfigUITest, TheModeButtonsFollowTheHostAndGateTheAddressFields)
{
    // Each pass opens on one mode and then picks the other. With automatic true the twelve parts
    // start disabled and choosing manual enables them; with false it is the reverse. The name
    // field stays usable either way.
    for (const bool automatic : {true, false}) {
        host_->setObtainIpAddressAuto(automatic);
        HostConfigUI dialog(nullptr, *host_);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure Host A"));
        EXPECT_EQ(dialog.autoButton()->isChecked(), automatic);
        EXPECT_EQ(dialog.manualButton()->isChecked(), !automatic);
        for (auto* field : {dialog.hostField(), dialog.subnetField(), dialog.gatewayField()})
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(field->part(i)->isEnabled(), !automatic);
        (automatic ? dialog.manualButton() : dialog.autoButton())->setChecked(true);
        EXPECT_EQ(dialog.gatewayField()->part(3)->isEnabled(), automatic);
        EXPECT_TRUE(dialog.hostNameField()->isEnabled());
    }
}

TEST_F(HostConfigUITest, ChoosingDhcpSwitchesFirstAndKeepsWhatTheHostHolds)
{
    // A static host switched to DHCP with no server: the fields show what the switch left.
    config().setIPAddress(Address(10, 0, 0, 9), Address(255, 0, 0, 0));
    {
        // The inner scope ends this dialog before the next one opens. The host it leaves behind,
        // on DHCP, named pc1 and without addresses, is the starting point of the second half.
        HostConfigUI dialog(nullptr, *host_);
        dialog.show();
        dialog.autoButton()->setChecked(true);
        dialog.hostNameField()->setText(QStringLiteral("pc1"));
        EXPECT_EQ(pressOk(dialog), QString());
        // The static address set above is gone: switching to DHCP dropped it, and saving did not
        // write the old field contents back.
        EXPECT_EQ(hostState().toStdString(), "- - - name=pc1 auto");
        EXPECT_TRUE(host_->isDhcpSearchRunning());
    }
    // A DHCP host whose address arrives while the dialog is open keeps it on OK.
    HostConfigUI dialog(nullptr, *host_);
    dialog.show();
    // The dialog was opened while the host had no address. If OK wrote back the blanks from that
    // moment, the result would be "- - -" rather than 10.0.0.33.
    config().setIPAddress(Address(10, 0, 0, 33), Address(255, 255, 255, 0));
    config().setDefaultGateway(Address(10, 0, 0, 1));
    EXPECT_EQ(pressOk(dialog), QString());
    EXPECT_EQ(hostState().toStdString(), "10.0.0.33 255.255.255.0 10.0.0.1 name=pc1 auto");
}

TEST_F(HostConfigUITest, HostNamesAreStoredAsTypedUnlessBlank)
{
    // What is typed, then what the configuration holds. Blank input removes the name, while the
    // spaces around " pc1 " are kept, so the blank test must not trim what gets stored.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("   "), QStringLiteral("<none>")},
        {QStringLiteral(" pc1 "), QStringLiteral(" pc1 ")},
        {QString(), QStringLiteral("<none>")},
    };
    for (const auto& [typed, stored] : cases) {
        // Starting from "old" makes removal visible: if blank input were merely ignored, the old
        // name would still be there.
        host_->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("old"));
        HostConfigUI dialog(nullptr, *host_);
        EXPECT_EQ(dialog.hostNameField()->text(), QStringLiteral("old"));
        dialog.show();
        dialog.hostNameField()->setText(typed);
        EXPECT_EQ(pressOk(dialog), QString());
        EXPECT_EQ(host_->getRunningConfig()->getString(QString(Node::HOSTNAME)).value_or(QStringLiteral("<none>")),
                  stored);
    }
}

TEST_F(HostConfigUITest, CancelAndTheCloseBoxChangeNothing)
{
    config().setIPAddress(Address(10, 0, 0, 9), Address(255, 0, 0, 0));
    const QString before = hostState();
    for (const bool closeBox : {false, true}) {
        HostConfigUI dialog(nullptr, *host_);
        dialog.show();
        fill(dialog.hostField(), {"1", "2", "3", "4"});
        // Address, mode and name are all edited, so a change applied to the host before OK would
        // show in hostState(), whichever of the three it was.
        dialog.autoButton()->setChecked(true);
        dialog.hostNameField()->setText(QStringLiteral("pc9"));
        if (closeBox)
            dialog.close();
        else
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(hostState().toStdString(), before.toStdString());
    }
}

TEST_F(HostConfigUITest, OctetPartsTakeDigitsUpToThreeAndMoveOnAtADot)
{
    HostConfigUI dialog(nullptr, *host_);
    dialog.show();
    // A widget gets keyboard focus only in the active window, and the hasFocus() checks below
    // depend on it.
    QApplication::setActiveWindow(&dialog);
    HostConfigUI::IPAddressField* field = dialog.hostField();
    struct Case {
        int part;
        QString keys;
        QString before;
        QString after;
        int focused;  // the part that has the focus afterwards
    };
    // In the first row the dot is not entered but moves the focus to part 1. In the second the
    // fourth digit is dropped and the focus stays. In the last, 0 typed after 25 gives 250.
    const Case cases[] = {
        {0, "192.", "", "192", 1},
        {1, "1921", "", "192", 1},
        {1, "1a2", "", "12", 1},
        {2, "a-b ", "", "", 2},
        {3, ".", "7", "7", 3},  // the fourth part has no next field
        {0, "0", "25", "250", 0},
    };
    for (const Case& c : cases) {
        // setText() leaves the cursor at the end, so the typed keys are appended to the starting
        // text.
        field->part(c.part)->setText(c.before);
        field->part(c.part)->setFocus();
        QTest::keyClicks(field->part(c.part), c.keys);
        EXPECT_EQ(field->part(c.part)->text(), c.after) << c.keys.toStdString();
        EXPECT_TRUE(field->part(c.focused)->hasFocus()) << c.keys.toStdString();
    }
    // Pasted text whose first character is a digit goes in whole, within the limit.
    const std::pair<QString, QString> pastes[] = {{"1a", "1a"}, {"a1", ""}, {"1234", ""}, {"12", "12"}};
    // Pasting is judged as a whole: "1234" is refused outright, whereas typing it would keep 123.
    // "1a" gets in although typing the letter would not, which is why OK still has to check the
    // parts.
    for (const auto& [pasted, shown] : pastes) {
        field->part(0)->clear();
        field->part(0)->setFocus();
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(field->part(0), QKeySequence::Paste);
        EXPECT_EQ(field->part(0)->text(), shown) << pasted.toStdString();
    }
    // Typing over a selection replaces it when the result fits.
    field->part(0)->setText(QStringLiteral("255"));
    // The limit applies to the text after replacement. Counting the selected 255 as well would
    // make four characters and refuse the 7.
    field->part(0)->selectAll();
    QTest::keyClicks(field->part(0), QStringLiteral("7"));
    EXPECT_EQ(field->part(0)->text(), QStringLiteral("7"));
    // The address reads back as shown.
    field->setAddress(Address(192, 168, 1, 10));
    EXPECT_EQ(addressText(field->getAddress()), QStringLiteral("192.168.1.10"));
    field->setAddress(std::nullopt);
    EXPECT_EQ(field->getAddress(), std::nullopt);
}

// Two hosts on a switch, set through the dialog, ping each other from the host's console.
TEST_F(HostConfigUITest, TwoHostsSetThroughTheDialogPingEachOther)
{
    auto* second = static_cast<Host*>(network_->add(std::make_unique<Host>()));
    kvtest::cable(second, QStringLiteral("E0/0"), network_->getNodes().at(1), QStringLiteral("F0/2"));
    const std::pair<Host*, QStringList> plan[] = {{host_, {"10", "0", "0", "1"}}, {second, {"10", "0", "0", "2"}}};
    for (const auto& [host, typed] : plan) {
        // Structured bindings cannot be captured by a lambda before C++20, hence the named
        // reference.
        const QStringList& address = typed;
        // Arranged before open(), since the callback itself fills in the dialog and presses its
        // OK.
        kvtest::answerNextDialog(QString(), [&address](QWidget* w) {
            auto* dialog = qobject_cast<QDialog*>(w);
            auto* ui = static_cast<HostConfigUI*>(dialog);
            ui->manualButton()->setChecked(true);
            fill(ui->hostField(), address);
            fill(ui->subnetField(), {"255", "255", "255", "0"});
            QTest::mouseClick(ui->okButton(), Qt::LeftButton);
        });
        HostConfigUI::open(*host, nullptr, QPoint(40, 40));
    }
    // Simulated time for the network to settle before the first ping.
    scheduler_.advance(60000);
    ConsoleUI window(network_.get(), host_);
    window.show();
    TerminalView* view = window.getConsoleView();
    // Types a command and then steps the clock until the console's timer stops, as ping output
    // arrives over time. The cap of 2000 steps turns a command that does not finish into a failed
    // check instead of a hang.
    auto type = [&](const QString& line) {
        QTest::keyClicks(view, line);
        QTest::keyClick(view, Qt::Key_Return);
        for (int i = 0; i < 2000 && view->getController()->isTimerActive(); ++i)
            scheduler_.advance(ConsoleController::DELAY_MS);
    };
    type(QStringLiteral("ping 10.0.0.2"));
    EXPECT_EQ(view->text().count(QStringLiteral("Reply from 10.0.0.2")), 4) << view->text().toStdString();
    window.showNode(second);
    type(QStringLiteral("ping 10.0.0.1"));
    EXPECT_EQ(view->text().count(QStringLiteral("Reply from 10.0.0.1")), 4) << view->text().toStdString();
}

}  // namespace
