/*
 * Checks the dialog that edits assessment templates and, in its values mode, the values of a test
 * network. Ticks go into a stored template; values go into a copy of the master network that a
 * worker thread makes, so values tests wait for isCopyReady() first. The first fixture uses a test
 * session that records its calls, the second a real Examora with seeded random numbers. Both
 * install a process-wide scheduler and must remove it again. Messages are modal, so a test
 * arranges the answer before the action that shows one.
 */
#include "client/assessment/AssessmentCriteriaDialog.h"
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "assessment/AssessmentValueException.h"
#include "client/assessment/ExamoraEditorSession.h"
#include "assessment/Examora.h"
#include "util/Random.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "ClientTestKit.h"
#include "support/LogCapture.h"
#include "TemplateEditorTestKit.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <QApplication>

#include <QScrollBar>

namespace kv {
namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;

// The text a message dialog shows, its line breaks as "\n".
QString messageOf(QWidget* d)
{
    QString shown;
    // The labels hold HTML. The conversion turns a <br> into a line break, and a name with escaped
    // markup comes out as it was typed.
    for (QLabel* label : d->findChildren<QLabel*>())
        shown += QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    return shown;
}

// Runs `act`, answering the message it shows with OK; the message's title and text.
std::pair<QString, QString> expectMessage(const std::function<void()>& act)
{
    std::pair<QString, QString> shown;
    // Arranged first, because act() does not return while its message is open. The answer writes
    // to a local variable, so the message has to appear within act(); without one the pair stays
    // empty.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&shown](QWidget* d) {
        shown = {d->windowTitle(), messageOf(d)};
    });
    act();
    return shown;
}

// The copy runs on a worker thread: the tests wait for it on the event loop.
using kvtest::waitFor;

// Router A, wherever the network lists it.
Router2600* routerOf(Network* network)
{
    for (Node* node : network->getNodes()) {
        // Nodes of other types fail the cast and are passed over; without a router A the result is
        // null.
        auto* router = dynamic_cast<Router2600*>(node);
        if (router && router->getId() == QStringLiteral("A"))
            return router;
    }
    return nullptr;
}

QString hostnameOf(Network* network)
{
    // An absent host name reads as an empty string. The network must contain router A, as the
    // pointer is used directly.
    return routerOf(network)->getRunningConfig()->getString(Node::HOSTNAME).value_or(QString());
}

AssessmentTreeNode* nodeOf(AssessmentCriteriaTree* tree, const AssessmentCriteriaItem* item)
{
    // Searches depth first and compares addresses, not contents: the item must be the very object
    // the tree was built from. Null means that the item has no row. It is a std::function because
    // the lambda calls itself.
    std::function<AssessmentTreeNode*(AssessmentTreeNode*)> walk = [&](AssessmentTreeNode* n) -> AssessmentTreeNode* {
        if (n->getAssessmentCriteriaItem() == item)
            return n;
        for (const auto& c : n->children())
            if (auto* found = walk(c.get()))
                return found;
        return nullptr;
    };
    return walk(tree->getRoot());
}

// Answers the first message dialog that shows within ten seconds with OK, on
// a polling timer (the copy's message comes from a worker's end); its text.
QString answerMessageWhenShown(const std::function<void()>& act)
{
    QString shown;
    bool answered = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    // The message can come after act() has returned, so one answer arranged in advance is not
    // enough: the timer looks for a visible modal PXDialog at 10 ms intervals.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<PXDialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            shown = messageOf(d);
            answered = true;
            // Stopped before the click, so that events handled during the click do not answer a
            // second time.
            poll.stop();
            QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        } else if (clock.elapsed() > 10000) {
            // Stopping the poll also ends the wait below, so a message that does not come gives an
            // empty text and not a hang.
            poll.stop();
        }
    });
    poll.start(10);
    act();
    waitFor([&] { return answered || !poll.isActive(); });
    return shown;
}

