/*
 * Builds a small network template in memory and checks how AssessmentCriteriaTree turns its flat
 * map of keys into nested, ticked rows. The fixture keeps shared pointers to some of the items it
 * puts in the map, so a test can click a row and then read the result from the item itself. Layout
 * is compared as a text outline of the whole tree, while single rows are found by label or by item
 * and then clicked or inspected. A fixture must be complete before the tree is built from it,
 * because the expected rows depend on the items' assessable flags at that moment.
 */
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "ClientTestKit.h"
#include "TemplateEditorTestKit.h"
#include "support/ManualClockTest.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

using C = AssessmentCriteria;

// The index goes into both the item and its label, so index 12 gives "Config: Item 12". Labels
// therefore repeat across devices and can't identify an item; the assessable flag decides whether
// its row starts ticked.
std::shared_ptr<AssessmentCriteriaItem> leaf(const QString& key, int idx, bool assessable = true)
{
    return std::make_shared<AssessmentCriteriaItem>(assessable, QStringLiteral("Config: Item %1").arg(idx), key, idx,
                                                    C::DATA_TYPE_STRING);
}

// A hand-made template: network counts, routers A, 10 and 9 (A with an item,
// F0/0 with an item and sub-interface F0/0.10, RIP), a bare 2950 switch and a
// host whose protocol list must never show.
struct Fixture {
    // With countsShown false, only network item 5 stays assessable, which leaves the items of the
    // device-count heading with nothing to show in values mode.
    explicit Fixture(bool countsShown = true)
    {
        C::CriteriaMap map;
        AssessmentItems network;
        // Items 0 to 4 end up under the Device Count heading and item 5 directly under Network, so
        // both placements are covered.
        for (int i = 0; i < 6; ++i)
            network.push_back(leaf(QStringLiteral("Network"), i, countsShown || i == 5));
        map.insert(QStringLiteral("Network"), network);
        // The assignment inside the braces stores the pointer in the member and puts a copy of it
        // in the list, so the fixture and the criteria share one item. The lines below that name a
        // member work the same way.
        map.insert(QStringLiteral("Router 2600A"), AssessmentItems{hostname = leaf(QStringLiteral("Router 2600A"), 0)});
        map.insert(QStringLiteral("Router 2600A_F0/0"),
                   AssessmentItems{portItem = leaf(QStringLiteral("PORT_F0/0_Router 2600_A"), 12)});
        map.insert(QStringLiteral("Router 2600A_S0/0"),
                   AssessmentItems{unassessed = leaf(QStringLiteral("PORT_S0/0_Router 2600_A"), 1, false)});
        // A three-part key nests one level deeper: device, port, then sub-interface, which becomes
        // Router 2600 A/Interfaces/F0/0/Sub Interfaces/F0/0.10.
        map.insert(QStringLiteral("Router 2600A_F0/0_F0/0.10"),
                   AssessmentItems{subItem = leaf(QStringLiteral("PORT_F0/0.10_Router 2600_A"), 12)});
        map.insert(QStringLiteral("Router 2600A_RIP"), AssessmentItems{rip = leaf(QStringLiteral("Router 2600A_RIP"), 0)});
        map.insert(QStringLiteral("Router 260010"), AssessmentItems{leaf(QStringLiteral("Router 260010"), 0)});
        // The only item here is unassessed, so the router has an unticked row in select mode and
        // no row at all in values mode.
        map.insert(QStringLiteral("Router 26009"), AssessmentItems{leaf(QStringLiteral("Router 26009"), 0, false)});
        // Null entries must be tolerated: the switch still gets a row in select mode, but with no
        // children and no tick.
        map.insert(QStringLiteral("Switch 2950A"), AssessmentItems{nullptr, nullptr});
        map.insert(QStringLiteral("HostA"), AssessmentItems{leaf(QStringLiteral("HostA"), 0)});
        map.insert(QStringLiteral("HostA_RIP"), AssessmentItems{leaf(QStringLiteral("HostA_RIP"), 0)});
        criteria = std::make_shared<C>(QStringLiteral("t"), QStringLiteral("d"), map);
    }
    std::shared_ptr<C> criteria;
    // Handles to the items inside the map. A tick made in the tree shows up in isAssessable() on
    // these.
    std::shared_ptr<AssessmentCriteriaItem> hostname, portItem, unassessed, subItem, rip;
};

