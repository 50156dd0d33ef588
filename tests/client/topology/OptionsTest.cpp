// The Preferences dialog and the topology window's view switches: each switch
// is stored at once, applied to the window and read by the next window.
#include "ClientTestKit.h"
#include "support/TestEnv.h"
#include "client/widgets/ColorCanvas.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/OptionsUI.h"
#include "client/widgets/PXAction.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Drives real MeshdraftFrame windows through their menus and the Preferences dialog, then compares
// three places: the stored setting, the window that was used, and a window opened afterwards.
// Settings sit in the Resources singleton, which outlives a single test, so tests either store a
// starting value before opening a window or work from whatever state they find. The helpers build
// on each other: window() creates, pick() triggers a View item, and runOptions() opens the dialog,
// acts inside it and returns what it saw.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setInstance(&scheduler_); }
    void TearDown() override
    {
        // The fixture owns the windows, so a test must not delete one. Order matters here: the
        // windows go first, then the objects they left to deleteLater(), and only then is the
        // scheduler uninstalled, so destructors still find the instance that was set for the test.
        for (MeshdraftFrame* w : windows_)
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scheduler::setInstance(nullptr);
    }
    MeshdraftFrame* window()
    {
        // Windows pile up until TearDown, so earlier ones stay open beside later ones. Tests use
        // this to compare a window opened before a change with one opened after it.
        windows_.push_back(new MeshdraftFrame(nullptr, kvtest::makeSmallLab()));
        return windows_.back();
    }
    static QString stored(const QString& key) { return Resources::getInstance().get(key); }
    static void store(const QString& key, const QString& value) { Resources::getInstance().add(key, value, false); }

    // Whether the menu (or a submenu of it) shows the action.
    static bool shows(const QMenu* menu, const QAction* action)
    {
        // The search compares action pointers, not texts, and descends into submenus. A different
        // item with the same caption therefore does not count as shown.
        for (QAction* a : menu->actions()) {
            if (a == action || (a->menu() && shows(a->menu(), action)))
                return true;
        }
        return false;
    }
    static QMenu* viewMenu(MeshdraftFrame* w)
    {
        // The menu is found by its translated title, through the same uiText key, so the lookup
        // does not depend on the language in use.
        for (QAction* a : w->menuBar()->actions())
            if (a->text() == uiText(QStringLiteral("view")))
                return a->menu();
        return nullptr;
    }
    // Picks the item from the View menu, as a click on it does.
    static void pick(MeshdraftFrame* w, QAction* item)
    {
        // A failed ASSERT leaves only this helper, not the calling test. The enabled check is
        // needed because trigger() does nothing on a disabled action, which would otherwise show
        // up later as a puzzling setting mismatch.
        ASSERT_TRUE(shows(viewMenu(w), item)) << item->text().toStdString();
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }

    ManualScheduler scheduler_;
    std::vector<MeshdraftFrame*> windows_;
};

// One row of the label test. Pointers to members are used instead of objects, so the same row can
// be applied to the window that was clicked and to each newly opened one.
struct LabelSwitch {
    const char* setting;
    PXAction* MeshdraftFrame::*action;
    bool (Meshdraft::*get)() const;
};

}  // namespace

TEST_F(OptionsTest, LabelSwitchesAreStoredAppliedAndReadByTheNextWindow)
{
    const LabelSwitch rows[] = {
        {"showPorts", &MeshdraftFrame::actionShowPorts_, &Meshdraft::getDrawPorts},
        {"showIps", &MeshdraftFrame::actionShowAddresses_, &Meshdraft::getDrawAddresses},
        {"showHostnames", &MeshdraftFrame::actionShowHostnames_, &Meshdraft::getDisplayHostnames},
    };
    for (const LabelSwitch& row : rows) {
        const QString key = QString::fromLatin1(row.setting);
        // Stored before the window is opened, so the item starts unticked and the first pick below
        // has to turn it on.
        store(key, QStringLiteral("false"));
        MeshdraftFrame* first = window();
        PXAction* item = first->*row.action;
        EXPECT_FALSE(item->isChecked()) << row.setting;
        // The menu bar and the popup share the one item, so they cannot disagree.
        EXPECT_TRUE(shows(first->popupMenu(), item)) << row.setting;
        // The values follow the toggling: from the stored "false", the first pick gives "true" and
        // the second gives "false" again. Reordering this list would break the expectations.
        for (const bool on : {true, false}) {
            pick(first, item);
            EXPECT_EQ(stored(key), on ? QStringLiteral("true") : QStringLiteral("false")) << row.setting;
            EXPECT_EQ((first->getMeshdraft()->*row.get)(), on) << row.setting;
            EXPECT_EQ(item->isChecked(), on) << row.setting;
            // Opened after the pick and not touched, so its state can come only from what the pick
            // left behind.
            MeshdraftFrame* next = window();
            EXPECT_EQ((next->getMeshdraft()->*row.get)(), on) << row.setting;
            EXPECT_EQ((next->*row.action)->isChecked(), on) << row.setting;
        }
    }
}

