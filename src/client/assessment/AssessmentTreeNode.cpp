/*
 * Builds one row of the template item tree: a panel with a tick box and a name label, and in
 * values mode the editors for the item's value. The constructor drives it all: getValueComponents
 * reads the value, chooses editors by data type and makes them through the build helpers, which
 * note a value they cannot show in broken_. Once the editors stand in the panel, that flag becomes
 * the row's error mark. Later edits arrive through the widgets' change signals, which call
 * setModified, so a helper fills its widget first and connects it afterwards.
 */
#include "client/assessment/AssessmentTreeNode.h"

#include "assessment/AssessmentCriteria.h"
#include "client/assessment/AccessListDialog.h"
#include "client/assessment/AssessmentEditorSupport.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/assessment/TemplateEditorSession.h"
#include "commands/show/ShowConfigCommand.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "util/Logging.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>

namespace kv {

namespace {

auto logger = logging::getLogger("AssessmentTreeNode");

using C = AssessmentCriteria;

// Counts half the width of an m for each column and adds 12 pixels: with an m of 10 pixels, 20
// columns give 10 * 20 / 2 + 12 = 112.
int columnsWidth(const QWidget* w, int columns)
{
    return w->fontMetrics().horizontalAdvance(QLatin1Char('m')) * columns / 2 + 12;
}

// Orders two values of one choice list: numbers by size, flags false first,
// addresses and texts by their text.
int compareValues(const AssessmentValue& a, const AssessmentValue& b)
{
    const auto na = AssessmentTreeNode::number(a);
    const auto nb = AssessmentTreeNode::number(b);
    // Both must be numbers, of either width; a number paired with anything else falls through to
    // the comparison by text.
    if (na && nb)
        return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    if (a.is<bool>() && b.is<bool>())
        return int(a.as<bool>()) - int(b.as<bool>());
    return QString::compare(a.toText(), b.toText());
}

// The three roles cover the different editors: line edits paint from Base, combo boxes from Button
// and labels from Window. Null is accepted because setBackground passes the whole set of editor
// members, of which a row fills only some.
void setEditorColor(QWidget* w, const QColor& color)
{
    if (!w)
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
}

}  // namespace

int AssessmentTreeNode::ComboItem::compareTo(const ComboItem& other) const
{
    return compareValues(value_, other.value_);
}

QColor AssessmentTreeNode::modifiedColor()
{
    return QColor(Qt::yellow);
}

QColor AssessmentTreeNode::errorColor()
{
    return QColor(255, 175, 175);
}

QString AssessmentTreeNode::partText(const AssessmentValue& value)
{
    if (value.isNone())
        return QStringLiteral("null");
    if (const auto* password = value.tryAs<Password>())
        return password->getValueIgnoreEncryption();
    return value.toText();
}

// A value that is neither a list nor an address array gives an empty vector, which
// getValueComponents then treats as parts that are absent.
std::vector<AssessmentValue> AssessmentTreeNode::elements(const AssessmentValue& value)
{
    if (const auto* list = value.tryAs<AssessmentValue::List>())
        return *list;
    std::vector<AssessmentValue> out;
    if (const auto* array = value.tryAs<AssessmentValue::AddressArray>()) {
        // An empty place is kept as a none value rather than skipped, so the later addresses keep
        // their positions.
        for (const auto& address : *array)
            out.push_back(address ? AssessmentValue(*address) : AssessmentValue());
    }
    return out;
}

// Widens 32-bit numbers to 64 bits so that callers handle one type. Any other kind of value gives
// nullopt, which buildSpinner takes as a value it cannot show.
std::optional<qint64> AssessmentTreeNode::number(const AssessmentValue& value)
{
    if (value.is<qint64>())
        return value.as<qint64>();
    if (value.is<qint32>())
        return value.as<qint32>();
    return std::nullopt;
}

// The item must not be null, as it is read at once. The session may be null; getMasterNetwork then
// gives null too.
AssessmentTreeNode::AssessmentTreeNode(TickListener listener, std::shared_ptr<AssessmentCriteriaItem> item,
                                       TemplateEditorSession* session, bool selectMode)
    : selectMode_(selectMode), item_(std::move(item)), session_(session)
{
    pnl_ = new QWidget;
    pnl_->setAttribute(Qt::WA_TranslucentBackground);
    auto* lines = new QVBoxLayout(pnl_);
    lines->setContentsMargins(0, 0, 0, 2);
    lines->setSpacing(1);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    lines->addLayout(layout);
    // Made in both modes, because setSelected uses it without a null test; in values mode it is
    // only hidden.
    selectCheckbox_ = new QCheckBox(pnl_);
    if (selectMode_) {
        selectCheckbox_->setChecked(item_->isAssessable());
        // Only the user's own clicks spread ticks; the tree's own changes do not.
        connect(selectCheckbox_, &QCheckBox::clicked, this, [this, listener](bool checked) {
            item_->setAssessable(checked);
            if (listener)
                listener(this, checked);
        });
        layout->addWidget(selectCheckbox_, 0, Qt::AlignBottom | Qt::AlignLeft);
    } else {
        selectCheckbox_->hide();
    }
    lbl_ = assessmenteditor::plainLabel(item_->getDisplayLabel(), pnl_);
    lbl_->setToolTip(assessmenteditor::plainToolTip(item_->getToolTip()));
    layout->addWidget(lbl_, 0, Qt::AlignBottom | Qt::AlignLeft);

    // Only leaf items with an index of zero or more get editors; group rows show just their label.
    if (!selectMode_ && !item_->hasChildren() && item_->getIdx() >= 0) {
        const std::vector<QWidget*> editors = getValueComponents(*item_, getMasterNetwork());
        // A row of three or more fields (a route, a NAT pool) would push its
        // boxes out of the tree's width: its fields go on a line of their own.
        QHBoxLayout* fields = layout;
        if (editors.size() >= 3) {
            fields = new QHBoxLayout;
            fields->setContentsMargins(0, 0, 0, 0);
            fields->setSpacing(1);
            lines->addLayout(fields);
        }
        // The helpers make the editors without a parent; adding them to a layout of the panel
        // hands them over to the panel.
        for (QWidget* editor : editors) {
            fields->addSpacing(5);
            fields->addWidget(editor, 0, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (fields != layout)
            fields->addStretch();
        if (item_->isRandomizeable()) {
            randomCheckbox_ = new QCheckBox(uiText(QStringLiteral("jqRandomLbl")));
            randomCheckbox_->setObjectName(QStringLiteral("random"));
            // The state is set before the signal is connected, so opening a row does not write
            // back into the item.
            randomCheckbox_->setChecked(item_->isRandom());
            connect(randomCheckbox_, &QCheckBox::toggled, this, [this](bool on) { item_->setRandom(on); });
        }
        if (item_->isRemoveable()) {
            removeCheckbox_ = new QCheckBox(uiText(QStringLiteral("jqRemoveLbl")));
            removeCheckbox_->setObjectName(QStringLiteral("remove"));
            removeCheckbox_->setChecked(item_->isRemove());
            // The handler below is not connected yet and would miss the initial tick, so a row
            // that opens with Remove ticked is disabled here.
            if (item_->isRemove())
                enableComponents(false);
            connect(removeCheckbox_, &QCheckBox::toggled, this, [this](bool on) {
                item_->setRemove(on);
                enableComponents(!on);
            });
        }
        if (randomCheckbox_ || removeCheckbox_) {
            auto* boxes = new QWidget;
            boxes->setAttribute(Qt::WA_TranslucentBackground);
            auto* boxLayout = new QHBoxLayout(boxes);
            boxLayout->setContentsMargins(5, 0, 0, 0);
            if (randomCheckbox_)
                boxLayout->addWidget(randomCheckbox_);
            if (removeCheckbox_)
                boxLayout->addWidget(removeCheckbox_);
            layout->addWidget(boxes);
        }
        // Needed although the helpers already called setModified: at that time the editor being
        // built was not yet stored in its member and could not be coloured. By now the members are
        // set, so this call colours the whole row.
        if (item_->hasValue())
            setModified(true);
        // Must come after setModified, which clears the error mark. A row that is both modified
        // and broken thus shows the error colour while isModified stays true.
        if (broken_)
            setError();
    }
    layout->addStretch();
}

AssessmentTreeNode::~AssessmentTreeNode()
{
    // Child nodes go first, while this node and its panel still exist.
    children_.clear();
    // The tree deletes the panels it shows; a panel never shown is ours.
    if (pnl_ && !pnl_->parentWidget())
        delete pnl_;
}

// Takes ownership; the child must not be null. The returned pointer stays good when children_
// grows, since the vector moves the owning pointers and not the nodes.
AssessmentTreeNode* AssessmentTreeNode::add(std::unique_ptr<AssessmentTreeNode> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

Network* AssessmentTreeNode::getMasterNetwork() const
{
    return session_ ? session_->getNetwork() : nullptr;
}

Network* AssessmentTreeNode::getGeneratedNetwork() const
{
    return session_ ? session_->getGeneratedNetwork() : nullptr;
}

bool AssessmentTreeNode::isSelected() const
{
    return item_->isAssessable();
}

// Setting the box from code emits no clicked signal, so neither the item nor the listener hears of
// it. The item is therefore written directly, and the listener stays silent, which keeps a
// spreading tick from starting another spread.
void AssessmentTreeNode::setSelected(bool selected)
{
    selectCheckbox_->setChecked(selected);
    item_->setAssessable(selected);
}

// Reaches the item through the box's toggled handler, so a box already in that state changes
// nothing. Rows without the box ignore the call.
void AssessmentTreeNode::setRandomSelected(bool selected)
{
    if (randomCheckbox_)
        randomCheckbox_->setChecked(selected);
}

// Works through the toggled handler as well, which also enables or disables the row's editors.
void AssessmentTreeNode::setRemoveSelected(bool selected)
{
    if (removeCheckbox_)
        removeCheckbox_->setChecked(selected);
}

// Splits the item's key at the delimiter and reads the third part as a number. A part of 1 gives
// true; 100, a text or a key with fewer than three parts gives false.
bool AssessmentTreeNode::isStandardAccessList() const
{
    const QStringList parts = item_->getKey().split(C::DELIM);
    bool ok = false;
    return parts.size() > 2 && parts.at(2).toLongLong(&ok) == 1 && ok;
}

void AssessmentTreeNode::setBackground(const QColor& color)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtFld_, txtFld2_, txtFld3_, txtFld4_, comboBox_,
                                                      booleanComboBox_, spinner_, spinner2_, label_})
        setEditorColor(w, color);
}

// Also clears the error mark, so the first edit in a row marked in error turns it to the modified
// colour. Passing false restores the plain colour.
void AssessmentTreeNode::setModified(bool modified)
{
    modified_ = modified;
    error_ = false;
    setBackground(modified ? modifiedColor() : applicationSecondaryColor());
}

// Leaves modified_ as it is. The first text field, where the row has one, takes the focus.
void AssessmentTreeNode::setError()
{
    error_ = true;
    setBackground(errorColor());
    if (txtFld_)
        txtFld_->setFocus();
}

// The Remove box is left out on purpose of undoing: it is what disables the row, and it has to
// stay usable so that the tick can be taken back.
void AssessmentTreeNode::enableComponents(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{randomCheckbox_, txtFld_, txtFld2_, txtFld3_, txtFld4_,
                                                      comboBox_, booleanComboBox_, spinner_, spinner2_, label_})
        if (w)
            w->setEnabled(enabled);
    if (editButton_)
        editButton_->setEnabled(enabled);
}