// Fixture on a test session. `master` is the network being assessed, session->prepared the network
// a values dialog gets as its copy, and `stored` the template "Lab 1". The session shares `stored`
// with the fixture, so what a dialog writes into the template can be read here.
class AssessmentCriteriaDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the networks are made, so that they are built under the manual clock.
        Scheduler::setInstance(&clock);
        master = kvtest::makeMasterLab();
        session = std::make_unique<kvtest::EditorSession>(master.get());
        session->prepared = kvtest::makeMasterLab();
        stored = std::make_shared<C>(master.get());
        kvtest::setAllAssessable(*stored, true);
        stored->setName(QStringLiteral("Lab 1"));
        session->stored.insert(stored->getName(), stored);
        kvtest::LogCapture::clear();
    }
    void TearDown() override
    {
        // The saver is static and may hold a reference to a local of the finished test. The
        // session goes before the master, to which it has a plain pointer, and the scheduler is
        // removed last, after both.
        AssessmentCriteriaDialog::setTestNetworkSaver(nullptr);
        session.reset();
        master.reset();
        Scheduler::setInstance(nullptr);
    }

    // idx is one of the ROUTER_2600 constants and is used unchecked as a position in the item list
    // of router A.
    std::shared_ptr<AssessmentCriteriaItem> routerItem(int idx) const
    {
        return (*stored->getValues(QStringLiteral("Router 2600A")))[size_t(idx)];
    }
    // The default routes item is a parent, and its first child is the route the tests edit; the
    // lab must therefore contain at least one default route.
    std::shared_ptr<AssessmentCriteriaItem> defaultRoute() const
    {
        return (*routerItem(C::ROUTER_2600_DEFAULT_ROUTES)->getChildren())[0];
    }
    // Opens the dialog in values mode, which the last argument false selects, and returns when the
    // copy has ended. A failed wait is reported, but the dialog is returned all the same. Tests
    // that open a further dialog give the session a new prepared network first.
    std::unique_ptr<AssessmentCriteriaDialog> valuesDialog(const QString& name = QStringLiteral("Lab 1"))
    {
        auto dialog = std::make_unique<AssessmentCriteriaDialog>(nullptr, session.get(), name, false);
        EXPECT_TRUE(waitFor([&] { return dialog->isCopyReady(); }));
        return dialog;
    }

    // Declared first and so destroyed last, after the networks and the session that were set up
    // under it.
    ManualScheduler clock;
    std::unique_ptr<Network> master;
    std::unique_ptr<kvtest::EditorSession> session;
    std::shared_ptr<C> stored;
};

TEST_F(AssessmentCriteriaDialogTest, NewTemplateChecksNameThenTicks)
{
    struct Case {
        QString name;
        bool tick;
        QString message;
    };
    // The name is checked before the ticks: the second case lacks both and is told about the name.
    // For the duplicate check the blanks around a name are ignored, so " Lab 1 " collides with
    // "Lab 1".
    const Case cases[] = {
        {QStringLiteral("   "), true, QStringLiteral("A name must be provided.")},
        {QString(), false, QStringLiteral("A name must be provided.")},
        {QStringLiteral("New"), false,
         QStringLiteral("The Assessment Template must have at least one assessable item selected. ")},
        {QStringLiteral(" Lab 1 "), true, QStringLiteral("The name Lab 1 already exists. Please choose another name.")},
        {QStringLiteral("Full Network (All items selected)"), true,
         QStringLiteral("The name Full Network (All items selected) already exists. Please choose another name.")},
        // A name that looks like markup is shown as typed.
        {QStringLiteral("<i>Lab</i>"), true, QStringLiteral("The name <i>Lab</i> already exists. Please choose another name.")},
    };
    // Stored under a name with markup, so that this name is a duplicate and gets into the message
    // text.
    session->stored.insert(QStringLiteral("<i>Lab</i>"), stored);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        AssessmentCriteriaDialog dialog(nullptr, session.get());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Assessment Template"));
        EXPECT_FALSE(dialog.getTree()->getRoot()->isSelected());
        EXPECT_FALSE(dialog.getTree()->isAssessableItemSelected());
        dialog.nameField()->setText(c.name);
        // One click on the root's box is enough to have an assessable item selected.
        if (c.tick)
            dialog.getTree()->getRoot()->getSelectCheckBox()->click();
        const auto shown = expectMessage([&] { dialog.save(); });
        EXPECT_EQ(shown.first, QStringLiteral("Assessment Template"));
        EXPECT_EQ(shown.second.toStdString(), c.message.toStdString());
        // A refused save leaves the dialog open, with its result still 0, and adds nothing to the
        // session.
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(session->added, 0);
    }

    AssessmentCriteriaDialog dialog(nullptr, session.get());
    dialog.nameField()->setText(QStringLiteral(" New "));
    dialog.descriptionField()->setPlainText(QStringLiteral("Routers only"));
    dialog.getTree()->getRoot()->getSelectCheckBox()->click();
    ASSERT_TRUE(dialog.save());
    EXPECT_EQ(session->added, 1);
    // Compared without the blanks, stored with them.
    ASSERT_TRUE(session->stored.contains(QStringLiteral(" New ")));
    EXPECT_EQ(session->stored.value(QStringLiteral(" New "))->getDescription(), QStringLiteral("Routers only"));
}

TEST_F(AssessmentCriteriaDialogTest, ButtonImagesExistInBothLanguages)
{
    // An image name is put together from language, state and button, for example
    // en_btn_pressed_save.png.
    for (const char* lang : {"en", "ja"}) {
        for (const char* name : {"save", "savevalues", "createtest", "resetvalues", "ok", "cancel"})
            for (const char* state : {"enabled", "rollover", "pressed", "disabled"})
                EXPECT_FALSE(DeviceImageRetriever::getInstance()
                                 .findImage(QStringLiteral("%1_btn_%2_%3.png").arg(QLatin1String(lang), QLatin1String(state),
                                                                                   QLatin1String(name)))
                                 .isNull())
                    << lang << " " << name << " " << state;
        // The small edit button is checked in three states; rollover is not among them.
        for (const char* state : {"enabled", "pressed", "disabled"})
            EXPECT_FALSE(DeviceImageRetriever::getInstance()
                             .findImage(QStringLiteral("%1_btn_%2_edit_small.png").arg(QLatin1String(lang), QLatin1String(state)))
                             .isNull())
                << lang << " " << state;
    }
}

