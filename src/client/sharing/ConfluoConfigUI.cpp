/*
 * Links one device to a network in this program or in a contact's, or undoes that link. Building
 * goes table first, then contact choice, then buttons, since filling the choice already writes to
 * the table. Choosing a contact swaps in a new table model; a new model or a changed row selection
 * then re-evaluates the button, whose icon group, connect or disconnect, decides what a click
 * does. Both actions work on the Network objects at the two ends and finish by closing the dialog.
 */
#include "client/sharing/ConfluoConfigUI.h"

#include "client/sharing/ConfluoManager.h"
#include "client/sharing/ConfluoImageCache.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/link/LinkConnectionException.h"
#include "network/port/NodeInterface.h"
#include "peer/ConfluoFacade.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

auto logger = logging::getLogger("ConfluoConfigUI");

// One slot for the whole process, so a source set before a dialog exists is found by later ones.
// An unset function tests false, which getUsers() takes as the sign to ask the manager.
ConfluoConfigUI::ContactSource& contactSource()
{
    static ConfluoConfigUI::ContactSource source;
    return source;
}

// Read anew at each getLocalNetworks() call, so a replaced source takes effect the next time the
// table is filled.
ConfluoConfigUI::NetworkSource& networkSource()
{
    static ConfluoConfigUI::NetworkSource source;
    return source;
}

// More than a label: getSelectedUser() returns this text as the user of entry 0,
// connectToNetwork() passes it on, and manageConnectionButton() compares against it.
QString localEntry() { return uiText(QStringLiteral("confConfluo_local")); }

// The wait cursor for as long as a link is being made; the peer waits serve
// the event loop meanwhile.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching pop.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        // After an early restore() the destructor finds the flag cleared; a second pop could take
        // off a cursor set elsewhere.
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

}  // namespace

QString ConfluoConfigUI::DisplayableContactStatus::text() const
{
    // For "alice@host" the index is 5 and the name "alice". With no "@" (-1) or a leading one (0)
    // the name stays empty and only "(Online)" is shown.
    const qsizetype at = user.indexOf(QLatin1Char('@'));
    const QString name = at > 0 ? user.left(at) : QString();
    return name + QLatin1Char('(') + title + QLatin1Char(')');
}

QString ConfluoConfigUI::bareAddress(const QString& address)
{
    // "alice@host/desk" gives "alice@host"; an address without a slash comes back unchanged.
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

// ---- the table model ----

ConfluoConfigUI::NetworkTableModel::NetworkTableModel(QList<Network*> networks,
                                                      std::vector<std::unique_ptr<Network>> owned, QObject* parent)
    : QAbstractTableModel(parent), networks_(std::move(networks)), owned_(std::move(owned))
{
    // networks_ holds plain pointers to both kinds of network. Those made for a contact stay valid
    // because owned_ lives as long as the model.
    for (const auto& network : owned_)
        networks_.append(network.get());
    // Entries must not be null, as the comparison calls getName() on them. "beta", "Alpha",
    // "alpha" become "Alpha", "alpha", "beta": names equal but for case keep their incoming order.
    std::stable_sort(networks_.begin(), networks_.end(), [](const Network* a, const Network* b) {
        return a->getName().compare(b->getName(), Qt::CaseInsensitive) < 0;
    });
}

ConfluoConfigUI::NetworkTableModel::~NetworkTableModel() = default;

QString ConfluoConfigUI::NetworkTableModel::getValueAt(int row, int column) const
{
    // getNetwork() gives null for a row out of range, which ends here as a null string.
    const Network* network = getNetwork(row);
    return network && column == 0 ? network->getDisplayName() : QString();
}

int ConfluoConfigUI::NetworkTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent would be a cell, and cells have no children.
    return parent.isValid() ? 0 : getRowCount();
}

int ConfluoConfigUI::NetworkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : getColumnCount();
}

QVariant ConfluoConfigUI::NetworkTableModel::data(const QModelIndex& index, int role) const
{
    // An empty variant for the other roles leaves the view to its defaults for font, colour and
    // alignment.
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return getValueAt(index.row(), index.column());
}

QVariant ConfluoConfigUI::NetworkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != 0)
        return {};
    return uiText(QStringLiteral("confConfluoHeader"));
}