TEST_F(OptionsTest, HostnameSwitchRelabelsTheDevices)
{
    // The switch must start off, because the label read before the first pick serves as the
    // expected text for "off".
    store(QString(Resources::SHOW_HOSTNAMES), QStringLiteral("false"));
    MeshdraftFrame* w = window();
    Node* router = w->getMeshdraft()->getNetwork()->getNodes().at(0);
    router->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("R1"));
    DisplayableNode* view = w->getMeshdraft()->getDispNode(router);
    // Read after the hostname is set but before the switch is turned on, then compared again once
    // the second pick has turned it off.
    const QString deviceName = view->labelText();
    pick(w, w->actionShowHostnames_);
    EXPECT_EQ(view->labelText(), QStringLiteral("R1"));
    pick(w, w->actionShowHostnames_);
    EXPECT_EQ(view->labelText(), deviceName);
}

TEST_F(OptionsTest, ExactlyTheChosenThicknessIsTickedAndStored)
{
    store(QString(Resources::CONN_THICKNESS), QString());
    MeshdraftFrame* w = window();
    ASSERT_EQ(w->actionLineThicknesses_.size(), 3);
    // Each item is its thickness's mark, without a text.
    for (PXAction* a : w->actionLineThicknesses_) {
        EXPECT_FALSE(a->icon().isNull());
        EXPECT_TRUE(a->text().isEmpty());
    }
    // Nothing stored reads as 0: no item is ticked yet.
    for (PXAction* a : w->actionLineThicknesses_)
        EXPECT_FALSE(a->isChecked());
    // Thickness t sits at index t - 1, so 3 picks the item at index 2. The repeated 1 checks that
    // picking the ticked item again leaves it ticked, where a plain toggle would untick it.
    for (const int t : {2, 3, 1, 1}) {
        pick(w, w->actionLineThicknesses_.at(t - 1));
        EXPECT_EQ(stored(QString(Resources::CONN_THICKNESS)), QString::number(t));
        EXPECT_EQ(w->getMeshdraft()->getLineThickness(), t);
        MeshdraftFrame* next = window();
        // Checks all three items, not just the chosen one: for t = 2, items 1 and 3 must be
        // unticked and item 2 ticked, in the used window and in a new one.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(w->actionLineThicknesses_.at(i - 1)->isChecked(), i == t) << t << " item " << i;
            EXPECT_EQ(next->actionLineThicknesses_.at(i - 1)->isChecked(), i == t) << t << " new window, item " << i;
        }
    }
}

TEST_F(OptionsTest, TooltipSwitchActsOnTheWholeProgramAndEveryWindowsItem)
{
    MeshdraftFrame* first = window();
    MeshdraftFrame* second = window();
    // A widget that counts the tooltip requests that reach it.
    struct Probe : QWidget {
        using QWidget::QWidget;
        int asked = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::ToolTip)
                ++asked;
            return QWidget::event(e);
        }
    };
    // The second window is the parent, so the probe is deleted with it. It also means that the
    // pick in the first window is tested against a widget of another window.
    auto* probe = new Probe(second);
    probe->show();
    // sendEvent() delivers synchronously and passes through the application's event filters, so
    // the count can be compared right away. False means that the request was stopped before it
    // reached the widget.
    auto hover = [probe] {
        const int before = probe->asked;
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), probe->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(probe, &e);
        return probe->asked > before;
    };
    // The setting may be on or off when the test starts, so it is brought to "on" first; the
    // expectations below depend on that.
    if (!first->actionShowToolTips_->isChecked())
        pick(first, first->actionShowToolTips_);
    ASSERT_TRUE(ToolTipSwitch::isEnabled());
    EXPECT_TRUE(hover());

    pick(first, first->actionShowToolTips_);
    EXPECT_EQ(stored(QString(Resources::ENABLE_TOOLTIPS)), QStringLiteral("false"));
    EXPECT_FALSE(ToolTipSwitch::isEnabled());
    EXPECT_FALSE(first->actionShowToolTips_->isChecked());
    EXPECT_FALSE(second->actionShowToolTips_->isChecked());
    EXPECT_FALSE(window()->actionShowToolTips_->isChecked());
    EXPECT_FALSE(hover());

    // Uses the other window's item, which shows that the switch can be turned back from any of the
    // two. It also leaves tooltips on when the test ends.
    pick(second, second->actionShowToolTips_);
    EXPECT_EQ(stored(QString(Resources::ENABLE_TOOLTIPS)), QStringLiteral("true"));
    EXPECT_TRUE(first->actionShowToolTips_->isChecked());
    EXPECT_TRUE(hover());
}