TEST_F(AssessmentCriteriaDialogTest, StoredAndDefaultTemplatesInTemplateMode)
{
    AssessmentCriteriaDialog edit(nullptr, session.get(), QStringLiteral("Lab 1"), true);
    ASSERT_NE(edit.nameLabel(), nullptr);
    // An existing template shows its name in a label, so it cannot be renamed here. Plain text
    // format keeps a name with markup from being rendered.
    EXPECT_EQ(edit.nameField(), nullptr);
    EXPECT_EQ(edit.nameLabel()->text(), QStringLiteral("Lab 1"));
    EXPECT_EQ(edit.nameLabel()->textFormat(), Qt::PlainText);
    // Unticking an item goes straight into the stored template.
    nodeOf(edit.getTree(), routerItem(C::ROUTER_2600_HOSTNAME).get())->getSelectCheckBox()->click();
    EXPECT_FALSE(routerItem(C::ROUTER_2600_HOSTNAME)->isAssessable());
    ASSERT_TRUE(edit.save());
    // Saving adds the template again under its name, without removing the old one first.
    EXPECT_EQ(session->added, 1);
    EXPECT_EQ(session->removed, 0);

    AssessmentCriteriaDialog cancelled(nullptr, session.get(), QStringLiteral("Lab 1"), true);
    cancelled.cancel();
    // Still 1, from the save above: cancelling adds nothing.
    EXPECT_EQ(session->added, 1);

    AssessmentCriteriaDialog full(nullptr, session.get(), QStringLiteral("Full Network (All items selected)"), true);
    // The full template cannot be overwritten, so saving is off while Cancel still works.
    EXPECT_FALSE(full.button(QStringLiteral("save"))->isEnabled());
    EXPECT_TRUE(full.button(QStringLiteral("cancel"))->isEnabled());
}

TEST_F(AssessmentCriteriaDialogTest, ValuesButtonsWaitForTheCopy)
{
    // The copy is held back until the test lets it go.
    auto prepared = std::move(session->prepared);
    AssessmentCriteriaDialog dialog(nullptr, session.get(), QStringLiteral("Lab 1"), false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Values"));
    EXPECT_TRUE(dialog.descriptionField()->isReadOnly());
    // The action is empty because the constructor has already started the copy. With no prepared
    // network the copy fails, and the message comes from its end.
    const QString shown = answerMessageWhenShown([] {});
    EXPECT_EQ(shown.toStdString(), std::string("An unexpected Examora error occurred.\nPlease contact technical support."));
    EXPECT_FALSE(dialog.isCopyReady());
    EXPECT_FALSE(dialog.button(QStringLiteral("savevalues"))->isEnabled());
    EXPECT_FALSE(dialog.button(QStringLiteral("createtest"))->isEnabled());
    // Resetting does not depend on the copy, so this button stays on after the failure.
    EXPECT_TRUE(dialog.button(QStringLiteral("resetvalues"))->isEnabled());
    // A direct call is refused too, not just a click on the disabled button.
    EXPECT_FALSE(dialog.save());

    // With the network back in place the copy of a new dialog succeeds, and both buttons are
    // enabled.
    session->prepared = std::move(prepared);
    auto ready = valuesDialog();
    EXPECT_TRUE(ready->button(QStringLiteral("savevalues"))->isEnabled());
    EXPECT_TRUE(ready->button(QStringLiteral("createtest"))->isEnabled());
    session->prepared = kvtest::makeMasterLab();
    auto full = valuesDialog(QStringLiteral("Full Network (All items selected)"));
    // The full template cannot take stored values, but a test can still be made from it.
    EXPECT_FALSE(full->button(QStringLiteral("savevalues"))->isEnabled());
    EXPECT_TRUE(full->button(QStringLiteral("createtest"))->isEnabled());
}

TEST_F(AssessmentCriteriaDialogTest, AnEmptiedHostNameIsRefusedWordForWord)
{
    auto dialog = valuesDialog();
    AssessmentTreeNode* row = nodeOf(dialog->getTree(), routerItem(C::ROUTER_2600_HOSTNAME).get());
    row->getTextField()->clear();
    QString title;
    QStringList labels;
    // Collects the raw label texts and not the plain text of messageOf(), because the exact HTML
    // is compared below.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        title = d->windowTitle();
        for (QLabel* label : d->findChildren<QLabel*>())
            labels << label->text();
    });
    dialog->save();
    EXPECT_EQ(title, QStringLiteral("Edit Values"));
    // The item name keeps its leading blank: "The  Hostname item".
    const QString expected = PXDialog::messageHtml(
        QStringLiteral("The  Hostname item of the Router 2600 A<br>cannot be blank. Please correct."), false);
    EXPECT_TRUE(labels.contains(expected)) << labels.join(QLatin1Char('|')).toStdString();
    // The row that failed is marked, and the result of 0 shows that the dialog was not accepted.
    EXPECT_TRUE(row->isError());
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("Problem setting value")));
}

