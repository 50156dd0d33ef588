/*
 * Shows contacts as a two-level tree, with sorted groups of contacts, and opens a chat window for
 * the chosen one. Calls that add, remove or reload contacts are posted to the UI thread, where
 * checkAddEntry and removeContactNode change the tree and its side tables together.
 * contactsGroups_ holds the sort keys that give insert positions, rows_ finds a contact's row, and
 * owners_ keeps the contact alive. Rows carry just a raw pointer, so an owners_ entry must last as
 * long as its row.
 */
#include "client/sharing/ContactsPanel.h"

#include "client/sharing/ChatWindow.h"
#include "client/sharing/ContactRenderer.h"
#include "client/sharing/ContactsPopupMenu.h"
#include "client/widgets/Helpers.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/UiThread.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>

namespace kv {

namespace {

auto logger = logging::getLogger("ContactsPanel");

// Has to give the same text as ContactStatus::getGroup, so that groupKey recognises the group
// contacts belong to by default.
QString defaultGroup()
{
    const QString text = ConfluoResources::getInstance().get(QStringLiteral("contactsGroup"));
    return text.isEmpty() ? QStringLiteral("Contacts") : text;
}

const ContactStatus* contactOf(const QTreeWidgetItem* item)
{
    // A group row has no ContactRole data, and an empty QVariant reads as a null pointer, so null
    // stands for both no item and a group.
    return item ? static_cast<const ContactStatus*>(item->data(0, ContactRenderer::ContactRole).value<void*>())
                : nullptr;
}

QColor primaryColor()
{
    const auto c = Resources::getInstance().getColor(QStringLiteral("applicationPrimaryColor"));
    return c ? QColor(c->red, c->green, c->blue) : QColor(0x0F, 0x91, 0x06);
}

}  // namespace

ContactsPanel::ContactsPanel(QWidget* parent) : QWidget(parent), alive_(std::make_shared<int>(0))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("contactsTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setUniformRowHeights(true);
    renderer_ = new ContactRenderer(tree_);
    renderer_->setSelectionColors(primaryColor(), applicationSecondaryColor());
    tree_->setItemDelegate(renderer_);
    layout->addWidget(tree_, 0, 0);

    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto items = tree_->selectedItems();
        const ContactStatus* contact = items.isEmpty() ? nullptr : contactOf(items.last());
        // The row's raw pointer is traded for the owning one, so the selected contact stays alive;
        // selecting a group row leaves selected_ null.
        selected_ = contact ? owners_.value(contact) : nullptr;
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { initiateConversation(); });
    // The popup gesture selects the row under it; on a contact it opens the contact menu.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = tree_->itemAt(at);
        if (!item || !popupMenu_)
            return;
        tree_->setCurrentItem(item);
        item->setSelected(true);
        if (const ContactStatus* contact = contactOf(item))
            popupMenu_->showMenu(tree_->viewport(), at.x(), at.y(), owners_.value(contact));
    });
}

// The token goes before the members are destroyed, so a task still queued finds it expired and
// does nothing.
ContactsPanel::~ContactsPanel() { alive_.reset(); }

void ContactsPanel::post(std::function<void(ContactsPanel&)> task)
{
    std::weak_ptr<int> alive = alive_;
    QPointer<ContactsPanel> self(this);
    UiThread::post([alive, self, task] {
        if (!alive.expired() && self)
            task(*self);
    });
}

QString ContactsPanel::groupKey(const QString& group)
{
    // "Contacts" becomes "zzzContacts", which compares greater than names such as "Friends" or
    // "Work"; the tree node keeps the plain name.
    return group == defaultGroup() ? QStringLiteral("zzz") + group : group;
}

QString ContactsPanel::contactKey(const ContactStatus& contact)
{
    return contact.getName().isNull() ? contact.getUser() : contact.getName();
}