void AssessmentTreeNode::buildNetworkFields(const OspfNetwork* network, bool modified)
{
    if (!network)
        broken_ = true;
    txtFld_ = buildTextField(network ? network->getNetworkNumber().toString() : QStringLiteral("null"), IPA_SIZE,
                             modified);
    txtFld2_ = buildTextField(network ? network->getWildcardMask().toString() : QStringLiteral("null"), IPA_SIZE,
                              modified);
}

// The text is set before the connection, so the initial text does not count as an edit. The cursor
// goes to the start so that a text longer than the field shows its beginning.
QLineEdit* AssessmentTreeNode::buildTextField(const QString& text, int columns, bool modified)
{
    auto* field = new QLineEdit(text);
    field->setFixedWidth(columnsWidth(field, columns));
    field->setCursorPosition(0);
    connect(field, &QLineEdit::textChanged, this, [this] { setModified(true); });
    if (modified)
        setModified(true);
    return field;
}

// With limits 1 to 100 and a value of 250, the range becomes 1 to 250, the box shows 250 and
// broken_ is set. With no value the box shows the lower limit and broken_ is set too.
QDoubleSpinBox* AssessmentTreeNode::buildSpinner(const std::optional<qint64>& value, qint64 min, qint64 max,
                                                  bool modified)
{
    // A double spin box without decimals, because the upper bound of 4294967295 used below does
    // not fit the int of a plain QSpinBox.
    auto* spinner = new QDoubleSpinBox;
    spinner->setDecimals(0);
    spinner->setSingleStep(1);
    // Items made without limits (-1 to -1) take any whole number. A value
    // outside the item's limits is shown as it is, not clamped (saving would
    // then write the clamped number), and the row opens marked.
    const bool unlimited = min == -1 && max == -1;
    double low = unlimited ? -2147483648.0 : double(min);
    // Taking the larger of the two keeps the range valid when the limits are reversed: 10 and 5
    // give a range of 10 to 10, and the row is marked.
    double high = unlimited ? 4294967295.0 : double(std::max(min, max));
    if (!unlimited && min > max)
        broken_ = true;
    if (!value) {
        broken_ = true;
    } else if (!unlimited && (*value < min || *value > max)) {
        broken_ = true;
        low = std::min(low, double(*value));
        high = std::max(high, double(*value));
    }
    // The range has to be set before the value, since setValue clamps to the range in force.
    spinner->setRange(low, high);
    spinner->setValue(value ? double(*value) : low);
    connect(spinner, &QDoubleSpinBox::valueChanged, this, [this] { setModified(true); });
    if (modified)
        setModified(true);
    return spinner;
}