TEST_F(AssessmentCriteriaDialogTest, AFailedCheckWritesNothing)
{
    auto dialog = valuesDialog();
    // The network a save writes into. The session keeps it, so the plain pointer serves for the
    // whole test.
    Network* generated = session->getGeneratedNetwork();
    // A valid change that comes before the faulty one. If values were written while they are
    // checked, R9 would already be in place when the route fails.
    nodeOf(dialog->getTree(), routerItem(C::ROUTER_2600_HOSTNAME).get())->getTextField()->setText(QStringLiteral("R9"));
    AssessmentTreeNode* route = nodeOf(dialog->getTree(), defaultRoute().get());
    // 256 is one more than an octet can hold, so the save stops at this row.
    route->getTextField3()->setText(QStringLiteral("10.0.0.256"));
    const auto shown = expectMessage([&] { dialog->save(); });
    EXPECT_TRUE(shown.second.startsWith(QStringLiteral("Invalid format for the ")));
    EXPECT_TRUE(route->isError());
    // The parent is opened so that the marked row can be seen.
    EXPECT_TRUE(route->treeItem()->parent()->isExpanded());
    // The host name before it was not written: neither the item nor the test network changed.
    EXPECT_FALSE(routerItem(C::ROUTER_2600_HOSTNAME)->hasValue());
    EXPECT_EQ(hostnameOf(generated), QStringLiteral("R1"));
    EXPECT_FALSE(session->changed);
    // The log names the row, never what was typed into it.
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("Problem setting value")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("10.0.0.256")));

    // With the route corrected, both changes reach the test network and the template, while the
    // master keeps R1.
    route->getTextField3()->setText(QStringLiteral("10.1.0.3"));
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(hostnameOf(generated), QStringLiteral("R9"));
    EXPECT_EQ(hostnameOf(master.get()), QStringLiteral("R1"));
    EXPECT_EQ(routerItem(C::ROUTER_2600_HOSTNAME)->getValue(), Value(QStringLiteral("R9")));
    EXPECT_TRUE(session->changed);
    // The host name and the route.
    EXPECT_EQ(dialog->modifiedItems().size(), 2u);
}

TEST_F(AssessmentCriteriaDialogTest, AMarkedItemOfAnUnknownDataTypeIsRefusedNotSkipped)
{
    // A hand-edited template: the host name item with a data type the program does not know.
    C::CriteriaMap map = stored->getCriteria();
    AssessmentItems& router = map[QStringLiteral("Router 2600A")];
    const auto& was = router[size_t(C::ROUTER_2600_HOSTNAME)];
    // `was` refers to the very slot that is replaced. The new item is complete before the
    // assignment releases the old one, so its label, key and index can still be read here.
    router[size_t(C::ROUTER_2600_HOSTNAME)] = std::make_shared<AssessmentCriteriaItem>(
        true, was->getLabel(), was->getKey(), was->getIdx(), 12345);
    auto damaged = std::make_shared<C>(QStringLiteral("Damaged"), QStringLiteral("d"), map);
    session->stored.insert(damaged->getName(), damaged);
    auto dialog = valuesDialog(QStringLiteral("Damaged"));
    AssessmentTreeNode* host = nodeOf(dialog->getTree(), router[size_t(C::ROUTER_2600_HOSTNAME)].get());
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->getRandomCheckBox(), nullptr);
    // A random value skips the check of the typed text, so the unknown data type has to be caught
    // on this way as well.
    host->getRandomCheckBox()->setChecked(true);
    const auto shown = expectMessage([&] { EXPECT_FALSE(dialog->save()); });
    // The message contains the data type, and neither the test network nor the changed flag is
    // touched.
    EXPECT_TRUE(shown.second.contains(QStringLiteral("12345"))) << shown.second.toStdString();
    EXPECT_TRUE(host->isError());
    EXPECT_EQ(hostnameOf(session->getGeneratedNetwork()), QStringLiteral("R1"));
    EXPECT_FALSE(session->changed);
}