TEST_F(OptionsTest, ToolbarGroupsFollowTheStoredSetting)
{
    const std::pair<const char*, PXAction* MeshdraftFrame::*> groups[] = {
        {"kvfShowToolbarFile", &MeshdraftFrame::cbToolbarFileItem_},
        {"kvfShowToolbarEdit", &MeshdraftFrame::cbToolbarEditItem_},
        {"kvfShowToolbarInsert", &MeshdraftFrame::cbToolbarInsertItem_},
        {"kvfShowToolbarTools", &MeshdraftFrame::cbToolbarToolsItem_},
    };
    for (const auto& [setting, member] : groups) {
        const QString key = QString::fromLatin1(setting);
        store(key, QStringLiteral("true"));
        MeshdraftFrame* first = window();
        // Opened before the first window's pick, so it still shows the tick from the old stored
        // value when its own turn comes.
        MeshdraftFrame* second = window();
        ASSERT_TRUE(first->*member) << setting;
        EXPECT_TRUE((first->*member)->isChecked()) << setting;
        pick(first, first->*member);
        EXPECT_EQ(stored(key), QStringLiteral("false")) << setting;
        EXPECT_FALSE((first->*member)->isChecked()) << setting;
        EXPECT_FALSE((window()->*member)->isChecked()) << setting;
        // The second window's item is stale; its switch turns the stored setting, not its tick.
        EXPECT_TRUE((second->*member)->isChecked()) << setting;
        // Traced: the first pick stored "false" while this item stayed ticked. Picking it inverts
        // the stored value to "true", so the item ends ticked, as it began. Toggling from its own
        // tick would have stored "false" a second time.
        pick(second, second->*member);
        EXPECT_EQ(stored(key), QStringLiteral("true")) << setting;
        EXPECT_TRUE((second->*member)->isChecked()) << setting;
    }
}

// ---- the Preferences dialog ----

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Clicks the check box when it does not show `on` yet.
void tick(QCheckBox* box, bool on)
{
    // A click toggles, so it is sent only when the state differs. It lands near the left edge at
    // half height, where the indicator is; the centre of a box stretched wider than its text may
    // not react.
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// What was observed while the dialog was open, kept because the dialog is not inspected after it
// closes. The defaults make a dialog that was not reached stand out: opened is false, resizable is
// true and chooserColor is unset.
struct DialogSeen {
    bool opened = false;
    QColor backgroundWhileOpen;
    QString storedWhileOpen;
    int selectedSwatch = -2;
    std::optional<QColor> chooserColor;
    bool devList = false;
    bool autosize = false;
    bool resizable = true;
};

// Opens the window's Preferences from the Tools menu; `act` runs inside the
// dialog, which is then closed by its button or by its close box.
DialogSeen runOptions(MeshdraftFrame* w, bool closeBox, std::function<void(OptionsUI&, DialogSeen&)> act)
{
    DialogSeen seen;
    // Registered before the trigger below, since the dialog has to be answered by the time
    // trigger() returns. The callback holds references to locals of this function, so it must not
    // run later than that.
    kvtest::answerNextDialog(closeBox ? QString() : QStringLiteral("button_close"), [&](QWidget* d) {
        // Another kind of dialog leaves `opened` false and skips `act`, so callers can tell that
        // Preferences did not appear.
        auto* dialog = dynamic_cast<OptionsUI*>(d);
        if (!dialog)
            return;
        seen.opened = true;
        // These values are read before `act` runs, so they describe the dialog as it opened, even
        // when `act` then changes it. Equal minimum and maximum sizes mean a fixed size.
        seen.resizable = dialog->minimumSize() != dialog->maximumSize();
        seen.selectedSwatch = dialog->colorPanel()->selectedSwatch();
        seen.chooserColor = dialog->colorPanel()->getColor();
        seen.devList = dialog->devListCheckbox()->isChecked();
        seen.autosize = dialog->autosizeKovrelCheckbox()->isChecked();
        if (act)
            act(*dialog, seen);
    });
    EXPECT_TRUE(w->actionOptions_->isEnabled());
    w->actionOptions_->trigger();
    return seen;
}

}  // namespace