// Longest by character count, not by drawn width; the first of equals wins, and an empty list
// gives an empty text.
QString AssessmentTreeNode::getLongestValue(const QStringList& names)
{
    QString longest;
    for (const QString& name : names) {
        if (name.size() > longest.size())
            longest = name;
    }
    return longest;
}

QComboBox* AssessmentTreeNode::buildComboBox(const AssessmentValue& value, const QStringList& names,
                                             const std::vector<AssessmentValue>& values, bool modified)
{
    // comboItems_ runs parallel to the drop-down: entry i of one is entry i of the other, and
    // selectedComboItem depends on it. Sorting therefore happens before the names are added, and a
    // row can hold only one such drop-down.
    comboItems_.clear();
    for (qsizetype i = 0; i < names.size() && i < qsizetype(values.size()); ++i)
        comboItems_.emplace_back(names.at(i), values.at(size_t(i)));
    // Sorted by value, so entries standing for 9 and 10 appear in that order although their texts
    // would sort the other way. Entries of equal value keep the order they came in.
    std::stable_sort(comboItems_.begin(), comboItems_.end(),
                     [](const ComboItem& a, const ComboItem& b) { return a.compareTo(b) < 0; });
    auto* combo = new QComboBox;
    for (const ComboItem& entry : comboItems_)
        combo->addItem(entry.getName());
    int selected = -1;
    for (size_t i = 0; i < comboItems_.size(); ++i) {
        if (comboItems_[i].getValue() == value) {
            selected = int(i);
            break;
        }
    }
    // A value the list does not hold opens the row marked, showing no entry.
    if (selected < 0)
        broken_ = true;
    // Set even when it is -1, because a combo box selects its first entry by itself once entries
    // are added.
    combo->setCurrentIndex(selected);
    combo->setMinimumContentsLength(int(getLongestValue(names).size()) + 2);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { setModified(true); });
    if (modified)
        setModified(true);
    return combo;
}