// ---- the dialog ----

void ConfluoConfigUI::setContactSource(ContactSource source) { contactSource() = std::move(source); }

void ConfluoConfigUI::setNetworkSource(NetworkSource source) { networkSource() = std::move(source); }

// The device is kept by reference and must outlive the dialog. The widgets are complete when the
// constructor returns.
ConfluoConfigUI::ConfluoConfigUI(QWidget* owner, Confluo& device) : QDialog(owner), confluo_(device)
{
    setObjectName(QStringLiteral("ConfluoConfigUI"));
    setModal(true);
    buildDialog();
}

ConfluoConfigUI::~ConfluoConfigUI() = default;

void ConfluoConfigUI::open(Confluo& device, QWidget* owner, std::optional<QPoint> topLeft)
{
    // The dialog lives on the stack and exec() returns only when it has closed. The result is not
    // used, since closeDown() gives Rejected after linking and unlinking alike.
    ConfluoConfigUI dialog(owner, device);
    if (topLeft)
        dialog.move(*topLeft);
    dialog.exec();
}

void ConfluoConfigUI::buildDialog()
{
    // A device without an id puts an empty text in place of "{0}".
    setWindowTitle(uiText(QStringLiteral("confConfluoTitle")).replace(QStringLiteral("{0}"), confluo_.getId().value_or(QString())));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    setPalette(palette);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createOptionsPanel(), 1);
    layout->addWidget(createButtonPanel());
    // Calls made while the options were being built found no button and returned early; this one
    // applies the state they left behind.
    manageConnectionButton();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* ConfluoConfigUI::createOptionsPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(5, 5, 5, 5);
    // Must come before createUserPanel(), which runs userChosen() and so sets a model on
    // netsTable_.
    QWidget* table = createTablePanel();
    grid->addWidget(createUserPanel(), 0, 0);
    grid->addWidget(table, 1, 0);

    // The partner the device is linked to now.
    QString partner;
    bool hasPartner = false;
    // A partner in this program is reached as an object, one in a contact's program only by its
    // name. Both are reduced to a name, the one thing the rows can be matched by.
    if (Confluo* remote = confluo_.getRemoteConfluo()) {
        if (Network* network = remote->getNetwork()) {
            partner = network->getName();
            hasPartner = true;
        }
    } else if (confluo_.getCurrentRemoteNetwork()) {
        partner = *confluo_.getCurrentRemoteNetwork();
        hasPartner = true;
    }
    if (hasPartner) {
        // The rows are those of the entry createUserPanel() selected. With no match nothing is
        // selected; if several rows share the name, the last one stays selected.
        for (int row = 0; row < tableModel_->getRowCount(); ++row) {
            if (tableModel_->getNetwork(row)->getName() == partner) {
                netsTable_->clearSelection();
                netsTable_->selectRow(row);
            }
        }
    }

    // The user's own status, as the manager shows it; a program whose manager
    // was never opened has no status to show.
    if (ConfluoManager* manager = ConfluoManager::existingInstance())
        grid->addWidget(manager->createMyStatusPanel(manager->getStatus()), 2, 0);

    linkStatus_ = new QLabel(QLatin1Char(' ') + confluo_.getConnectionStatus().value_or(QStringLiteral("Not linked to any network")),
                             panel);
    linkStatus_->setObjectName(QStringLiteral("linkStatus"));
    linkStatus_->setFont(applicationFont());
    grid->addWidget(linkStatus_, 3, 0);
    return panel;
}

QWidget* ConfluoConfigUI::createTablePanel()
{
    netsTable_ = new QTableView(this);
    netsTable_->setObjectName(QStringLiteral("netsTable"));
    netsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    netsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    netsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    netsTable_->verticalHeader()->hide();
    netsTable_->horizontalHeader()->setStretchLastSection(true);
    netsTable_->horizontalHeader()->setSectionsMovable(false);
    netsTable_->horizontalHeader()->setFont(applicationFont());
    netsTable_->setFixedSize(150 + 50, 180);
    // Gives the table a model from the start; userChosen() replaces it once the contact choice
    // exists.
    setModel(new NetworkTableModel(getLocalNetworks(), {}, this));
    return netsTable_;
}