TEST_F(OptionsTest, ChosenColourRepaintsAtOnceAndStaysAfterEitherClose)
{
    for (const bool closeBox : {false, true}) {
        // Reset in both passes, because the first one ends with a colour stored.
        store(QString(Resources::KV_USER_BACKGROUND_COLOR), QString());
        MeshdraftFrame* w = window();
        MeshdraftFrame* other = window();
        // With nothing stored the chooser starts from the canvas's default background.
        const DialogSeen fresh = runOptions(w, closeBox, {});
        ASSERT_TRUE(fresh.opened);
        EXPECT_FALSE(fresh.resizable);
        EXPECT_EQ(fresh.chooserColor, Meshdraft::getDefaultBackground());

        const int swatch = closeBox ? 4 : 11;
        const QColor chosen = ColorCanvas::standardColors().at(swatch);
        const DialogSeen seen = runOptions(w, closeBox, [&](OptionsUI& d, DialogSeen& s) {
            const auto swatches = d.colorPanel()->findChildren<ColorCanvas::Swatch*>();
            // The same index is used for the swatch widget and for standardColors(), so the
            // widgets must be found in the order of that list.
            QTest::mouseClick(swatches.at(swatch), Qt::LeftButton);
            // Read before the dialog closes; the same check after closing could not tell an
            // immediate repaint from one done on close.
            s.backgroundWhileOpen = w->getMeshdraft()->getBackground();
            s.storedWhileOpen = stored(QString(Resources::KV_USER_BACKGROUND_COLOR));
        });
        EXPECT_EQ(seen.backgroundWhileOpen, chosen) << closeBox;
        // The mask drops the alpha byte and the rest is written as six lowercase hex digits,
        // padded with zeros. For red 0, green 0, blue 102, rgb() is ff000066, the mask leaves 66,
        // and the text is "000066".
        EXPECT_EQ(seen.storedWhileOpen, QStringLiteral("%1").arg(chosen.rgb() & 0xffffff, 6, 16, QLatin1Char('0')));
        EXPECT_EQ(w->getMeshdraft()->getBackground(), chosen);
        EXPECT_EQ(w->getMeshdraft()->getNetwork()->getBackgroundColorRGB(), int(chosen.rgb() & 0xffffff));
        // Other open windows keep their colour; a new window takes the stored one.
        EXPECT_EQ(other->getMeshdraft()->getBackground(), Meshdraft::getDefaultBackground());
        EXPECT_EQ(window()->getMeshdraft()->getBackground(), chosen);
        // Reopening selects the canvas's colour; Default goes back to the canvas's default background.
        QString storedAfterDefault;
        // The selected swatch and colour are captured before this callback clicks Default, so they
        // still show the earlier choice, while the background checked afterwards shows the
        // default.
        const DialogSeen again = runOptions(w, closeBox, [&](OptionsUI& d, DialogSeen&) {
            ASSERT_TRUE(d.colorPanel()->defaultButton());
            QTest::mouseClick(d.colorPanel()->defaultButton(), Qt::LeftButton);
            storedAfterDefault = stored(QString(Resources::KV_USER_BACKGROUND_COLOR));
        });
        EXPECT_EQ(again.selectedSwatch, swatch);
        EXPECT_EQ(again.chooserColor, chosen);
        EXPECT_EQ(w->getMeshdraft()->getBackground(), Meshdraft::getDefaultBackground());
        EXPECT_EQ(storedAfterDefault, QStringLiteral("000066"));
    }
}

