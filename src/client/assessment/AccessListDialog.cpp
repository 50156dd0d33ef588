/*
 * Edits one access-list entry, in a standard or an extended form, and shows it as text while the
 * user changes it. The constructor creates the widgets of both forms, lays out those of one, and
 * loads the entry into them. From then on the widgets hold the state: selection handlers enable or
 * clear dependent ones, and setStatus() rewrites the text from them. OK closes the dialog only
 * after validateAccessList() passes. getAccessListEntry() reads the widgets without checking them,
 * so it should be called after an accepted OK.
 */
#include "client/assessment/AccessListDialog.h"

#include "client/assessment/AssessmentEditorSupport.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace kv {

namespace {

auto logger = logging::getLogger("AccessListDialog");

const Address ZERO(0, 0, 0, 0);
const Address ALL(255, 255, 255, 255);

// Draws the lines that tie each type list to its first address field; takes no input.
class LineOverlay : public QWidget {
public:
    LineOverlay(QWidget* parent, bool standard) : QWidget(parent), standard_(standard)
    {
        // The overlay covers the whole dialog, so without this it would take the clicks meant for
        // the lists and fields below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        // The coordinates are fixed pixels within the dialog, so a change to margins, spacing or
        // list widths needs new numbers here. The standard form has one elbow, for the source; the
        // extended form has one at x 159 for the source and one at x 352 for the destination.
        if (standard_) {
            p.drawLine(110, 106, 110, 140);
            p.drawLine(111, 140, 130, 140);
        } else {
            p.drawLine(159, 106, 159, 140);
            p.drawLine(160, 140, 179, 140);
            p.drawLine(352, 106, 352, 140);
            p.drawLine(353, 140, 372, 140);
        }
    }

private:
    bool standard_;
};

// Makes a list just large enough for its rows, since both scroll bars are switched off. A negative
// `selected` leaves the selection alone.
QListWidget* choiceList(const QStringList& items, int selected, int rows)
{
    auto* list = new QListWidget;
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContentsMargins(AccessListDialog::LEFT, AccessListDialog::TOP, AccessListDialog::RIGHT,
                             AccessListDialog::BOTTOM);
    if (selected >= 0)
        list->setCurrentRow(selected);
    // The hint is not positive when the list has no first row to measure, hence the fallback of
    // 16. With 16-pixel rows, three rows and a frame width of 1, the height is 48 + 2 + 2 = 52.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 16;
    list->setFixedHeight(rowHeight * rows + 2 * list->frameWidth() + 2);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8);
    return list;
}

// Gives -1 when nothing is selected. The current row would not do, because clearing the selection
// of a list leaves its current row in place.
int selectedRow(const QListWidget* list)
{
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// The inverse of selectedRow(): a negative row clears the selection, any other becomes both
// current and selected.
void selectRow(QListWidget* list, int row)
{
    if (row < 0)
        list->clearSelection();
    else
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

QLabel* buildLabel(const QString& text)
{
    auto* label = assessmenteditor::plainLabel(text);
    QFont font = applicationFont();
    font.setItalic(true);
    // The point size is -1 for a font sized in pixels, and it must not drop to zero, so only sizes
    // above 1 are reduced.
    if (font.pointSize() > 1)
        font.setPointSize(font.pointSize() - 1);
    label->setFont(font);
    return label;
}

QLineEdit* addressField()
{
    auto* field = new QLineEdit;
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * AccessListDialog::ADDRESS_FLD_SIZE + 8);
    // Equal minimum and maximum widths keep the layout from stretching the field.
    field->setMaximumWidth(field->minimumWidth());
    return field;
}

// Used for the status text only: a blank field shows the ADDRESS text, while validation and the
// finished entry read the field itself.
QString fieldText(const QLineEdit* field)
{
    const QString text = field->text();
    return text.trimmed().isEmpty() ? QString(AccessListDialog::ADDRESS) : text;
}

// Makes no check of its own and returns a filled optional whatever the text, so
// validateAccessList() has to come first.
std::optional<Address> parsed(const QLineEdit* field)
{
    return Address(field->text());
}

}  // namespace