// The names must come as false first, true second, since the index itself is the value. A missing
// value shows the false entry, and only broken_ tells it from a real false. These entries do not
// go into comboItems_.
QComboBox* AssessmentTreeNode::buildBooleanComboBox(const std::optional<bool>& value, const QStringList& names,
                                                    bool modified)
{
    auto* combo = new QComboBox;
    combo->addItems(names);
    if (!value || names.size() < 2)
        broken_ = true;
    combo->setCurrentIndex(value && *value ? 1 : 0);
    combo->setMinimumContentsLength(int(getLongestValue(names).size()) + 2);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { setModified(true); });
    if (modified)
        setModified(true);
    return combo;
}

// An item without possible values yields an empty drop-down, in which no value can be found, so
// the row opens marked.
QComboBox* AssessmentTreeNode::possibleValuesCombo(AssessmentCriteriaItem& item, const AssessmentValue& value,
                                                   bool modified)
{
    QStringList names;
    std::vector<AssessmentValue> values;
    if (item.getPossibleValues()) {
        for (auto it = item.getPossibleValues()->cbegin(); it != item.getPossibleValues()->cend(); ++it) {
            names << it.key();
            values.push_back(it.value());
        }
    }
    return buildComboBox(value, names, values, modified);
}

// Gives null both when the row has no value drop-down and when nothing is selected, as happens
// with a value outside the list.
const AssessmentTreeNode::ComboItem* AssessmentTreeNode::selectedComboItem() const
{
    if (!comboBox_)
        return nullptr;
    const int i = comboBox_->currentIndex();
    return i >= 0 && i < int(comboItems_.size()) ? &comboItems_[size_t(i)] : nullptr;
}