TEST_F(OptionsTest, CheckBoxesAreStoredOnlyWhenTheDialogCloses)
{
    struct Row {
        bool closeBox;
        bool devList;
        bool autosize;
        bool escape = false;
    } rows[] = {{false, false, true}, {true, true, false}, {true, false, false}, {false, true, true},
                {true, true, false, true}};
    MeshdraftFrame* w = window();
    // The window and the settings carry over, so each row starts from what the previous one
    // stored. Row two, for example, opens with false and true and flips both; row three flips only
    // the device list.
    for (const Row& row : rows) {
        QString whileOpen[2];
        const DialogSeen seen = runOptions(w, row.closeBox, [&](OptionsUI& d, DialogSeen&) {
            tick(d.devListCheckbox(), row.devList);
            tick(d.autosizeKovrelCheckbox(), row.autosize);
            // Read after the clicks but with the dialog still open, so the stored texts must still
            // match the boxes as they were on opening, not as they are now.
            whileOpen[0] = stored(QString(Resources::OPEN_DEV_LIST));
            whileOpen[1] = stored(QString(Resources::AUTOSIZE_NETWORK));
            // Escape is no cancel: it closes like the close box.
            if (row.escape)
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(whileOpen[0], boolText(seen.devList));
        EXPECT_EQ(whileOpen[1], boolText(seen.autosize));
        EXPECT_EQ(stored(QString(Resources::OPEN_DEV_LIST)), boolText(row.devList));
        EXPECT_EQ(stored(QString(Resources::AUTOSIZE_NETWORK)), boolText(row.autosize));
        const DialogSeen reopened = runOptions(window(), false, {});
        EXPECT_EQ(reopened.devList, row.devList);
        EXPECT_EQ(reopened.autosize, row.autosize);
    }
}

TEST_F(OptionsTest, AutosizeChoiceDecidesWhetherALoadedNetworkSizesTheWindow)
{
    MeshdraftFrame* w = window();
    for (const bool autosize : {false, true}) {
        // The dialog is closed again when runOptions() returns, so the choice is already stored
        // when the network is loaded below.
        runOptions(w, false, [&](OptionsUI& d, DialogSeen&) { tick(d.autosizeKovrelCheckbox(), autosize); });
        // Gives both passes the same known size before loading. Without autosize that size must
        // survive the load; with it, the window must take the size of the new network.
        w->resize(321, 234);
        ASSERT_TRUE(w->setNetwork(kvtest::makeSmallLab()));
        const QSize expected = autosize ? w->getMeshdraft()->getNetworkSize() : QSize(321, 234);
        EXPECT_EQ(w->size(), expected) << autosize;
    }
}

// What the next run reads: every switch and both Preferences options are in the per-user file.
TEST_F(OptionsTest, EverySwitchIsWrittenToThePerUserFileAtOnce)
{
    MeshdraftFrame* w = window();
    Resources& r = Resources::getInstance();
    // Reads the file from disk on each call instead of asking Resources, so a value held only in
    // memory would not be found. Trimming keeps line endings out of the comparison.
    auto userFile = [&r] {
        QStringList lines;
        const QByteArray bytes = kvtest::readFile(r.getSavedPropFileName());
        for (const QByteArray& l : bytes.split('\n'))
            lines << QString::fromUtf8(l).trimmed();
        return lines;
    };
    auto flag = [](PXAction* a) { return boolText(a->isChecked()); };
    // Each item is picked once from whatever state it is in, so every pick is a real change. The
    // expected lines are built from the ticks afterwards, not from fixed values.
    for (PXAction* a : {w->actionShowPorts_, w->actionShowAddresses_, w->actionShowHostnames_, w->actionShowToolTips_,
                        w->cbToolbarInsertItem_})
        pick(w, a);
    pick(w, w->actionLineThicknesses_.at(1));
    // Closing this dialog is also what stores the two check boxes, so the file is read only after
    // it.
    runOptions(w, true, [](OptionsUI& d, DialogSeen&) {
        QTest::mouseClick(d.colorPanel()->findChildren<ColorCanvas::Swatch*>().at(2), Qt::LeftButton);
    });
    const QStringList lines = userFile();
    const QStringList expected = {
        QStringLiteral("showPorts=") + flag(w->actionShowPorts_),
        QStringLiteral("showIps=") + flag(w->actionShowAddresses_),
        QStringLiteral("showHostnames=") + flag(w->actionShowHostnames_),
        QStringLiteral("enableToolTips=") + flag(w->actionShowToolTips_),
        QStringLiteral("kvfShowToolbarInsert=") + flag(w->cbToolbarInsertItem_),
        QStringLiteral("connectorThickness=2"),
        QStringLiteral("openDeviceList=") + stored(QString(Resources::OPEN_DEV_LIST)),
        QStringLiteral("autoSizeNetwork=") + stored(QString(Resources::AUTOSIZE_NETWORK)),
        QStringLiteral("kovrelUserBackgroundColor=")
            + QStringLiteral("%1").arg(ColorCanvas::standardColors().at(2).rgb() & 0xffffff, 6, 16, QLatin1Char('0')),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Put the tooltips back on for the tests after this one.
    if (!ToolTipSwitch::isEnabled())
        pick(w, w->actionShowToolTips_);
}