void ContactsPanel::setShowOfflineContacts(bool show)
{
    // Posted ahead of the reload's own task, so when tasks run in posting order the reload sees
    // the new setting.
    post([show](ContactsPanel& panel) { panel.showOfflineContacts_ = show; });
    reloadContacts();
}

void ContactsPanel::addContact(const ContactPtr& contact)
{
    if (!contact)
        return;
    post([contact](ContactsPanel& panel) { panel.checkAddEntry(contact); });
}

void ContactsPanel::removeContact(const ContactPtr& contact, const QString& group)
{
    if (!contact)
        return;
    // Rows are matched by id, so a row held by another object with the same id goes too, and the
    // task need not hold the contact.
    const QString id = contact->getUser();
    post([id, group](ContactsPanel& panel) {
        // Both loops run backwards because a removal shifts the later indexes down.
        for (int g = panel.tree_->topLevelItemCount() - 1; g >= 0; --g) {
            QTreeWidgetItem* groupNode = panel.tree_->topLevelItem(g);
            if (groupNode->text(0) != group)
                continue;
            for (int c = groupNode->childCount() - 1; c >= 0; --c) {
                const ContactStatus* listed = contactOf(groupNode->child(c));
                if (listed && listed->getUser() == id) {
                    panel.removeContactNode(groupNode, groupNode->child(c));
                    // removeContactNode deletes a group it has emptied. The pointer is then no
                    // longer found in the tree, and the loop ends without using the node again.
                    if (panel.tree_->indexOfTopLevelItem(groupNode) < 0)
                        break;
                }
            }
        }
    });
}

void ContactsPanel::reloadContacts()
{
    post([](ContactsPanel& panel) {
        if (!panel.source_)
            return;
        for (const ContactPtr& contact : panel.source_())
            panel.checkAddEntry(contact);
        panel.tree_->viewport()->update();
    });
}

QTreeWidgetItem* ContactsPanel::groupNodeOf(const QString& group) const
{
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        if (tree_->topLevelItem(i)->text(0) == group)
            return tree_->topLevelItem(i);
    }
    return nullptr;
}

bool ContactsPanel::isInTree(const ContactStatus* contact) const
{
    if (!contact)
        return false;
    const QTreeWidgetItem* row = rows_.value(contact);
    return row && row->parent() && row->parent()->text(0) == contact->getGroup();
}

void ContactsPanel::initiateConversation()
{
    const auto items = tree_->selectedItems();
    const ContactStatus* chosen = items.isEmpty() ? nullptr : contactOf(items.last());
    const ContactPtr contact = chosen ? owners_.value(chosen) : nullptr;
    if (!contact)
        return;
    ConversationWindow* window = contact->getConversation();
    if (window) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->setVisible(true);
        window->raise();
    } else {
        auto* chat = new ChatWindow(contact);
        contact->setConversation(chat);
        chat->show();
        chat->input()->textField()->setFocus();
        window = chat;
    }
    // A raised window is not dropped by its clean-up.
    window->stopTimer();
}