QWidget* ConfluoConfigUI::createUserPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto* label = new QLabel(uiText(QStringLiteral("confConfluo_user")), panel);
    label->setFont(applicationFont());
    users_ = new QComboBox(panel);
    users_->setObjectName(QStringLiteral("users"));
    users_->setEditable(false);
    users_->setFixedSize(200, 20 + 4);
    // entries_ and the combo box items must keep the same order, because one index is used for
    // both.
    entries_ = getUsers();
    for (const DisplayableContactStatus& entry : entries_) {
        // A null user marks the local entry, which has no icon or status.
        if (entry.user.isNull())
            users_->addItem(localEntry());
        else
            users_->addItem(entry.icon, entry.text());
    }
    row->addStretch();
    row->addWidget(label);
    row->addWidget(users_);
    row->addStretch();

    // The first selection runs the handler as a user's choice does.
    std::optional<int> first = 0;
    // Linked to a contact's network, the dialog opens on that contact; in other cases it opens on
    // the local entry.
    if (confluo_.isConnected() && confluo_.getCurrentRemoteUser())
        first = getCurrentRemoteUser();
    // No value means the linked contact is not in the list: -1 clears the choice, and userChosen()
    // then empties the table.
    users_->setCurrentIndex(first.value_or(-1));
    userChosen();
    // activated is emitted for a user's choice only, not for setCurrentIndex(), hence the direct
    // call above. It also comes when the same entry is picked again, which asks the contact for
    // its networks once more.
    QObject::connect(users_, qOverload<int>(&QComboBox::activated), this, [this](int) { userChosen(); });
    return panel;
}

QWidget* ConfluoConfigUI::createButtonPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(5);
    const QString lang = ApplicationManager::getLanguage() == QLatin1String("ja") ? QStringLiteral("ja")
                                                                                 : QStringLiteral("en");
    // Builds names such as "ja_btn_enabled_connect.png"; a language other than Japanese uses the
    // "en" images.
    auto image = [&](const char* state, const char* name) {
        return DeviceImageRetriever::getInstance().findImage(lang + QStringLiteral("_btn_") + QLatin1String(state)
                                                             + QLatin1Char('_') + QLatin1String(name)
                                                             + QStringLiteral(".png"));
    };
    connectButton_ = new PXImageButton(image("enabled", "connect"), image("rollover", "connect"),
                                       image("pressed", "connect"), image("disabled", "connect"), panel);
    // The second group shows "disconnect". buttonPressed() reads which group is showing, so
    // switching icons also switches the action.
    connectButton_->setSecondGroup(image("enabled", "disconnect"), image("rollover", "disconnect"),
                                   image("pressed", "disconnect"), image("disabled", "disconnect"));
    connectButton_->setObjectName(QStringLiteral("button_connect"));
    connectButton_->setEnabled(false);
    QObject::connect(connectButton_, &QAbstractButton::clicked, this, [this] { buttonPressed(); });
    QAbstractButton* cancel = languageImageButton(QStringLiteral("cancel"), panel);
    cancel->setObjectName(QStringLiteral("button_cancel"));
    QObject::connect(cancel, &QAbstractButton::clicked, this, [this] { closeDown(); });
    row->addStretch();
    row->addWidget(connectButton_);
    row->addWidget(cancel);
    row->addStretch();
    return panel;
}

QList<ConfluoConfigUI::DisplayableContactStatus> ConfluoConfigUI::getUsers() const
{
    // The default-made entry with its null user must stay first, since index 0 is taken as local
    // everywhere. The contacts follow in hash order, which is not sorted.
    QList<DisplayableContactStatus> list{DisplayableContactStatus{}};
    // The contacts online now: the manager's, unless a source is set.
    QHash<QString, ContactPtr> online;
    if (contactSource())
        online = contactSource()();
    else if (ConfluoManager* manager = ConfluoManager::existingInstance())
        online = manager->getOnlineContactStatusMap();
    for (const ContactPtr& contact : online) {
        if (!contact)
            continue;
        // A contact may be signed in from several resources; the status shown is that of the
        // highest one.
        const Status& status = StatusFactory::getStatus(contact->getPresence(contact->getHighestResource()));
        list.append(DisplayableContactStatus{contact->getUser(), status.getTitle(),
                                             presenceModeIcon(status.getMode())});
    }
    return list;
}

