/*
 * Lets the user edit a host's name and addresses in a modal dialog, and builds the four-part
 * address fields it uses. Text that is typed, pasted, dropped or composed in a part passes through
 * one filter, which also turns a lone separator into a jump to the next part. The constructor
 * creates the widgets and then fills them from the host, an order that must stay. Saving reads all
 * the fields into local values first and writes addresses and name only when each one parsed; a
 * failed save leaves the dialog open.
 */
#include "client/topology/HostConfigUI.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "network/addr/IPConfig.h"
#include "network/addr/NumberFormatError.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/NodeInterface.h"
#include "util/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

QString text(const char* key) { return Resources::getInstance().get(QString::fromLatin1(key)); }

// A line edit sized for `columns` characters of its font, as a text field of that many columns.
void setColumns(QLineEdit* field, int columns)
{
    // Measured with the font the field has at this moment; a later font change does not adjust the
    // width. With an "m" 10 pixels wide and no margins, 4 columns give 4 * 10 + 8 = 48 pixels.
    const QFontMetrics metrics(field->font());
    const QMargins m = field->textMargins();
    field->setFixedWidth(columns * metrics.horizontalAdvance(QLatin1Char('m')) + m.left() + m.right() + 8);
}

// Returned without a parent: the caller must put it into a layout that belongs to a widget, which
// then owns it.
QWidget* transparentPanel()
{
    auto* panel = new QWidget;
    panel->setAutoFillBackground(false);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    return panel;
}

}  // namespace

// ---- octet parts ----