TEST_F(AssessmentCriteriaDialogTest, RemoveWinsOverRandomAndRandomIgnoresTypedValues)
{
    // Makes the random value predictable: the text of the pattern with "-random" added.
    session->randomValue = [](const AssessmentCriteriaItem&, const Value& pattern) {
        return Value(pattern.toText() + QStringLiteral("-random"));
    };
    auto dialog = valuesDialog();
    AssessmentTreeNode* host = nodeOf(dialog->getTree(), routerItem(C::ROUTER_2600_HOSTNAME).get());
    host->getTextField()->clear();  // blank, but random: no check
    host->getRandomCheckBox()->setChecked(true);
    AssessmentTreeNode* route = nodeOf(dialog->getTree(), defaultRoute().get());
    route->getRandomCheckBox()->setChecked(true);
    // Both boxes of the route are ticked. Remove wins, so the host name alone asks for a random
    // value and the count below is 1.
    route->getRemoveCheckBox()->setChecked(true);
    ASSERT_TRUE(dialog->save());
    EXPECT_EQ(session->randoms, 1);
    // The pattern had no text, so the suffix stands alone; "R1-random" would mean that the
    // master's name had been passed in.
    EXPECT_EQ(hostnameOf(session->getGeneratedNetwork()), QStringLiteral("-random"));
    EXPECT_FALSE(defaultRoute()->hasValue());
    // A test network without routes may give an empty map or no map at all; both count as removed.
    const Value routes = routerItem(C::ROUTER_2600_DEFAULT_ROUTES)->getValue(session->getGeneratedNetwork());
    EXPECT_TRUE(!routes.is<Value::Map>() || routes.as<Value::Map>().isEmpty()) << routes.toText().toStdString();
}