// The rows below a node as label paths with their ticks: "Network/Router 2600 A/Interfaces+".
QStringList outline(const AssessmentTreeNode* node, const QString& prefix = QString())
{
    // Each row carries its full path, and a parent is written before its children, so comparing
    // two outlines checks nesting and order as well as labels and ticks.
    const QString path = prefix.isEmpty() ? node->getAssessmentCriteriaItem()->getLabel()
                                          : prefix + QLatin1Char('/') + node->getAssessmentCriteriaItem()->getLabel();
    QStringList out {path + (node->isSelected() ? QStringLiteral("+") : QStringLiteral("-"))};
    for (const auto& child : node->children())
        out << outline(child.get(), path);
    return out;
}

// Depth-first search for an exact label, so "F0/0" does not match "F0/0.10". The first match wins,
// which makes it fit for device and heading labels but not for item labels such as "Config: Item
// 0". Callers use the result without a null check, so the label must exist in the tree.
AssessmentTreeNode* byLabel(AssessmentTreeNode* node, const QString& label)
{
    if (node->getAssessmentCriteriaItem()->getLabel() == label)
        return node;
    for (const auto& child : node->children())
        if (AssessmentTreeNode* found = byLabel(child.get(), label))
            return found;
    return nullptr;
}

// Compares addresses, not labels, because the port and its sub-interface both have an item
// labelled "Config: Item 12".
AssessmentTreeNode* byItem(AssessmentTreeNode* node, const AssessmentCriteriaItem* item)
{
    if (node->getAssessmentCriteriaItem() == item)
        return node;
    for (const auto& child : node->children())
        if (AssessmentTreeNode* found = byItem(child.get(), item))
            return found;
    return nullptr;
}

class AssessmentCriteriaTreeTest : public kvtest::ManualClockTest {};