void HostConfigUI::IPDocument::insertString(int offset, const QString& inserted, int replaced)
{
    // Only a separator on its own moves the focus, and it leaves both text and selection
    // untouched. Longer text that contains one is not split over the parts but goes on to the
    // checks below. Without a next field the separator is swallowed.
    if (inserted == SEPARATOR) {
        if (nextField_)
            nextField_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Text that is empty or does not begin with a digit from 0 to 9 is dropped whole.
    if (inserted.isEmpty() || inserted.at(0) < QLatin1Char('0') || inserted.at(0) > QLatin1Char('9'))
        return;
    QString content = part_->text();
    // The offset is limited first, because the length that may be replaced depends on it. In
    // "192", offset 2 with 5 characters to replace becomes offset 2 with 1, so the replacement
    // stays inside the text.
    offset = qBound(0, offset, int(content.size()));
    replaced = qBound(0, replaced, int(content.size()) - offset);
    content.replace(offset, replaced, inserted);
    // Text that would become too long is refused, not cut. The change was made on a copy, so the
    // part keeps its content and selection.
    if (content.size() > CHAR_LIMIT)
        return;
    part_->setText(content);
    // setText() moves the cursor to the end, so it is put back behind the new text: "2" inserted
    // at the start of "1" gives "21" with the cursor at 1.
    part_->setCursorPosition(offset + int(inserted.size()));
}

HostConfigUI::IPPart::IPPart(QWidget* parent) : QLineEdit(parent), document_(this) { setColumns(this, 4); }

// Entry point for all user text. A selection is passed on as a range to replace, so it disappears
// only if the filter accepts the new text.
void HostConfigUI::IPPart::insertText(const QString& inserted)
{
    if (hasSelectedText())
        document_.insertString(selectionStart(), inserted, int(selectedText().size()));
    else
        document_.insertString(cursorPosition(), inserted);
}

// Shared by the keyboard shortcut and the context menu; a part that is read-only or disabled
// ignores both.
void HostConfigUI::IPPart::pasteText()
{
    if (!isReadOnly() && isEnabled())
        insertText(QApplication::clipboard()->text());
}

void HostConfigUI::IPPart::keyPressEvent(QKeyEvent* e)
{
    // Caught before the base class sees it, since QLineEdit's own paste would insert the clipboard
    // without the filter.
    if (e == QKeySequence::Paste) {
        pasteText();
        return;
    }
    // Printable text with Ctrl, Alt or Meta held is taken as a command and left to QLineEdit, as
    // are keys such as Backspace and the arrows, whose text is empty or not printable.
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(e->modifiers() & commands)) {
        insertText(typed);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void HostConfigUI::IPPart::inputMethodEvent(QInputMethodEvent* e)
{
    // Only committed text counts; a composition in progress is not shown.
    if (!e->commitString().isEmpty())
        insertText(e->commitString());
    e->accept();
}

void HostConfigUI::IPPart::dropEvent(QDropEvent* e)
{
    if (e->mimeData()->hasText()) {
        // insertText() works at the cursor, so that goes to the drop point first. Moving it also
        // clears a selection, so dropped text is added and does not replace what was selected.
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        insertText(e->mimeData()->text());
        e->acceptProposedAction();
    }
}

void HostConfigUI::IPPart::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection on desktops that have one.
    if (e->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        insertText(QApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void HostConfigUI::IPPart::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // The paste entry is recognised by the object name Qt gives it. Its built-in connection is
        // removed before the new one is made; otherwise the unfiltered paste would run as well.
        if (action->objectName() == QLatin1String("edit-paste")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { pasteText(); });
        }
    }
    // popup() returns at once, so the menu has to outlive this handler and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---- address fields ----

HostConfigUI::IPAddressField::IPAddressField(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            row->addWidget(new QLabel(SEPARATOR));
        parts_[i] = new IPPart;
        parts_[i]->setObjectName(QStringLiteral("part%1").arg(i + 1));
        row->addWidget(parts_[i]);
    }
    row->addStretch();
    // Runs after all four parts exist. The last part has no successor inside the field;
    // setNextField() can give it one outside.
    for (int i = 0; i < 3; ++i)
        parts_[i]->document().setNextField(parts_[i + 1]);
}

void HostConfigUI::IPAddressField::setAddress(const std::optional<Address>& address)
{
    // No address and an address of zeros look different: the first empties the parts, the second
    // shows "0" in each. getAddress() relies on this to tell them apart.
    const int octets[4] = {address ? address->getOct1() : 0, address ? address->getOct2() : 0,
                           address ? address->getOct3() : 0, address ? address->getOct4() : 0};
    for (int i = 0; i < 4; ++i)
        parts_[i]->setText(address ? QString::number(octets[i]) : QString());
}

// Four blank parts mean that no address is set, and parts holding only spaces count as blank. As
// soon as one part has content, all four are joined, gaps included, and given to Address; a
// NumberFormatError from it is left to the caller.
std::optional<Address> HostConfigUI::IPAddressField::getAddress() const
{
    QStringList texts;
    bool blank = true;
    for (const IPPart* part : parts_) {
        texts << part->text();
        blank = blank && part->text().trimmed().isEmpty();
    }
    if (blank)
        return std::nullopt;
    return Address(texts.join(SEPARATOR));
}

// Hides QWidget's function of the same name, which is not virtual: a call through a QWidget
// pointer would switch the container instead of the four parts.
void HostConfigUI::IPAddressField::setEnabled(bool enabled)
{
    for (IPPart* part : parts_)
        part->setEnabled(enabled);
}

void HostConfigUI::IPAddressField::requestFocus() { parts_[0]->setFocus(Qt::OtherFocusReason); }

void HostConfigUI::IPAddressField::setNextField(QWidget* next) { parts_[3]->document().setNextField(next); }

// ---- the dialog ----

HostConfigUI::HostConfigUI(QWidget* owner, EndHost& host) : QDialog(owner), host_(host)
{
    setModal(true);
    // Creates the widgets that populateFields() writes to, so it has to come first.
    buildFrame();
    populateFields();
}

// Blocks until the dialog closes. The result of exec() is not needed, because save() has already
// written accepted values to the host. The host must stay alive for the whole call.
void HostConfigUI::open(EndHost& host, QWidget* owner, std::optional<QPoint> topLeft)
{
    HostConfigUI dialog(owner, host);
    if (topLeft)
        dialog.move(*topLeft);
    else
        GUIHelper::center(&dialog);
    dialog.exec();
}

void HostConfigUI::buildFrame()
{
    setWindowTitle(text("confHostTitle") + QLatin1Char(' ') + host_.getId().value_or(QString()));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    paintSecondaryBackground(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* north = transparentPanel();
    auto* nameRow = new QHBoxLayout(north);
    nameRow->setContentsMargins(5, 5, 5, 5);
    nameRow->setSpacing(5);
    hostNameField_ = new QLineEdit;
    hostNameField_->setObjectName(QStringLiteral("hostName"));
    setColumns(hostNameField_, 20);
    nameRow->addStretch();
    nameRow->addWidget(new QLabel(text("hostname")));
    nameRow->addWidget(hostNameField_);
    nameRow->addStretch();
    layout->addWidget(north);
    layout->addWidget(buildOptionsPanel());
    layout->addWidget(buildButtonPanel());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content);
    // Not resizable: packed to its content.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Needs the radio buttons, so it follows buildOptionsPanel().
    const bool automatic = host_.isObtainIpAddressAuto();
    (automatic ? autoButton_ : manualButton_)->setChecked(true);
    // Called directly because the signal is connected only afterwards, so checking a button above
    // does not yet reach the fields.
    setAddressFieldsEnabled(!automatic);
    // Watching one button is enough: the two exclude each other, so choosing the manual one
    // switches this one off and enables the fields.
    connect(autoButton_, &QRadioButton::toggled, this, [this](bool on) { setAddressFieldsEnabled(!on); });
}

QWidget* HostConfigUI::buildOptionsPanel()
{
    QWidget* options = transparentPanel();
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(10, 10, 10, 10);
    autoButton_ = new QRadioButton(text("obtainIpAddress"));
    autoButton_->setObjectName(QStringLiteral("auto"));
    manualButton_ = new QRadioButton(text("useFollowingIpAddress"));
    manualButton_->setObjectName(QStringLiteral("manual"));
    auto* group = new QButtonGroup(options);
    group->addButton(autoButton_);
    group->addButton(manualButton_);
    column->addWidget(autoButton_);
    column->addWidget(manualButton_);

    QWidget* addresses = transparentPanel();
    auto* grid = new QGridLayout(addresses);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    hostField_ = new IPAddressField;
    subnetField_ = new IPAddressField;
    gatewayField_ = new IPAddressField;
    // Each key serves both as the label's text key and as the field's object name, so renaming one
    // changes both.
    const std::pair<const char*, IPAddressField*> rows[] = {
        {"ipAddress", hostField_}, {"subnet", subnetField_}, {"gateway", gatewayField_}};
    int r = 0;
    for (const auto& [key, field] : rows) {
        field->setObjectName(QLatin1String(key));
        grid->addWidget(new QLabel(text(key)), r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(field, r, 1);
        ++r;
    }
    column->addWidget(addresses);
    return options;
}

QWidget* HostConfigUI::buildButtonPanel()
{
    QWidget* panel = transparentPanel();
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(5);
    okButton_ = languageImageButton(QStringLiteral("ok"), panel);
    okButton_->setObjectName(QStringLiteral("button_ok"));
    cancelButton_ = languageImageButton(QStringLiteral("cancel"), panel);
    cancelButton_->setObjectName(QStringLiteral("button_cancel"));
    // OK does not close the dialog itself; save() does so on success, which keeps it open after a
    // bad entry. Cancel closes it without touching the host.
    connect(okButton_, &QAbstractButton::clicked, this, [this] { save(); });
    connect(cancelButton_, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addStretch();
    row->addWidget(okButton_);
    row->addWidget(cancelButton_);
    row->addStretch();
    return panel;
}

void HostConfigUI::setAddressFieldsEnabled(bool enabled)
{
    hostField_->setEnabled(enabled);
    subnetField_->setEnabled(enabled);
    gatewayField_->setEnabled(enabled);
}

// Also used by save() to reload the host's current values in automatic mode. Without an E00 port
// the three fields are emptied.
void HostConfigUI::populateAddressFields()
{
    const NodeInterface* port = host_.getE00Interface();
    const IPConfig* config = port ? &port->getIPConfig() : nullptr;
    hostField_->setAddress(config ? config->getIPAddress() : std::nullopt);
    subnetField_->setAddress(config ? config->getSubnetMask() : std::nullopt);
    gatewayField_->setAddress(config ? config->getDefaultGateway() : std::nullopt);
}

void HostConfigUI::populateFields()
{
    populateAddressFields();
    // A host without a stored name shows an empty field, which matches save(), where a blank name
    // removes the entry.
    hostNameField_->setText(host_.getRunningConfig()->getString(QString(Node::HOSTNAME)).value_or(QString()));
}

// Returns true only when the settings were written and the dialog was accepted. Without an E00
// port nothing is changed and no message appears.
bool HostConfigUI::save()
{
    NodeInterface* port = host_.getE00Interface();
    if (!port)
        return false;
    const bool automatic = autoButton_->isChecked();
    if (automatic) {
        // The address fields are disabled and may be stale (a DHCP answer can
        // come while the dialog is open): what is written back is what the
        // host holds now, after the switch when there is one. The typed host
        // name stays.
        if (!host_.isObtainIpAddressAuto())
            host_.setObtainIpAddressAuto(true);
        populateAddressFields();
    }
    std::optional<Address> address, mask, gateway;
    const std::pair<IPAddressField*, const char*> fields[] = {
        {hostField_, "confHost_badIp"}, {subnetField_, "confHost_badSubnet"}, {gatewayField_, "confHost_badGateway"}};
    // Runs parallel to the fields above: entry i of one belongs to entry i of the other, so a new
    // field needs a line in both.
    std::optional<Address>* values[] = {&address, &mask, &gateway};
    for (int i = 0; i < 3; ++i) {
        // Stops at the first field that fails. With a bad mask and a bad gateway, only the mask is
        // reported, and neither address nor name has been written yet.
        try {
            *values[i] = fields[i].first->getAddress();
        } catch (const NumberFormatError&) {
            PXDialog::showMessageDialog(this, text("errorTitle"), PXDialog::MESSAGE_ERROR, text(fields[i].second));
            return false;
        }
    }
    // Only once all three fields read does the host leave DHCP.
    if (!automatic && host_.isObtainIpAddressAuto())
        host_.setObtainIpAddressAuto(false);
    // Blank fields arrive here as empty optionals, so clearing a field and pressing OK passes on
    // "no address" and not zeros.
    IPConfig& config = port->getIPConfig();
    config.setIPAddress(address, mask);
    config.setDefaultGateway(gateway);
    Config& settings = *host_.getRunningConfig();
    // Trimming serves only the test for blank: " R1" is stored with its leading space, while a
    // name of spaces removes the entry.
    const QString name = hostNameField_->text();
    if (name.trimmed().isEmpty())
        settings.remove(QString(Node::HOSTNAME));
    else
        settings.put(QString(Node::HOSTNAME), name);
    // Announced last, so the event carries the host name too.
    host_.notifyNetworkChanged();
    // Ends the exec() call in open().
    accept();
    return true;
}

// The keypad's Enter carries a modifier of its own, which is masked out so that both Enter keys
// work. With Ctrl, Shift or another modifier the key is not taken as OK.
void HostConfigUI::keyPressEvent(QKeyEvent* e)
{
    // OK is the default button; as an image button the toolkit does not press it by itself.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        okButton_->click();
        // Returning here keeps QDialog from handling the same key with its own default button
        // logic.
        return;
    }
    // Other keys keep their usual meaning in a dialog, such as Escape, which rejects it.
    QDialog::keyPressEvent(e);
}

}  // namespace kv