QString ConfluoConfigUI::getSelectedUser() const
{
    // The index is -1 when nothing is chosen, which gives a null string rather than the local
    // text.
    const int index = users_->currentIndex();
    if (index < 0 || index >= entries_.size())
        return QString();
    return index == 0 ? localEntry() : entries_[index].user;
}

QList<Network*> ConfluoConfigUI::getLocalNetworks() const
{
    QList<Network*> networks;
    if (networkSource())
        networks = networkSource()();
    else if (NetworkWindows* frame = NetworkWindows::existing())
        networks = frame->getDisplayedNetworks();
    const Network* own = confluo_.getNetwork();
    // Drops nulls first, so the later tests may call the network and the model gets none. The
    // device's own network, networks without a connector and read-only ones are not offered
    // either.
    networks.removeIf([own](const Network* n) { return !n || n == own || !n->containsConfluo() || n->isReadOnly(); });
    return networks;
}

std::vector<std::unique_ptr<Network>> ConfluoConfigUI::getRemoteNetworks() const
{
    std::vector<std::unique_ptr<Network>> networks;
    // Only a facade of this type can ask a contact for its networks; with another one the list is
    // empty.
    auto* facade = dynamic_cast<ConfluoFacade*>(&confluo_.getFacade());
    if (!facade)
        return networks;
    QStringList names;
    {
        // The reply waits serve the event loop; the cursor says the window is busy.
        WaitCursor busy;
        names = facade->getAvailableNetworks(getSelectedUser());
    }
    for (const QString& name : names)
        networks.push_back(std::make_unique<Network>(name));
    return networks;
}

std::optional<int> ConfluoConfigUI::getCurrentRemoteUser() const
{
    // The link may name a full address while the entries hold the contact's user id, so the
    // resource is cut off before comparing.
    const QString bare = bareAddress(confluo_.getCurrentRemoteUser().value_or(QString()));
    std::optional<int> found;
    // Starts at 1 to skip the local entry, whose null user would compare equal to an empty
    // address.
    for (int i = 1; i < entries_.size(); ++i) {
        if (entries_[i].user == bare)
            found = i;
    }
    return found;
}

void ConfluoConfigUI::userChosen()
{
    const int index = users_->currentIndex();
    // A contact no longer online leaves the choice empty and the table with nothing to offer.
    if (index < 0)
        return setModel(new NetworkTableModel({}, {}, this));
    // Local networks belong to the program and are passed as plain pointers; those made for a
    // contact are handed over for the model to own.
    if (index == 0)
        setModel(new NetworkTableModel(getLocalNetworks(), {}, this));
    else
        setModel(new NetworkTableModel({}, getRemoteNetworks(), this));
}

// Takes over `model` and deletes the one before it, together with the networks that one owned.
// Pointers from the old model's getNetwork() to such networks must not be kept across this call.
void ConfluoConfigUI::setModel(NetworkTableModel* model)
{
    NetworkTableModel* old = tableModel_;
    tableModel_ = model;
    netsTable_->setModel(model);
    // The view makes a new selection model for every model it is given, so the connection has to
    // be made again each time.
    QObject::connect(netsTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { manageConnectionButton(); });
    // Deleted only after the view has moved to the new model, so the view never points at a dead
    // one. The first call deletes null, which does nothing.
    delete old;
    manageConnectionButton();
}

std::optional<int> ConfluoConfigUI::selectedRow() const
{
    const QModelIndexList rows = netsTable_->selectionModel() ? netsTable_->selectionModel()->selectedRows()
                                                              : QModelIndexList();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row();
}