void ContactsPanel::setPopupMenu(ContactsPopupMenu* menu)
{
    popupMenu_ = menu;
    tree_->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void ContactsPanel::clearContacts()
{
    owner_.check("ContactsPanel::clearContacts");
    // The rows go first: they hold raw pointers to contacts that clearing owners_ may free.
    tree_->clear();
    rows_.clear();
    owners_.clear();
    rowUpdatesOf_.clear();
    selected_.reset();
    contactsGroups_.clear();
}

int ContactsPanel::getGroupIndex(const QString& group)
{
    const QString key = groupKey(group);
    if (contactsGroups_.contains(key))
        return -1;
    // The new key's distance from the start of the table becomes the group's row index, so the
    // top-level nodes have to match the table's keys one to one and in the same order.
    const auto it = contactsGroups_.insert(key, QStringList());
    return int(std::distance(contactsGroups_.begin(), it));
}

int ContactsPanel::getContactIndex(const QString& group, const ContactStatus& contact)
{
    QStringList& keys = contactsGroups_[groupKey(group)];
    const QString key = contactKey(contact);
    // lower_bound needs the list sorted, and inserting at its result keeps it so. With "anna" and
    // "carl" listed, "bob" gets index 1 and goes in there; a key already present gives its index
    // and is not added twice.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    const int index = int(at - keys.begin());
    if (at == keys.end() || *at != key)
        keys.insert(index, key);
    return index;
}

QTreeWidgetItem* ContactsPanel::checkGroup(const QString& group)
{
    if (QTreeWidgetItem* node = groupNodeOf(group))
        return node;
    auto* node = new QTreeWidgetItem(QStringList{group});
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const int index = getGroupIndex(group);
    if (index >= 0)
        tree_->insertTopLevelItem(index, node);
    return node;
}

void ContactsPanel::refreshRow(QTreeWidgetItem* item)
{
    ++rowUpdates_;
    ++rowUpdatesOf_[contactOf(item)];
    tree_->viewport()->update(tree_->visualItemRect(item));
}

void ContactsPanel::checkAddEntry(const ContactPtr& contact)
{
    owner_.check("ContactsPanel::checkAddEntry");
    if (!contact || contact->isRemoved())
        return;
    if (!showOfflineContacts_ && !contact->isOnline())
        return;
    const QString group = contact->getTempGroup().isNull() ? contact->getGroup() : contact->getTempGroup();
    QTreeWidgetItem* groupNode = checkGroup(group);
    if (QTreeWidgetItem* row = rows_.value(contact.get()); row && row->parent() == groupNode) {
        refreshRow(row);
        return;
    }
    const int index = getContactIndex(group, *contact);
    if (!isInTree(contact.get())) {
        auto* row = new QTreeWidgetItem();
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
        // The renderer paints from the contact pointer, so this sort text is not what the user
        // sees.
        row->setData(0, Qt::DisplayRole, contactKey(*contact));
        row->setData(0, ContactRenderer::ContactRole, QVariant::fromValue<void*>(contact.get()));
        // The index counts keys, which can outnumber the rows. The clamp matters because
        // insertChild ignores an index past the end.
        groupNode->insertChild(qMin(index, groupNode->childCount()), row);
        rows_.insert(contact.get(), row);
        owners_.insert(contact.get(), contact);
    }
    groupNode->setExpanded(true);
}

void ContactsPanel::removeContactNode(QTreeWidgetItem* groupNode, QTreeWidgetItem* contactNode)
{
    const QString gkey = groupKey(groupNode->text(0));
    const ContactStatus* contact = contactOf(contactNode);
    auto table = contactsGroups_.find(gkey);
    if (table == contactsGroups_.end() || !contact)
        return;
    // Has to come before owners_.remove, which may free the contact that is read here.
    table->removeOne(contactKey(*contact));
    // A contact can still have an older row under another group; removing that one must leave the
    // entries for its current row alone.
    if (rows_.value(contact) == contactNode) {
        rows_.remove(contact);
        if (selected_.get() == contact)
            selected_.reset();
        owners_.remove(contact);
    }
    // Deleting the item also takes it out of its parent, so the count below is up to date.
    delete contactNode;
    if (groupNode->childCount() == 0) {
        // Key and node go together: a key left behind would make getGroupIndex return -1, and
        // checkGroup would then not put a new node of that name into the tree.
        contactsGroups_.erase(table);
        delete groupNode;
    }
    tree_->viewport()->update();
}

QStringList ContactsPanel::listing() const
{
    QStringList lines;
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree_->topLevelItem(g);
        lines << group->text(0);
        for (int c = 0; c < group->childCount(); ++c) {
            const ContactStatus* contact = contactOf(group->child(c));
            lines << QStringLiteral("  ") + (contact ? contact->getUser() : group->child(c)->text(0));
        }
    }
    return lines;
}

}  // namespace kv