TEST_F(AssessmentCriteriaDialogTest, TheBoxesOfAWideRowStayInsideTheTree)
{
    auto* router = static_cast<kv::Router2600*>(master->getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_NE(router, nullptr);
    // A NAT pool has a name, two addresses and a mask, which makes its row a wide one. It is added
    // before the template is built, because the template takes its items from the network.
    router->getRunningConfig()->getNat()->addNatPool(QStringLiteral("pool1"), kvtest::addr("172.16.10.100"),
                                                      kvtest::addr("172.16.10.200"), kvtest::addr("255.255.255.0"));
    // The template from SetUp does not have the pool, so a new one takes its place under the same
    // name.
    stored = std::make_shared<C>(master.get());
    kvtest::setAllAssessable(*stored, true);
    stored->setName(QStringLiteral("Lab 1"));
    session->stored.insert(stored->getName(), stored);
    auto dialog = valuesDialog();
    dialog->show();
    AssessmentCriteriaTree* tree = dialog->getTree();
    tree->expandAll();
    // Lets the layout settle; positions read before the pending events are handled would not be
    // final.
    QApplication::processEvents();
    const auto pool = routerItem(C::ROUTER_2600_NAT_POOL);
    ASSERT_TRUE(pool && pool->hasChildren());
    AssessmentTreeNode* row = nodeOf(tree, (*pool->getChildren())[0].get());
    ASSERT_NE(row, nullptr);
    tree->scrollToItem(row->treeItem());
    QApplication::processEvents();
    for (QCheckBox* box : {row->getRandomCheckBox(), row->getRemoveCheckBox()}) {
        ASSERT_NE(box, nullptr);
        // Translates the box into the coordinates of the viewport, so that contains() tells
        // whether the whole box can be seen.
        const QRect shown(box->mapTo(tree->viewport(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(tree->viewport()->rect().contains(shown)) << box->objectName().toStdString();
    }
    // Zero means that the tree was not scrolled sideways to bring the boxes into view.
    EXPECT_EQ(tree->horizontalScrollBar()->value(), 0);
}

TEST_F(AssessmentCriteriaDialogTest, TheHelpSaysARandomValueCanEqualTheMasters)
{
    auto dialog = valuesDialog();
    bool said = false;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        said = said || label->text().contains(QLatin1String("A random value can equal the master's"));
    EXPECT_TRUE(said);
}

TEST_F(AssessmentCriteriaDialogTest, ResetValuesShowsTheMasterAgain)
{
    // Gives the item a value of its own that differs from the master's R1, so the dialog opens
    // with a modified row.
    routerItem(C::ROUTER_2600_HOSTNAME)->resetValue(Value(QStringLiteral("Stored")));
    stored->setNoOfRandomChanges(3);
    stored->setNoOfRemoveChanges(900);
    auto dialog = valuesDialog();
    EXPECT_EQ(dialog->randomSpinner()->value(), 3);
    // A stored count past the limit shows at the limit, and says so in the log.
    EXPECT_EQ(dialog->removeSpinner()->value(), 500);
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("lies outside 0 to 500")));
    AssessmentTreeNode* host = nodeOf(dialog->getTree(), routerItem(C::ROUTER_2600_HOSTNAME).get());
    EXPECT_TRUE(host->isModified());
    EXPECT_EQ(host->getTextField()->text(), QStringLiteral("Stored"));
    AssessmentTreeNode* route = nodeOf(dialog->getTree(), defaultRoute().get());
    // Bad text, a remove tick and a random tick together: the reset has to clear them without
    // checking the text.
    route->getTextField()->setText(QStringLiteral("bad"));
    route->getRemoveCheckBox()->setChecked(true);
    host->getRandomCheckBox()->setChecked(true);
    dialog->resetValues();
    EXPECT_EQ(dialog->randomSpinner()->value(), 0);
    EXPECT_EQ(dialog->removeSpinner()->value(), 0);
    EXPECT_EQ(host->getTextField()->text(), QStringLiteral("R1"));
    EXPECT_FALSE(host->isModified());
    EXPECT_FALSE(host->getRandomCheckBox()->isChecked());
    // The reset goes into the stored template at once, without a save: the item has no value of
    // its own left.
    EXPECT_FALSE(routerItem(C::ROUTER_2600_HOSTNAME)->hasValue());
    // The row shows the master's route again in place of "bad", and its field can be edited.
    EXPECT_EQ(route->getTextField()->text(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(route->getRemoveCheckBox()->isChecked());
    EXPECT_TRUE(route->getTextField()->isEnabled());
}

TEST_F(AssessmentCriteriaDialogTest, CreateTestMakesAutomaticChangesOnlyWhenCounted)
{
    // Counts over both turns of the loop and is therefore declared outside it.
    int saved = 0;
    // With 0 no automatic update is expected, with 2 a single update that is given the count.
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        session->prepared = kvtest::makeMasterLab();
        session->updates.clear();
        // Returns true, as ++saved is above 0 from the first call on.
        AssessmentCriteriaDialog::setTestNetworkSaver([&saved](QWidget*) { return ++saved > 0; });
        auto dialog = valuesDialog();
        dialog->randomSpinner()->setValue(count);
        nodeOf(dialog->getTree(), routerItem(C::ROUTER_2600_HOSTNAME).get())->getTextField()->setText(QStringLiteral("R7"));
        dialog->createTest();
        EXPECT_EQ(stored->getNoOfRandomChanges(), count);
        ASSERT_EQ(session->updates.size(), count > 0 ? 1u : 0u);
        if (count > 0) {
            // The update works on the test network and not on the master, and it runs after the
            // typed values are written.
            EXPECT_EQ(session->updates[0].target, session->getGeneratedNetwork());
            EXPECT_TRUE(session->updates[0].valuesWritten);
        }
        // The typed host name is there in both turns, so the automatic changes did not replace it.
        EXPECT_EQ(hostnameOf(session->getGeneratedNetwork()), QStringLiteral("R7"));
    }
    // Saved once in each turn, also when no automatic change was asked for.
    EXPECT_EQ(saved, 2);

    // Without the assessment window's save, Create test says it cannot save.
    AssessmentCriteriaDialog::setTestNetworkSaver(nullptr);
    session->prepared = kvtest::makeMasterLab();
    auto dialog = valuesDialog();
    const auto shown = expectMessage([&] { dialog->createTest(); });
    EXPECT_EQ(shown.second, QStringLiteral("The test network cannot be saved to a file yet."));
}

TEST_F(AssessmentCriteriaDialogTest, ExpandAllValuesIsRemembered)
{
    auto dialog = valuesDialog();
    dialog->expandValuesBox()->setChecked(true);
    // The setting is stored as soon as the box is ticked, not when the dialog is closed.
    EXPECT_TRUE(Resources::getInstance().getBoolean(QStringLiteral("jqExpandValuesSetting")));
    AssessmentTreeNode* route = nodeOf(dialog->getTree(), defaultRoute().get());
    EXPECT_TRUE(route->treeItem()->parent()->isExpanded());
    session->prepared = kvtest::makeMasterLab();
    // A new dialog reads the setting and opens its rows without a click.
    auto again = valuesDialog();
    EXPECT_TRUE(again->expandValuesBox()->isChecked());
    EXPECT_TRUE(nodeOf(again->getTree(), defaultRoute().get())->treeItem()->parent()->isExpanded());
    // Unticked again, because the setting outlives the dialogs and would reach later tests.
    again->expandValuesBox()->setChecked(false);
    EXPECT_FALSE(Resources::getInstance().getBoolean(QStringLiteral("jqExpandValuesSetting")));
    // Collapsing the values leaves the root open.
    EXPECT_TRUE(again->getTree()->getRoot()->treeItem()->isExpanded());
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Items of a full template whose values differ between two networks.
int differences(Network* master, Network* test)
{
    // The items come from the master. Parents are entered and not compared themselves, so a change
    // in one child counts once.
    C criteria(master);
    int count = 0;
    std::function<void(const AssessmentItems&)> walk = [&](const AssessmentItems& items) {
        for (const auto& item : items) {
            if (!item)
                continue;
            if (item->hasChildren()) {
                walk(*item->getChildren());
                continue;
            }
            if (item->getIdx() < 0 || item->getKey() == QLatin1String("Network"))
                continue;
            Value a;
            Value b;
            // A value that cannot be read counts as a difference, so an item that is gone from the
            // test network is not passed over.
            try {
                a = item->getValue(master);
                b = item->getValue(test);
            } catch (const std::exception&) {
                ++count;
                continue;
            }
            if (!(a == b))
                ++count;
        }
    };
    for (auto it = criteria.getCriteria().cbegin(); it != criteria.getCriteria().cend(); ++it)
        walk(it.value());
    return count;
}

// Fixture on a real Examora and its editor session. The random source has a fixed seed, so the
// automatic changes repeat from run to run.
class ExamoraValuesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scheduler::setInstance(&clock);
        RandomSource::setInstance(&random);
        examora.setNetwork(std::shared_ptr<Network>(kvtest::makeMasterLab(2)));
    }
    // Both networks are released while the random source and the scheduler are still installed.
    // The two instances are removed at the end, because they are members and disappear with the
    // fixture.
    void TearDown() override
    {
        AssessmentCriteriaDialog::setTestNetworkSaver(nullptr);
        examora.setGeneratedNetwork(nullptr);
        examora.setNetwork(nullptr);
        RandomSource::setInstance(nullptr);
        Scheduler::setInstance(nullptr);
    }
    ManualScheduler clock;
    SeededRandom random {7};
    // Declared before the session that is built on it, and so destroyed after it.
    Examora examora;
    ExamoraEditorSession session {examora};
};

TEST_F(ExamoraValuesDialogTest, CreateTestWritesTypedValuesAndCountedChanges)
{
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        // Declared inside the loop here, so one save is expected in each turn.
        int saved = 0;
        AssessmentCriteriaDialog::setTestNetworkSaver([&saved](QWidget*) { return ++saved > 0; });
        AssessmentCriteriaDialog dialog(nullptr, &session, Examora::DEFAULT_CRITERIA_NAME(), false);
        ASSERT_TRUE(waitFor([&] { return dialog.isCopyReady(); }));
        Network* generated = examora.getGeneratedNetwork().get();
        ASSERT_NE(generated, nullptr);
        EXPECT_NE(generated, examora.getNetwork().get());
        // The fresh copy equals the master, so the differences counted later come from this
        // dialog.
        EXPECT_EQ(differences(examora.getNetwork().get(), generated), 0);
        auto criteria = dialog.getAssessmentCriteria();
        const auto& hostname = (*criteria->getValues(QStringLiteral("Router 2600A")))[C::ROUTER_2600_HOSTNAME];
        nodeOf(dialog.getTree(), hostname.get())->getTextField()->setText(QStringLiteral("Lab7"));
        dialog.randomSpinner()->setValue(count);
        dialog.createTest();
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(hostnameOf(generated), QStringLiteral("Lab7"));
        EXPECT_EQ(hostnameOf(examora.getNetwork().get()), QStringLiteral("R1"));
        // With a count of 0 the typed host name is the one difference. With 3 there must be more
        // than one, but not exactly four, because a random value can equal the master's.
        const int changed = differences(examora.getNetwork().get(), generated);
        if (count == 0)
            EXPECT_EQ(changed, 1);
        else
            EXPECT_GT(changed, 1);
        EXPECT_TRUE(examora.hasChanged());
    }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(AssessmentValueChecksTest, EditorsAreReadAndCheckedByDataType)
{
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    using Reason = AssessmentValueException::Reason;
    // `shown` is what the editors start with and `edit` changes them. Either `refused` gives the
    // expected reason, or it is empty and `expected` is the value to be read.
    struct Case {
        const char* name;
        int dataType;
        QString key;
        Value shown;
        std::function<void(AssessmentTreeNode&)> edit;
        std::optional<Reason> refused;
        Value expected;
    };
    // Makes an edit that types into the first field. The returned lambda copies the text, because
    // it runs long after this call has ended.
    const auto text = [](QString t) { return [t](AssessmentTreeNode& n) { n.getTextField()->setText(t); }; };
    // Name, two addresses and mask. The edits change the first field, the name, and the other
    // three must be read back as shown.
    const Value pool(Value::List{QStringLiteral("pool"), kvtest::addr("1.1.1.1"), kvtest::addr("1.1.1.10"),
                                 kvtest::addr("255.255.255.0")});
    // Blank text is EMPTY, yet " R2 " keeps its blanks. A NAT pool without a name is INVALID, not
    // EMPTY. For passwords the end of the key supplies what the editor does not show: "Switch
    // 1900A_true_15" gives level 15 and true, "Router 2600A_false" gives no level and false.
    const Case cases[] = {
        {"blank text", C::DATA_TYPE_STRING, QStringLiteral("Router 2600A"), Value(QStringLiteral("R1")), text(QStringLiteral("  ")),
         Reason::EMPTY, Value()},
        {"text kept as typed", C::DATA_TYPE_STRING, QStringLiteral("Router 2600A"), Value(QStringLiteral("R1")),
         text(QStringLiteral(" R2 ")), std::nullopt, Value(QStringLiteral(" R2 "))},
        {"nat pool without a name", C::DATA_TYPE_NAT_POOL, QStringLiteral("Router 2600A"), pool, text(QString()),
         Reason::INVALID, Value()},
        {"nat pool", C::DATA_TYPE_NAT_POOL, QStringLiteral("Router 2600A"), pool, text(QStringLiteral("p2")), std::nullopt,
         Value(Value::List{QStringLiteral("p2"), kvtest::addr("1.1.1.1"), kvtest::addr("1.1.1.10"),
                           kvtest::addr("255.255.255.0")})},
        {"address with a trailing dot", C::DATA_TYPE_ADDRESS, QStringLiteral("HostA"), Value(kvtest::addr("10.0.0.5")),
         text(QStringLiteral("10.0.0.1.")), std::nullopt, Value(kvtest::addr("10.0.0.1"))},
        {"address past 255", C::DATA_TYPE_ADDRESS, QStringLiteral("HostA"), Value(kvtest::addr("10.0.0.5")),
         text(QStringLiteral("10.0.0.256")), Reason::INVALID, Value()},
        {"address of three parts", C::DATA_TYPE_ADDRESS, QStringLiteral("HostA"), Value(kvtest::addr("10.0.0.5")),
         text(QStringLiteral("10.0.0")), Reason::INVALID, Value()},
        {"password with a level", C::DATA_TYPE_PASSWORD, QStringLiteral("Switch 1900A_true_15"),
         Value(Password(QStringLiteral("x"))), text(QStringLiteral("s3")), std::nullopt,
         Value(Password(QStringLiteral("s3"), QStringLiteral("15"), true))},
        {"password without a level", C::DATA_TYPE_PASSWORD, QStringLiteral("Router 2600A_false"),
         Value(Password(QStringLiteral("x"))), text(QStringLiteral("s3")), std::nullopt,
         Value(Password(QStringLiteral("s3"), std::nullopt, false))},
        {"blank password", C::DATA_TYPE_PASSWORD, QStringLiteral("Router 2600A_false"), Value(Password(QStringLiteral("x"))),
         text(QString()), Reason::EMPTY, Value()},
        {"number and blank text", C::DATA_TYPE_LONG_STRING, QStringLiteral("Router 2600A"),
         Value(Value::List{qint64(1), QStringLiteral("k")}), text(QString()), Reason::EMPTY, Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_shared<AssessmentCriteriaItem>(true, QStringLiteral("Config: Thing"), c.key, 1, c.dataType,
                                                             0, 100);
        item->resetValue(c.shown);
        AssessmentTreeNode node(nullptr, item, nullptr, false);
        c.edit(node);
        try {
            // Static and given just a node, so the checks run without opening a dialog.
            const Value read = AssessmentCriteriaDialog::valueFromEditors(node);
            // Reached when nothing was thrown; a case that expected a refusal fails here.
            EXPECT_FALSE(c.refused.has_value());
            EXPECT_TRUE(read == c.expected) << read.toText().toStdString();
        } catch (const AssessmentValueException& e) {
            // Stops the test if no refusal was expected, since the next line reads the optional
            // and it must not be empty.
            ASSERT_TRUE(c.refused.has_value());
            EXPECT_EQ(e.getReason(), *c.refused);
            EXPECT_TRUE(node.isError());
        }
    }
    // Six parts are accepted, and so is further text after the sixth.
    for (const char* good : {"49.0001.0000.0000.0001.00", "49.0001.0000.0000.0001.00.extra"})
        EXPECT_TRUE(AssessmentCriteriaDialog::isNetworkEntityTitle(QString::fromLatin1(good))) << good;
    // The first one has the shape of the good ones and differs in its middle groups, so shape
    // alone is not enough. The second has four parts, and the third does not begin with 49.
    for (const char* bad : {"49.0001.1921.6800.1001.00", "49.0001.0000.0001", "4a.0001.0000.0000.0001.00"})
        EXPECT_FALSE(AssessmentCriteriaDialog::isNetworkEntityTitle(QString::fromLatin1(bad))) << bad;
    // The clock is a local variable, so it is taken out before the test returns.
    Scheduler::setInstance(nullptr);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST_F(ExamoraValuesDialogTest, ClosingBeforeTheCopyEndsLosesNothing)
{
    // Cancels and destroys each dialog right after opening it, when its copy may still be running
    // on the worker thread.
    for (int i = 0; i < 3; ++i) {
        auto dialog = std::make_unique<AssessmentCriteriaDialog>(nullptr, &session, Examora::DEFAULT_CRITERIA_NAME(), false);
        dialog->cancel();
        dialog.reset();
    }
    // Handles what the copies have posted so far; a result that arrives for a destroyed dialog
    // must not become the generated network.
    QCoreApplication::processEvents();
    EXPECT_EQ(examora.getGeneratedNetwork(), nullptr);
    // The abandoned copies must not block a later one: this dialog still gets its network.
    AssessmentCriteriaDialog dialog(nullptr, &session, Examora::DEFAULT_CRITERIA_NAME(), false);
    ASSERT_TRUE(waitFor([&] { return dialog.isCopyReady(); }));
    EXPECT_NE(examora.getGeneratedNetwork(), nullptr);
}

}  // namespace
}  // namespace kv