void AssessmentTreeNode::selectComboValue(const AssessmentValue& value)
{
    if (!comboBox_)
        return;
    // Falls back to the first entry, where buildComboBox would show none. If the index changes,
    // the connected signal marks the row modified.
    int selected = comboItems_.empty() ? -1 : 0;
    for (size_t i = 0; i < comboItems_.size(); ++i) {
        if (comboItems_[i].getValue() == value) {
            selected = int(i);
            break;
        }
    }
    comboBox_->setCurrentIndex(selected);
}

std::vector<QWidget*> AssessmentTreeNode::getValueComponents(AssessmentCriteriaItem& item, Network* network)
{
    // Done before the value is read and before hasValue is asked, so both see the item after the
    // reset.
    if (item.isRandom())
        item.resetValue(AssessmentValue());
    // Stays none if the read below throws; the editors are then still built, from a none value.
    AssessmentValue value;
    try {
        value = item.getValue(network);
    } catch (const std::exception&) {
        // An item whose setting cannot be read opens marked; the log names the key, not the value.
        KV_LOG_WARN(logger, QStringLiteral("Unable to read the value of ") + item.getKey());
        broken_ = true;
    }
    const bool modified = item.hasValue();
    const qint64 min = item.getMinValue();
    const qint64 max = item.getMaxValue();
    const auto parts = elements(value);
    // Gives one part of a composite value. For an address and mask value holding only one element,
    // part(1) sets broken_ and gives none, so the second field shows null.
    auto part = [&parts, this](size_t i) {
        if (i < parts.size())
            return parts[i];
        broken_ = true;
        return AssessmentValue();
    };
    // Catches a part that is present but empty, which part alone lets through.
    auto needPart = [this](const AssessmentValue& v) {
        if (v.isNone())
            broken_ = true;
        return partText(v);
    };
    std::vector<QWidget*> out;
    // Each editor is kept in its member for reading back later, while out only fixes the order of
    // display.
    switch (item.getDataType()) {
    case C::DATA_TYPE_NONE:
        break;
    case C::DATA_TYPE_STRING:
        // Uses partText directly, so an item with no value shows null here without being marked,
        // unlike the cases that go through needPart.
        txtFld_ = buildTextField(partText(value), TXT_SIZE, modified);
        out = {txtFld_};
        break;
    case C::DATA_TYPE_LIST:
        comboBox_ = possibleValuesCombo(item, value, modified);
        out = {comboBox_};
        break;
    case C::DATA_TYPE_DEFAULT_ROUTE: {
        const auto* route = value.tryAs<std::shared_ptr<IPRoute>>();
        // Two ways to have no route: the value is of another type, or it holds a null pointer.
        // Both mark the row. A route without a next hop is accepted and shows null in the third
        // field.
        const IPRoute* r = route ? route->get() : nullptr;
        if (!r)
            broken_ = true;
        txtFld_ = buildTextField(r ? r->getDestinationNetwork().toString() : QStringLiteral("null"), IPA_SIZE, modified);
        txtFld2_ = buildTextField(r ? r->getDestinationSubnet().toString() : QStringLiteral("null"), IPA_SIZE, modified);
        txtFld3_ = buildTextField(r && r->getNextHop() ? r->getNextHop()->toString() : QStringLiteral("null"), IPA_SIZE,
                                  modified);
        out = {txtFld_, txtFld2_, txtFld3_};
        break;
    }
    case C::DATA_TYPE_BOOLEAN: {
        QStringList names {uiText(QStringLiteral("acFalseTxt")), uiText(QStringLiteral("acTrueTxt"))};
        if (item.hasPossibleValues()) {
            // The item's own names replace the default ones by the flag they stand for: a name
            // mapped to true lands at index 1, the place buildBooleanComboBox expects. Entries
            // that are not flags are skipped.
            for (auto it = item.getPossibleValues()->cbegin(); it != item.getPossibleValues()->cend(); ++it) {
                if (it.value().is<bool>())
                    names[it.value().as<bool>() ? 1 : 0] = it.key();
            }
        }
        booleanComboBox_ = buildBooleanComboBox(value.is<bool>() ? std::optional<bool>(value.as<bool>()) : std::nullopt,
                                                names, modified);
        out = {booleanComboBox_};
        break;
    }
    case C::DATA_TYPE_PASSWORD: {
        if (!value.is<Password>())
            broken_ = true;
        // The stored text, encrypted or not, as the instructor set it.
        txtFld_ = buildTextField(partText(value), TXT_SIZE, modified);
        out = {txtFld_};
        break;
    }
    case C::DATA_TYPE_LONG_BOOL: {
        QStringList names;
        if (item.hasPossibleValues())
            names = item.getPossibleValues()->keys();
        else
            names = {uiText(QStringLiteral("acFalseTxt")), uiText(QStringLiteral("acTrueTxt"))};
        // The stored order differs from the shown one: the flag is part 0 and the number part 1,
        // but the spinner is displayed first.
        const AssessmentValue flag = part(0);
        spinner_ = buildSpinner(number(part(1)), min, max, modified);
        booleanComboBox_ = buildBooleanComboBox(flag.is<bool>() ? std::optional<bool>(flag.as<bool>()) : std::nullopt,
                                                names, modified);
        out = {spinner_, booleanComboBox_};
        break;
    }
    case C::DATA_TYPE_IP_MASK:
        txtFld_ = buildTextField(needPart(part(0)), IPA_SIZE, modified);
        txtFld2_ = buildTextField(needPart(part(1)), IPA_SIZE, modified);
        out = {txtFld_, txtFld2_};
        break;
    case C::DATA_TYPE_LONG_STRING:
        spinner_ = buildSpinner(number(part(0)), min, max, modified);
        txtFld_ = buildTextField(needPart(part(1)), TXT_SIZE, modified);
        out = {spinner_, txtFld_};
        break;
    case C::DATA_TYPE_LONG:
        spinner_ = buildSpinner(number(value), min, max, modified);
        out = {spinner_};
        break;
    case C::DATA_TYPE_ADDRESS:
        txtFld_ = buildTextField(needPart(value), IPA_SIZE, modified);
        out = {txtFld_};
        break;
    case C::DATA_TYPE_OSPF_NETWORK: {
        const auto* network = value.tryAs<OspfNetwork>();
        buildNetworkFields(network, modified);
        // The item's limits apply to the area number. Without a network the spinner rests at its
        // lower limit beside two null fields.
        spinner_ = buildSpinner(network ? std::optional<qint64>(network->getAreaNumber()) : std::nullopt, min, max,
                                modified);
        out = {txtFld_, txtFld2_, spinner_};
        break;
    }
    case C::DATA_TYPE_FRAME_RELAY_ROUTE: {
        const auto* route = value.tryAs<FrameRelayRoute>();
        if (!route)
            broken_ = true;
        // Both DLCI spinners share the item's single pair of limits.
        spinner_ = buildSpinner(route ? std::optional<qint64>(route->getIncomingDlci()) : std::nullopt, min, max,
                                modified);
        spinner2_ = buildSpinner(route ? std::optional<qint64>(route->getOutgoingDlci()) : std::nullopt, min, max,
                                 modified);
        // The item's possible values serve as the choices for the outgoing port; a port name not
        // among them opens with no entry selected.
        comboBox_ = possibleValuesCombo(
            item, route ? AssessmentValue(route->getOutgoingPortName()) : AssessmentValue(), modified);
        out = {spinner_, spinner2_, comboBox_};
        break;
    }
    case C::DATA_TYPE_LIST_LONG:
        comboBox_ = possibleValuesCombo(item, part(0), modified);
        spinner_ = buildSpinner(number(part(1)), min, max, modified);
        out = {comboBox_, spinner_};
        break;
    case C::DATA_TYPE_NAT_POOL:
        txtFld_ = buildTextField(needPart(part(0)), IPA_SIZE, modified);
        txtFld2_ = buildTextField(needPart(part(1)), IPA_SIZE, modified);
        txtFld3_ = buildTextField(needPart(part(2)), IPA_SIZE, modified);
        txtFld4_ = buildTextField(needPart(part(3)), IPA_SIZE, modified);
        out = {txtFld_, txtFld2_, txtFld3_, txtFld4_};
        break;
    case C::DATA_TYPE_ACL: {
        const auto* entry = value.tryAs<std::shared_ptr<AccessListEntry>>();
        // Shares the entry with the value instead of copying it. An edited entry is stored apart,
        // in dataObject_.
        builtEntry_ = entry ? *entry : nullptr;
        if (!builtEntry_)
            broken_ = true;
        label_ = assessmenteditor::plainLabel(
            builtEntry_ ? ShowConfigCommand::buildAccessListEntry(*builtEntry_, isStandardAccessList())
                        : QStringLiteral("null"));
        label_->setObjectName(QStringLiteral("entry"));
        // A label paints its background only with this set; without it the modified and error
        // colours would not show.
        label_->setAutoFillBackground(true);
        setEditorColor(label_, applicationSecondaryColor());
        editButton_ = assessmenteditor::imageButton(QStringLiteral("edit_small"), false, true);
        editButton_->setEnabled(builtEntry_ != nullptr);
        connect(editButton_, &QAbstractButton::clicked, this, [this] { editAccessListEntry(); });
        // No build helper runs for this type, so the mark is set here.
        if (modified)
            setModified(true);
        out = {label_, editButton_};
        break;
    }
    case C::DATA_TYPE_NET: {
        QString text = QStringLiteral("null");
        const AssessmentValue area = part(0);
        const AssessmentValue ids = part(1);
        const auto* areaArray = area.tryAs<AssessmentValue::AddressArray>();
        const auto* idArray = ids.tryAs<AssessmentValue::AddressArray>();
        // Both area places must be filled, while the two places of the second array may be empty
        // and are handed on as they are. If the shape is wrong or formatting throws, the field
        // shows null and the row is marked.
        if (areaArray && idArray && areaArray->size() >= 2 && idArray->size() >= 2 && (*areaArray)[0]
            && (*areaArray)[1]) {
            try {
                text = IsisProtocol::formatNET({*(*areaArray)[0], *(*areaArray)[1]}, {(*idArray)[0], (*idArray)[1]});
            } catch (const std::exception&) {
                broken_ = true;
            }
        } else {
            broken_ = true;
        }
        txtFld_ = buildTextField(text, TXT_SIZE, modified);
        out = {txtFld_};
        break;
    }
    case C::DATA_TYPE_BGP_NETWORK: {
        // Held as a pointer to the base class, so that buildNetworkFields serves both kinds of
        // statement. No spinner is built here.
        const OspfNetwork* network = value.tryAs<BgpNetwork>();
        buildNetworkFields(network, modified);
        out = {txtFld_, txtFld2_};
        break;
    }
    case C::DATA_TYPE_ADDRESS_LONG:
        txtFld_ = buildTextField(needPart(part(0)), IPA_SIZE, modified);
        spinner_ = buildSpinner(number(part(1)), min, max, modified);
        out = {txtFld_, spinner_};
        break;
    default: {
        // Shown for what it is, never read back.
        auto* na = new QLineEdit(QStringLiteral("NA"));
        // Not stored in a member, so the text field getter stays null for such a row, and
        // colouring or disabling the row passes this field by.
        na->setFixedWidth(columnsWidth(na, IPA_SIZE));
        out = {na};
        break;
    }
    }
    return out;
}