// Sets both whether the button can be pressed and which action it stands for. Runs after each
// model change and each selection change.
void ConfluoConfigUI::manageConnectionButton()
{
    // The button row is built after the table; building sets the state once it is there.
    if (!connectButton_)
        return;
    const std::optional<int> row = selectedRow();
    if (!row) {
        // A link a peer made may name a user or network the lists do not
        // offer (not a contact, gone offline): it can always be undone.
        const bool linked = confluo_.isConnected();
        // Without a row there is nothing to connect to, so the button is live only for undoing an
        // existing link.
        connectButton_->setEnabled(linked);
        if (linked)
            connectButton_->setSecondaryIconGroup();
        else
            connectButton_->setPrimaryIconGroup();
        return;
    }
    connectButton_->setEnabled(true);
    const QString selectedUser = getSelectedUser();
    std::optional<QString> currentUser;
    std::optional<QString> currentNetwork;
    // Describes the present link in the same terms as the choice, a user text and a network name,
    // so that the two can be compared.
    if (Confluo* remote = confluo_.getRemoteConfluo()) {
        currentUser = localEntry();
        if (Network* network = remote->getNetwork())
            currentNetwork = network->getName();
    } else {
        // A link to "bob@host/desk" must match the entry "bob@host", so only the bare part counts.
        if (confluo_.getCurrentRemoteUser())
            currentUser = bareAddress(*confluo_.getCurrentRemoteUser());
        currentNetwork = confluo_.getCurrentRemoteNetwork();
    }
    // "Disconnect" needs both user and network to match: the same network name under another
    // contact is a different target and shows "connect".
    if (currentUser && *currentUser == selectedUser && currentNetwork
        && *currentNetwork == tableModel_->getNetwork(*row)->getName())
        connectButton_->setSecondaryIconGroup();
    else
        connectButton_->setPrimaryIconGroup();
}

void ConfluoConfigUI::buttonPressed()
{
    if (connectButton_->isPrimaryIconGroup())
        connectAndCloseDown();
    else
        disconnectAndCloseDown();
}

void ConfluoConfigUI::connectAndCloseDown()
{
    const std::optional<int> row = selectedRow();
    if (row) {
        // Linking elsewhere would drop the present link, so the user is asked first. An answer
        // other than Yes leaves that link alone, and the dialog closes all the same.
        if (confluo_.isConnected()) {
            const int answer = PXDialog::showMessageDialog(this, uiText(QStringLiteral("warningTitle")),
                                                           PXDialog::MESSAGE_WARN, uiText(QStringLiteral("warnconntonet")),
                                                           PXDialog::OPTION_YES_NO);
            if (answer == PXDialog::BUTTON_YES)
                connectToNetwork(*row);
        } else {
            connectToNetwork(*row);
        }
    }
    closeDown();
}

void ConfluoConfigUI::connectToNetwork(int row)
{
    // Must be read before anything replaces the model, which may own the target.
    Network* target = tableModel_->getNetwork(row);
    Network* own = confluo_.getNetwork();
    if (!target || !own)
        return;
    const QString user = getSelectedUser();
    WaitCursor busy;
    try {
        // Old links at both ends go first, since each end is about to be given a new partner. They
        // are already undone when one of the connect() calls throws.
        if (confluo_.isConnected())
            own->disconnect();
        target->disconnect();
        // The link is made from each end in turn: the device's network gets the chosen user, the
        // target a fixed placeholder name.
        own->connect(user, *target);
        target->connect(QStringLiteral("dummy user"), *own);
    } catch (const LinkConnectionException& e) {
        // Takes the wait cursor off before the message box opens; the destructor would do so only
        // after the user had answered it.
        busy.restore();
        KV_LOG_INFO(logger, QStringLiteral("linking failed: ") + e.getMessage());
        // The exception's message serves as the key of the text shown, while the log gets it as it
        // is.
        PXDialog::showMessageDialog(this, uiText(QStringLiteral("errorTitle")), PXDialog::MESSAGE_ERROR,
                                    uiText(e.getMessage()), PXDialog::OPTION_OK);
    }
}

void ConfluoConfigUI::disconnectAndCloseDown()
{
    if (Network* own = confluo_.getNetwork())
        own->disconnect();
    // With no row selected, as for a partner the lists do not offer, only the device's own network
    // is told to disconnect.
    if (const std::optional<int> row = selectedRow()) {
        if (Network* target = tableModel_->getNetwork(*row))
            target->disconnect();
    }
    closeDown();
}

void ConfluoConfigUI::closeDown() { done(QDialog::Rejected); }

}  // namespace kv