// The code letter selects the text and is also shown: "A" looks up "aldInvalidA" and appends "
// (A)" to the result or to the general sentence.
QString AccessListDialog::ValidateException::getMessage() const
{
    const QString key = QStringLiteral("aldInvalid") + code_;
    const QString text = Resources::getInstance().get(key);
    return (text.isNull() ? QStringLiteral("The entry is not valid.") : text) + QStringLiteral(" (") + code_
        + QLatin1Char(')');
}

AccessListDialog::~AccessListDialog()
{
    // One form lays out only its own fields: those of the other form have no parent.
    for (QWidget* w : std::initializer_list<QWidget*>{
             permitDenyList_, protocolList_, sourceTypeList_, destinationTypeList_, operatorList_, portList_,
             sourceAddressFld_, sourceAddress2Fld_, destinationAddressFld_, destinationAddress2Fld_, sourceAddress2Lbl_,
             destinationAddress2Lbl_, statusLbl_, overlay_}) {
        // Widgets that were laid out have a parent and are deleted by Qt with it; deleting the
        // rest here keeps each widget to one owner. In the standard form the rest includes the
        // protocol, operator and port lists and the destination widgets.
        if (w && !w->parent())
            delete w;
    }
}

AccessListDialog::AccessListDialog(QWidget* owner, bool standard, const AccessListEntry& entry)
    : QDialog(owner), ale_(entry), isStandard_(standard)
{
    setModal(true);
    // Has to come first: the panel builders lay out these widgets and load the entry into them.
    initComponents();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    setPalette(palette);
    setAutoFillBackground(true);

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(5, 5, 5, 5);
    content->setSpacing(10);
    // The builder also calls loadEntry(), so the widgets show the entry before the dialog is
    // measured below.
    content->addWidget(isStandard_ ? buildStandardPanel() : buildExtendedPanel());

    auto* current = new QGroupBox(Resources::getInstance().get(QStringLiteral("aldCurrentSettingTitle")));
    current->setFlat(false);
    auto* currentLayout = new QHBoxLayout(current);
    currentLayout->addWidget(statusLbl_);
    content->addWidget(current);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    auto* okButton = assessmenteditor::imageButton(QStringLiteral("ok"));
    auto* cancelButton = assessmenteditor::imageButton(QStringLiteral("cancel"), true, false);
    connect(okButton, &QAbstractButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    content->addLayout(buttons);

    // The overlay is in no layout, so it needs its geometry set by hand, after the dialog has its
    // final fixed size, and must be raised to draw over the panels.
    overlay_ = new LineOverlay(this, isStandard_);
    adjustSize();
    setFixedSize(sizeHint());
    overlay_->setGeometry(rect());
    overlay_->raise();
    setStatus();
}

void AccessListDialog::initComponents()
{
    // Both forms' widgets are created whichever form is shown, so the shared handlers have no
    // missing widgets to deal with. First rows are selected before any signal is connected, so no
    // handler runs half way through.
    permitDenyList_ = choiceList({QStringLiteral("permit"), QStringLiteral("deny")}, 0, 2);
    protocolList_ = choiceList({QStringLiteral("icmp"), QStringLiteral("ip"), QStringLiteral("tcp")}, 0, 3);
    const QStringList types {QStringLiteral("any"), QStringLiteral("host"), QStringLiteral("specify address")};
    sourceTypeList_ = choiceList(types, 0, 3);
    destinationTypeList_ = choiceList(types, 0, 3);
    operatorList_ = choiceList({QStringLiteral("eq"), QStringLiteral("established")}, 0, 2);
    // The rows of this list are replaced when the protocol changes, so its width is fixed here and
    // not measured from the first two texts.
    operatorList_->setFixedWidth(80 + 2 * operatorList_->frameWidth());
    portList_ = choiceList({QStringLiteral("ftp (21)"), QStringLiteral("telnet (23)"), QStringLiteral("www (HTTP,80)")}, 0,
                           3);
    sourceAddressFld_ = addressField();
    sourceAddress2Fld_ = addressField();
    destinationAddressFld_ = addressField();
    destinationAddress2Fld_ = addressField();
    for (QLineEdit* field : {sourceAddressFld_, sourceAddress2Fld_, destinationAddressFld_, destinationAddress2Fld_})
        connect(field, &QLineEdit::textChanged, this, [this] { setStatus(); });
    sourceAddress2Lbl_ = buildLabel(SOURCE_WILDCARD);
    destinationAddress2Lbl_ = buildLabel(SOURCE_WILDCARD);
    statusLbl_ = assessmenteditor::plainLabel(QString());
    statusLbl_->setObjectName(QStringLiteral("status"));

    connect(permitDenyList_, &QListWidget::itemSelectionChanged, this, [this] { setStatus(); });
    connect(portList_, &QListWidget::itemSelectionChanged, this, [this] { setStatus(); });
    connect(protocolList_, &QListWidget::itemSelectionChanged, this, [this] { protocolChanged(); });
    connect(operatorList_, &QListWidget::itemSelectionChanged, this, [this] { operatorChanged(); });
    // One handler serves both sides; each connection passes its own list, fields and caption.
    connect(sourceTypeList_, &QListWidget::itemSelectionChanged, this,
            [this] { typeChanged(sourceTypeList_, sourceAddressFld_, sourceAddress2Fld_, sourceAddress2Lbl_); });
    connect(destinationTypeList_, &QListWidget::itemSelectionChanged, this, [this] {
        typeChanged(destinationTypeList_, destinationAddressFld_, destinationAddress2Fld_, destinationAddress2Lbl_);
    });
}

// Row 0 holds the captions, row 1 the lists and the second address field, and row 2 the first
// address field across all three columns.
QWidget* AccessListDialog::buildStandardPanel()
{
    auto* panel = new QGroupBox(Resources::getInstance().get(QStringLiteral("aldPossibleSettingsTitle")));
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(4);
    grid->addWidget(buildLabel(QStringLiteral("Condition")), 0, 0);
    grid->addWidget(buildLabel(QStringLiteral("Source")), 0, 1);
    grid->addWidget(sourceAddress2Lbl_, 0, 2);
    grid->addWidget(permitDenyList_, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(sourceTypeList_, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(sourceAddress2Fld_, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    auto* third = new QHBoxLayout;
    // The margins and the stretch put the field where the overlay's line ends, so they have to
    // change together with its coordinates.
    third->setContentsMargins(0, 20, 33, 0);
    third->addStretch();
    third->addWidget(sourceAddressFld_);
    grid->addLayout(third, 2, 0, 1, 3);
    setWindowTitle(Resources::getInstance().get(QStringLiteral("aldStandardTitle")));
    loadEntry();
    return panel;
}

QWidget* AccessListDialog::buildExtendedPanel()
{
    auto* panel = new QGroupBox(Resources::getInstance().get(QStringLiteral("aldPossibleSettingsTitle")));
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(4);
    const QString captions[] = {QStringLiteral("Condition"), QStringLiteral("Protocol"), QStringLiteral("Source")};
    for (int i = 0; i < 3; ++i)
        grid->addWidget(buildLabel(captions[i]), 0, i);
    // The captions above the second address fields are members, because typeChanged() rewrites
    // them between wildcard and host address.
    grid->addWidget(sourceAddress2Lbl_, 0, 3);
    grid->addWidget(buildLabel(QStringLiteral("Destination")), 0, 4);
    grid->addWidget(destinationAddress2Lbl_, 0, 5);
    grid->addWidget(buildLabel(QStringLiteral("Operator")), 0, 6);
    grid->addWidget(buildLabel(QStringLiteral("Port")), 0, 7);
    // Array order is column order, 0 to 7, and must match the captions placed in row 0.
    QWidget* second[] = {permitDenyList_, protocolList_, sourceTypeList_, sourceAddress2Fld_,
                         destinationTypeList_, destinationAddress2Fld_, operatorList_, portList_};
    for (int i = 0; i < 8; ++i)
        grid->addWidget(second[i], 1, i, Qt::AlignTop | Qt::AlignLeft);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->setContentsMargins(0, 20, 33, 0);
    sourceRow->addStretch();
    sourceRow->addWidget(sourceAddressFld_);
    // Below the lists the grid is split in half: columns 0 to 3 for the source field and 4 to 7
    // for the destination field.
    grid->addLayout(sourceRow, 2, 0, 1, 4);
    auto* destinationRow = new QHBoxLayout;
    destinationRow->setContentsMargins(61, 20, 0, 0);
    destinationRow->addWidget(destinationAddressFld_);
    destinationRow->addStretch();
    grid->addLayout(destinationRow, 2, 4, 1, 4);
    setWindowTitle(Resources::getInstance().get(QStringLiteral("aldExtendedTitle")));
    loadEntry();
    return panel;
}

// Sets the rows with signals blocked and calls the handlers directly. The order matters: the
// protocol decides what the operator rows mean, and the operator decides whether a port can be
// chosen.
void AccessListDialog::loadEntry()
{
    KV_LOG_INFO(logger, ale_.toString());
    loading_ = true;
    auto quiet = [](QListWidget* list, int row) {
        // Puts back the earlier blocking state, so the helper can also be used while signals are
        // already blocked.
        const bool old = list->blockSignals(true);
        selectRow(list, row);
        list->blockSignals(old);
    };
    quiet(permitDenyList_, ale_.isPermit() ? 0 : 1);
    if (!isStandard_) {
        const QString protocol = ale_.getProtocol().value_or(QString());
        // Row 0, icmp, is used for an entry with no protocol and for one that is neither ip nor
        // tcp.
        int row = 0;
        if (protocol == QLatin1String("ip"))
            row = 1;
        else if (protocol == QLatin1String("tcp"))
            row = 2;
        quiet(protocolList_, row);
        // Refills the operator list for this protocol, so it has to run before an operator row is
        // selected further down.
        protocolChanged();
    }
    auto text = [](const std::optional<Address>& a) { return a ? a->toString() : QString(ADDRESS); };
    // The fields are filled before the type is set, because "specify address" keeps their text
    // while the other two types overwrite it.
    sourceAddressFld_->setText(text(ale_.getSourceAddress()));
    sourceAddress2Fld_->setText(text(ale_.getMask()));
    setTypeList(sourceTypeList_, sourceAddressFld_, sourceAddress2Fld_, sourceAddress2Lbl_, ale_.getSourceAddress(),
                ale_.getMask(), ale_.isHost());
    if (!isStandard_) {
        destinationAddressFld_->setText(text(ale_.getDestAddress()));
        destinationAddress2Fld_->setText(text(ale_.getDestinationMask()));
        setTypeList(destinationTypeList_, destinationAddressFld_, destinationAddress2Fld_, destinationAddress2Lbl_,
                    ale_.getDestAddress(), ale_.getDestinationMask(), ale_.isDestinationHost());
        const int protocolRow = selectedRow(protocolList_);
        // Stays negative when the entry names no operator, and for ip, which has none. Rows depend
        // on the protocol: for icmp 0 is echo-reply and 1 unreachable, for tcp 0 is eq and 1
        // established.
        int op = -2;
        if (protocolRow == 0) {
            if (ale_.isEchoReply())
                op = 0;
            else if (ale_.isUnreachable())
                op = 1;
        } else if (protocolRow == 2) {
            // Established is tested first, so it wins over a port in the same entry.
            if (ale_.isEstablished())
                op = 1;
            else if (ale_.getPort())
                op = 0;
        }
        if (op >= 0) {
            quiet(operatorList_, op);
            operatorChanged();
        }
        if (ale_.getPort()) {
            const QString port = *ale_.getPort();
            int row = -1;
            // The entry may hold a keyword or a number: "telnet" and "23" both lead to row 1.
            if (port == QLatin1String("ftp") || port == QLatin1String("21"))
                row = 0;
            else if (port == QLatin1String("telnet") || port == QLatin1String("23"))
                row = 1;
            else if (port == QLatin1String("www") || port == QLatin1String("80") || port == QLatin1String("http"))
                row = 2;
            if (row >= 0) {
                quiet(portList_, row);
                setStatus();
            }
        }
    }
    loading_ = false;
}

// Derives the type row from the stored values, the reverse of the switches in
// getAccessListEntry(). A standard entry with an address and no mask is a host; an extended one is
// a host only if its flag says so; what remains is "specify address".
void AccessListDialog::setTypeList(QListWidget* list, QLineEdit* first, QLineEdit* second, QLabel* caption,
                                   const std::optional<Address>& address, const std::optional<Address>& mask, bool host)
{
    // Selecting a row that is already selected emits nothing, so the signal is blocked and
    // typeChanged() called by hand; it then runs exactly once in each branch.
    const bool old = list->blockSignals(true);
    // "Any" has two stored forms: neither address nor mask, or the ZERO and ALL pair.
    if ((!address && !mask) || (address && *address == ZERO && mask && *mask == ALL)) {
        selectRow(list, TYPE_ANY);
        list->blockSignals(old);
        typeChanged(list, first, second, caption);
    } else if ((isStandard_ && !mask) || (!isStandard_ && host)) {
        selectRow(list, TYPE_HOST);
        list->blockSignals(old);
        typeChanged(list, first, second, caption);
        // A host address is edited in the second field, although loadEntry() has put it into the
        // first. It is moved after typeChanged(), which sets the fields up for this type.
        first->setText(ADDRESS);
        second->setText(address ? address->toString() : QString(ADDRESS));
    } else {
        selectRow(list, TYPE_SPECIFY);
        list->blockSignals(old);
        typeChanged(list, first, second, caption);
    }
}

// Enables the fields that the chosen type uses. With no row selected, the fields and the caption
// stay as they are.
void AccessListDialog::typeChanged(QListWidget* list, QLineEdit* first, QLineEdit* second, QLabel* caption)
{
    setStatus();
    const int row = selectedRow(list);
    KV_LOG_INFO(logger, QStringLiteral("selection index = ") + QString::number(row));
    if (row == TYPE_ANY) {
        first->setEnabled(false);
        second->setEnabled(false);
        // Both fields are reset, so an address typed under another type does not come back when
        // the user leaves "any".
        first->setText(ADDRESS);
        second->setText(ADDRESS);
        caption->setText(SOURCE_WILDCARD);
    } else if (row == TYPE_HOST) {
        // Only the first field is reset; the second keeps its text, which now counts as the host
        // address under the new caption.
        first->setEnabled(false);
        first->setText(ADDRESS);
        second->setEnabled(true);
        caption->setText(HOST_ADDRESS);
    } else if (row == TYPE_SPECIFY) {
        first->setEnabled(true);
        second->setEnabled(true);
        caption->setText(SOURCE_WILDCARD);
    }
}

// Rebuilds the operator list for the selected protocol and enables or disables the port list to
// match.
void AccessListDialog::protocolChanged()
{
    setStatus();
    const int row = selectedRow(protocolList_);
    KV_LOG_INFO(logger, QStringLiteral("selection index = ") + QString::number(row));
    // Clearing and refilling would otherwise emit selection changes and run operatorChanged() on a
    // half-built list.
    const bool old = operatorList_->blockSignals(true);
    const bool oldPort = portList_->blockSignals(true);
    if (row == 0) {
        operatorList_->clear();
        operatorList_->addItems({QStringLiteral("echo-reply"), QStringLiteral("unreachable")});
        operatorList_->setEnabled(true);
        // The selection comes from the entry the dialog was opened with, so switching away and
        // back to icmp restores that entry's choice and not the user's last one.
        if (ale_.isEchoReply())
            selectRow(operatorList_, 0);
        else if (ale_.isUnreachable())
            selectRow(operatorList_, 1);
        else
            selectRow(operatorList_, -1);
        portList_->clearSelection();
        portList_->setEnabled(false);
    } else if (row == 1) {
        operatorList_->clear();
        // The disabled list keeps one blank row, which is left unselected so that the status text
        // gets no operator.
        operatorList_->addItem(QStringLiteral("   "));
        selectRow(operatorList_, -1);
        operatorList_->setEnabled(false);
        portList_->clearSelection();
        portList_->setEnabled(false);
    } else if (row == 2) {
        operatorList_->clear();
        operatorList_->addItems({QStringLiteral("eq"), QStringLiteral("established")});
        // No operator is preselected for tcp, and validateAccessList() does not accept tcp without
        // one.
        selectRow(operatorList_, -1);
        operatorList_->setEnabled(true);
        portList_->setEnabled(true);
    }
    operatorList_->blockSignals(old);
    portList_->blockSignals(oldPort);
    // The call at the top ran before the lists changed, and their signals were blocked meanwhile,
    // so the text has to be written again.
    setStatus();
}

void AccessListDialog::operatorChanged()
{
    setStatus();
    // Only tcp links the operator to the port; for the other protocols protocolChanged() has
    // already disabled the port list.
    if (selectedRow(protocolList_) != 2)
        return;
    // An established entry has no port, so the port is cleared as well as disabled; a row left
    // selected would still appear in the status text.
    if (selectedRow(operatorList_) == 1) {
        const bool old = portList_->blockSignals(true);
        portList_->clearSelection();
        portList_->blockSignals(old);
        portList_->setEnabled(false);
        setStatus();
    } else {
        portList_->setEnabled(true);
    }
}

// Rebuilds the whole text from the widgets, so no call depends on an earlier one and handlers may
// call it more than once.
void AccessListDialog::setStatus()
{
    if (statusLbl_)
        statusLbl_->setText(getAccessListString());
}

// Describes one side of the entry. The word "host" is written only when `writeHost` is set; the
// standard form leaves it out and shows the bare address. No selection gives an empty text.
QString AccessListDialog::sideText(QListWidget* list, QLineEdit* first, QLineEdit* second, bool writeHost) const
{
    switch (selectedRow(list)) {
    case TYPE_ANY:
        return QStringLiteral("any");
    case TYPE_HOST:
        return (writeHost ? QStringLiteral("host ") : QString()) + fieldText(second);
    case TYPE_SPECIFY:
        return fieldText(first) + QLatin1Char(' ') + fieldText(second);
    default:
        return QString();
    }
}

// Builds the preview from the widgets alone. In the extended form, permit, tcp, any, any, eq and
// www give "permit tcp any any eq www".
QString AccessListDialog::getAccessListString() const
{
    static const char* const protocols[] = {"icmp", "ip", "tcp"};
    static const char* const ports[] = {"ftp", "telnet", "www"};
    QString text = selectedRow(permitDenyList_) == 0 ? QStringLiteral("permit") : QStringLiteral("deny ");
    text += QLatin1Char(' ');
    if (!isStandard_) {
        const int protocol = selectedRow(protocolList_);
        if (protocol >= 0 && protocol < 3)
            text += QLatin1String(protocols[protocol]);
    }
    text += QLatin1Char(' ');
    text += sideText(sourceTypeList_, sourceAddressFld_, sourceAddress2Fld_, !isStandard_);
    text += QLatin1Char(' ');
    if (!isStandard_) {
        text += sideText(destinationTypeList_, destinationAddressFld_, destinationAddress2Fld_, true);
        text += QLatin1Char(' ');
        const int op = selectedRow(operatorList_);
        if (op >= 0) {
            // The operator's text is taken from the list row itself, so the same line works for
            // the icmp and the tcp choices.
            text += operatorList_->item(op)->text() + QLatin1Char(' ');
            const int port = selectedRow(portList_);
            if (port >= 0 && port < 3)
                text += QLatin1String(ports[port]);
        }
    }
    return text;
}

// Throws at the first problem found and changes no widget. Letters A to C mean the source, D to F
// the destination, G the operator and H the port. A side set to "any" needs no check, as its
// fields are not used.
void AccessListDialog::validateAccessList() const
{
    using assessmenteditor::isDottedQuad;
    using VE = ValidateException;
    const int source = selectedRow(sourceTypeList_);
    if (source == TYPE_HOST && !isDottedQuad(sourceAddress2Fld_->text()))
        throw VE(VE::ADDRESS, QStringLiteral("A"));
    if (source == TYPE_SPECIFY && !isDottedQuad(sourceAddressFld_->text()))
        throw VE(VE::ADDRESS, QStringLiteral("B"));
    if (source == TYPE_SPECIFY && !isDottedQuad(sourceAddress2Fld_->text()))
        throw VE(VE::ADDRESS, QStringLiteral("C"));
    // The standard form does not show the remaining widgets, so their contents must not block OK.
    if (isStandard_)
        return;
    const int destination = selectedRow(destinationTypeList_);
    if (destination == TYPE_HOST && !isDottedQuad(destinationAddress2Fld_->text()))
        throw VE(VE::ADDRESS, QStringLiteral("D"));
    if (destination == TYPE_SPECIFY && !isDottedQuad(destinationAddressFld_->text()))
        throw VE(VE::ADDRESS, QStringLiteral("E"));
    if (destination == TYPE_SPECIFY && !isDottedQuad(destinationAddress2Fld_->text()))
        throw VE(VE::ADDRESS, QStringLiteral("F"));
    if (selectedRow(protocolList_) == 2) {
        const int op = selectedRow(operatorList_);
        if (op < 0)
            throw VE(VE::OPERATOR, QStringLiteral("G"));
        // Only "eq" needs a port; "established" is complete without one.
        if (op == 0 && selectedRow(portList_) < 0)
            throw VE(VE::PORT, QStringLiteral("H"));
    }
}

// Builds a new entry from the widgets and leaves ale_ unchanged. What it writes for each type is
// what setTypeList() looks for when an entry is loaded.
AccessListEntry AccessListDialog::getAccessListEntry() const
{
    const bool permit = selectedRow(permitDenyList_) == 0;
    std::optional<Address> sourceAddress;
    std::optional<Address> sourceMask;
    bool sourceHost = false;
    switch (selectedRow(sourceTypeList_)) {
    case TYPE_ANY:
        // The standard form stores "any" as neither address nor mask; the extended form stores the
        // ZERO and ALL pair.
        if (!isStandard_) {
            sourceAddress = ZERO;
            sourceMask = ALL;
        }
        break;
    case TYPE_HOST:
        // The host address is in the second field. The standard form leaves the mask empty, which
        // alone marks a host there.
        sourceAddress = parsed(sourceAddress2Fld_);
        if (!isStandard_) {
            sourceMask = ZERO;
            sourceHost = true;
        }
        break;
    case TYPE_SPECIFY:
        sourceAddress = parsed(sourceAddressFld_);
        sourceMask = parsed(sourceAddress2Fld_);
        break;
    default:
        break;
    }
    // A standard entry names no protocol, as the configuration commands make it:
    // an entry accepted unchanged stays equal to the master's.
    if (isStandard_)
        return AccessListEntry(permit, sourceAddress, sourceMask);

    static const char* const protocols[] = {"icmp", "ip", "tcp"};
    const int protocolRow = selectedRow(protocolList_);
    std::optional<QString> protocol;
    if (protocolRow >= 0 && protocolRow < 3)
        protocol = QString::fromLatin1(protocols[protocolRow]);
    std::optional<Address> destinationAddress;
    std::optional<Address> destinationMask;
    bool destinationHost = false;
    switch (selectedRow(destinationTypeList_)) {
    case TYPE_ANY:
        destinationAddress = ZERO;
        destinationMask = ALL;
        break;
    case TYPE_HOST:
        destinationAddress = parsed(destinationAddress2Fld_);
        destinationMask = ZERO;
        destinationHost = true;
        break;
    case TYPE_SPECIFY:
        destinationAddress = parsed(destinationAddressFld_);
        destinationMask = parsed(destinationAddress2Fld_);
        break;
    default:
        break;
    }
    AccessListEntry entry(permit, protocol, sourceAddress, sourceMask, destinationAddress, destinationMask);
    // The flags are needed besides the zero mask: without them setTypeList() would show a host as
    // "specify address" the next time.
    entry.setIsHost(sourceHost);
    entry.setIsDestinationHost(destinationHost);
    KV_LOG_INFO(logger, QStringLiteral("isExtendedAccessList"));
    const int op = selectedRow(operatorList_);
    // The same row number means a different operator for each protocol, so the protocol is tested
    // first; ip sets none.
    if (protocolRow == 0) {
        if (op == 0)
            entry.setEchoReply(true);
        else if (op == 1)
            entry.setUnreachable(true);
    } else if (protocolRow == 2) {
        KV_LOG_INFO(logger, QStringLiteral("isTCP idx=") + QString::number(op));
        if (op == 1) {
            entry.setEstablished(true);
        } else {
            // The order must match the rows of portList_. The list shows "www (HTTP,80)", but the
            // entry stores the keyword "www".
            static const char* const ports[] = {"ftp", "telnet", "www"};
            const int port = selectedRow(portList_);
            KV_LOG_INFO(logger, QStringLiteral("portList idx=") + QString::number(port));
            entry.setPort(port >= 0 && port < 3 ? std::optional<QString>(QString::fromLatin1(ports[port])) : std::nullopt);
        }
    }
    return entry;
}

// When a check fails the user sees the message and the dialog stays open with the input kept.
void AccessListDialog::ok()
{
    try {
        validateAccessList();
    } catch (const ValidateException& e) {
        KV_LOG_INFO(logger, QStringLiteral("Access-list entry check failed: ") + e.getCode());
        PXDialog::showMessageDialog(this, windowTitle(), PXDialog::MESSAGE_ERROR, e.getMessage());
        return;
    }
    KV_LOG_INFO(logger, QStringLiteral("isOk=true"));
    // Has to be set before closeDialog(), which derives the result code from it.
    isOk_ = true;
    closeDialog();
}

void AccessListDialog::cancel()
{
    closeDialog();
}

// OK and cancel both end here. done() makes a waiting exec() return the code chosen from isOk_.
void AccessListDialog::closeDialog()
{
    KV_LOG_INFO(logger, QStringLiteral("size=") + QString::number(width()) + QLatin1Char('x') + QString::number(height()));
    hide();
    done(isOk_ ? QDialog::Accepted : QDialog::Rejected);
}

void AccessListDialog::closeEvent(QCloseEvent* e)
{
    // The event is refused and the close box sent through cancel(), so the dialog still ends by
    // way of closeDialog().
    e->ignore();
    cancel();
}

}  // namespace kv