void AssessmentTreeNode::editAccessListEntry()
{
    // Needed besides the disabled button: unticking Remove enables the button again, even in a row
    // built without an entry.
    if (!builtEntry_)
        return;
    QWidget* owner = pnl_ ? pnl_->window() : nullptr;
    // A panel not yet placed in a window is its own window; the dialog then opens without an
    // owner.
    if (owner == pnl_)
        owner = nullptr;
    const bool standard = isStandardAccessList();
    AccessListDialog dialog(owner, standard, *builtEntry_);
    dialog.exec();
    // Leaving the dialog without confirming keeps the label, the stored entry and the marks as
    // they were.
    if (!dialog.isOk())
        return;
    dataObject_ = dialog.getAccessListEntry();
    label_->setText(ShowConfigCommand::buildAccessListEntry(*dataObject_, standard));
    pnl_->adjustSize();
    // The new text can change the panel's size, so the tree item gets a fresh size hint and the
    // tree lays its rows out again. A node not yet tied to a tree item skips this.
    if (treeItem_) {
        treeItem_->setSizeHint(0, pnl_->sizeHint());
        if (QTreeWidget* tree = treeItem_->treeWidget())
            tree->doItemsLayout();
    }
    // Changing a label's text emits no signal that would mark the row, so it is done by hand.
    setModified(true);
}

}  // namespace kv