TEST_F(AssessmentCriteriaTreeTest, SelectModeArrangesEveryItemUnderNetwork)
{
    Fixture f;
    AssessmentCriteriaTree tree(f.criteria);
    // The order matters too: router 10 comes before 9 and A, as text sorts rather than numbers,
    // and S0/0 comes before F0/0. Host A has no Protocols row although the map holds HostA_RIP.
    const QStringList expected {
        QStringLiteral("Network+"),
        QStringLiteral("Network/Device Count+"),
        QStringLiteral("Network/Device Count/Config: Item 0+"),
        QStringLiteral("Network/Device Count/Config: Item 1+"),
        QStringLiteral("Network/Device Count/Config: Item 2+"),
        QStringLiteral("Network/Device Count/Config: Item 3+"),
        QStringLiteral("Network/Device Count/Config: Item 4+"),
        QStringLiteral("Network/Config: Item 5+"),
        QStringLiteral("Network/Host A+"),
        QStringLiteral("Network/Host A/Config: Item 0+"),
        QStringLiteral("Network/Router 2600 10+"),
        QStringLiteral("Network/Router 2600 10/Config: Item 0+"),
        QStringLiteral("Network/Router 2600 9-"),
        QStringLiteral("Network/Router 2600 9/Config: Item 0-"),
        QStringLiteral("Network/Router 2600 A+"),
        QStringLiteral("Network/Router 2600 A/Config: Item 0+"),
        QStringLiteral("Network/Router 2600 A/Interfaces+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/S0/0-"),
        QStringLiteral("Network/Router 2600 A/Interfaces/S0/0/Config: Item 1-"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Config: Item 12+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Sub Interfaces+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Sub Interfaces/F0/0.10+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Sub Interfaces/F0/0.10/Config: Item 12+"),
        QStringLiteral("Network/Router 2600 A/Protocols+"),
        QStringLiteral("Network/Router 2600 A/Protocols/RIP+"),
        QStringLiteral("Network/Router 2600 A/Protocols/RIP/Config: Item 0+"),
        QStringLiteral("Network/Switch 2950 A-"),
    };
    // Joining the rows into one std::string lets a failure print readable text instead of Qt
    // containers.
    EXPECT_EQ(outline(tree.getRoot()).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(tree.isAssessableItemSelected());
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
}

TEST_F(AssessmentCriteriaTreeTest, TicksSpreadDownAndUp)
{
    // Each case acts on a fresh tree and then checks it. The lambdas capture nothing, so all state
    // passes through the two arguments.
    struct Case {
        const char* name;
        std::function<void(Fixture&, AssessmentCriteriaTree&)> act;
        std::function<void(Fixture&, AssessmentCriteriaTree&)> check;
    };
    const Case cases[] = {
        {"a new template starts unticked; an item ticks its parents",
         [](Fixture& f, AssessmentCriteriaTree& tree) {
             // The fixture starts mostly ticked, so this clears every row first; it also clears
             // the items' own flags, which is why portItem is expected to be unassessable below.
             tree.deselect(tree.getRoot());
             for (const QString& row : outline(tree.getRoot()))
                 EXPECT_TRUE(row.endsWith(QLatin1Char('-'))) << row.toStdString();
             EXPECT_FALSE(tree.isAssessableItemSelected());
             // click() behaves like a user's click and spreads the tick, unlike setSelected(),
             // which the last case uses.
             byItem(tree.getRoot(), f.hostname.get())->getSelectCheckBox()->click();
         },
         [](Fixture& f, AssessmentCriteriaTree& tree) {
             EXPECT_TRUE(f.hostname->isAssessable());
             EXPECT_TRUE(byLabel(tree.getRoot(), QStringLiteral("Router 2600 A"))->isSelected());
             EXPECT_TRUE(tree.getRoot()->isSelected());
             EXPECT_FALSE(byLabel(tree.getRoot(), QStringLiteral("Interfaces"))->isSelected());
             EXPECT_FALSE(f.portItem->isAssessable());
         }},
        {"a sub-interface item ticks every row up to the root",
         [](Fixture& f, AssessmentCriteriaTree& tree) {
             tree.deselect(tree.getRoot());
             byItem(tree.getRoot(), f.subItem.get())->getSelectCheckBox()->click();
         },
         [](Fixture& f, AssessmentCriteriaTree& tree) {
             for (const char* label : {"F0/0.10", "Sub Interfaces", "F0/0", "Interfaces", "Router 2600 A", "Network"})
                 EXPECT_TRUE(byLabel(tree.getRoot(), QString::fromLatin1(label))->isSelected()) << label;
             EXPECT_TRUE(f.subItem->isAssessable());
             EXPECT_FALSE(f.portItem->isAssessable());
         }},
        {"unticking the last item leaves its parents ticked",
         [](Fixture&, AssessmentCriteriaTree& tree) {
             tree.deselect(tree.getRoot());
             // This router has a single item, so its first child is the only ticked item in the
             // tree after the first click and none is left after the second.
             AssessmentTreeNode* only = byLabel(tree.getRoot(), QStringLiteral("Router 2600 10"))->childAt(0);
             only->getSelectCheckBox()->click();
             EXPECT_TRUE(tree.isAssessableItemSelected());
             only->getSelectCheckBox()->click();
         },
         [](Fixture&, AssessmentCriteriaTree& tree) {
             EXPECT_TRUE(byLabel(tree.getRoot(), QStringLiteral("Router 2600 10"))->isSelected());
             EXPECT_TRUE(tree.getRoot()->isSelected());
             EXPECT_FALSE(tree.isAssessableItemSelected());
         }},
        {"a heading ticks every item below it",
         [](Fixture&, AssessmentCriteriaTree& tree) {
             tree.deselect(tree.getRoot());
             // S0/0 started unassessed and is ticked as well, while the hostname item, a sibling
             // of the heading, stays unticked.
             byLabel(tree.getRoot(), QStringLiteral("Interfaces"))->getSelectCheckBox()->click();
         },
         [](Fixture& f, AssessmentCriteriaTree& tree) {
             EXPECT_TRUE(f.portItem->isAssessable());
             EXPECT_TRUE(f.unassessed->isAssessable());
             EXPECT_TRUE(f.subItem->isAssessable());
             EXPECT_FALSE(f.hostname->isAssessable());
             EXPECT_TRUE(byLabel(tree.getRoot(), QStringLiteral("Router 2600 A"))->isSelected());
         }},
        {"the root unticks everything; the tree's own changes spread nothing",
         [](Fixture&, AssessmentCriteriaTree& tree) {
             // The root starts ticked here, so one click unticks the whole tree.
             tree.getRoot()->getSelectCheckBox()->click();
             // Ticking a device row from code leaves its item alone, and
             // isAssessableItemSelected() stays false because a ticked heading alone does not
             // count.
             byLabel(tree.getRoot(), QStringLiteral("Router 2600 9"))->setSelected(true);
         },
         [](Fixture&, AssessmentCriteriaTree& tree) {
             EXPECT_FALSE(tree.isAssessableItemSelected());
             EXPECT_FALSE(byLabel(tree.getRoot(), QStringLiteral("Router 2600 9"))->childAt(0)->isSelected());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clicks change the shared items, so each case needs its own fixture. The tree is declared
        // after it and is destroyed first.
        Fixture f;
        AssessmentCriteriaTree tree(f.criteria);
        c.act(f, tree);
        c.check(f, tree);
    }
}

TEST_F(AssessmentCriteriaTreeTest, ValuesModeShowsOnlyAssessedItems)
{
    Fixture f(false);
    // The child must be attached before the tree is built. It is unassessed, under a parent that
    // is itself assessable.
    f.rip->setChildren(AssessmentItems{leaf(QStringLiteral("Router 2600A_RIP_x"), 0, false)});
    AssessmentCriteriaTree tree(f.criteria, nullptr, false);
    // Router 2600 9 and the switch have no assessed item and so no row. The unticking stops at
    // Protocols: Router 2600 A keeps its tick, with its hostname and Interfaces rows still ticked.
    const QStringList expected {
        QStringLiteral("Network+"),
        QStringLiteral("Network/Config: Item 5+"),
        QStringLiteral("Network/Host A+"),
        QStringLiteral("Network/Host A/Config: Item 0+"),
        QStringLiteral("Network/Router 2600 10+"),
        QStringLiteral("Network/Router 2600 10/Config: Item 0+"),
        QStringLiteral("Network/Router 2600 A+"),
        QStringLiteral("Network/Router 2600 A/Config: Item 0+"),
        QStringLiteral("Network/Router 2600 A/Interfaces+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Config: Item 12+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Sub Interfaces+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Sub Interfaces/F0/0.10+"),
        QStringLiteral("Network/Router 2600 A/Interfaces/F0/0/Sub Interfaces/F0/0.10/Config: Item 12+"),
        QStringLiteral("Network/Router 2600 A/Protocols-"),
        QStringLiteral("Network/Router 2600 A/Protocols/RIP-"),
        QStringLiteral("Network/Router 2600 A/Protocols/RIP/Config: Item 0-"),
        QStringLiteral("Network/Router 2600 A/Protocols/RIP/Config: Item 0/Config: Item 0-"),
    };
    // No device-count heading (none of its items shows): the connections row comes first.
    // S0/0 has no assessed item, so it has no row; the unassessed child item still shows,
    // and its parent, with no assessable child, is unticked by the tidying, and so are the rows above it.
    EXPECT_EQ(outline(tree.getRoot()).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // Steps from the RIP row to its item row and then to the child item attached above.
    AssessmentTreeNode* child = byLabel(tree.getRoot(), QStringLiteral("RIP"))->childAt(0)->childAt(0);
    EXPECT_NE(child->getTextField(), nullptr);
    EXPECT_EQ(child->getSelectCheckBox()->isVisible(), false);
}

TEST_F(AssessmentCriteriaTreeTest, ExpandingOpensEveryInnerRowAndCollapsingKeepsTheRoot)
{
    Fixture f;
    AssessmentCriteriaTree tree(f.criteria);
    tree.expandNode(tree.getRoot(), true);
    // F0/0.10 lies five levels below the root, so this shows that expanding reaches nested rows
    // and not just direct children.
    EXPECT_TRUE(byLabel(tree.getRoot(), QStringLiteral("F0/0.10"))->treeItem()->isExpanded());
    tree.expandNode(tree.getRoot(), false);
    // Collapsing from the root closes the device rows but leaves the root open, so they stay in
    // view.
    EXPECT_TRUE(tree.getRoot()->treeItem()->isExpanded());
    EXPECT_FALSE(byLabel(tree.getRoot(), QStringLiteral("Router 2600 A"))->treeItem()->isExpanded());
}

}  // namespace
}  // namespace kv
