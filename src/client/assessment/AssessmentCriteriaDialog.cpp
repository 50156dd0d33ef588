#include "client/assessment/AssessmentCriteriaDialog.h"

#include "assessment/AssessmentValueException.h"
#include "client/assessment/AssessmentCriteriaTree.h"
#include "client/assessment/AssessmentEditorSupport.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/assessment/TemplateEditorSession.h"
#include "client/widgets/Workers.h"
#include "commands/show/ShowConfigCommand.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kv {

namespace {

auto logger = logging::getLogger("AssessmentCriteriaDialog");

using C = AssessmentCriteria;
using Value = AssessmentValue;
using Reason = AssessmentValueException::Reason;

AssessmentCriteriaDialog::TestNetworkSaver& testNetworkSaver()
{
    static AssessmentCriteriaDialog::TestNetworkSaver saver;
    return saver;
}

QString text(const QString& key)
{
    return Resources::getInstance().get(key);
}

QLabel* htmlLabel(const QString& body, bool bold = false)
{
    auto* label = new QLabel(QStringLiteral("<html>") + (bold ? QStringLiteral("<strong>") : QString()) + body
                             + (bold ? QStringLiteral("</strong>") : QString()) + QStringLiteral("</html>"));
    label->setTextFormat(Qt::RichText);
    label->setFont(applicationFont());
    return label;
}

QLabel* caption(const QString& key)
{
    auto* label = assessmenteditor::plainLabel(text(key) + QLatin1Char(':'));
    QFont font = applicationFont();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

bool isAddress(const QLineEdit* field)
{
    return field && assessmenteditor::isDottedQuad(field->text());
}

Address address(const QLineEdit* field)
{
    return Address(field->text());
}

qint64 spinValue(const QDoubleSpinBox* spinner)
{
    return spinner ? qint64(spinner->value()) : 0;
}

bool blank(const QLineEdit* field)
{
    return !field || field->text().trimmed().isEmpty();
}

// The network entity title check: five or more dot-separated fields, the
// first and fifth decimal, the middle three an address after "0000.".
bool isNet(const QString& net)
{
    const QStringList fields = net.split(QLatin1Char('.'));
    if (fields.size() < 5)
        return false;
    for (int i : {0, 4}) {
        if (fields[i].isEmpty())
            return false;
        for (QChar c : fields[i])
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return assessmenteditor::isDottedQuad(QStringLiteral("0000.") + fields[1] + QLatin1Char('.') + fields[2]
                                          + QLatin1Char('.') + fields[3]);
}

// A password of the item: its key's second part says encrypted, the third the level.
Password passwordOf(const AssessmentCriteriaItem& item, const QString& secret)
{
    const QStringList parts = item.getKey().split(C::DELIM);
    const bool encrypted = parts.size() > 1 && parts[1] == QLatin1String("true");
    std::optional<QString> level;
    if (parts.size() > 2)
        level = parts[2];
    return Password(secret, level, encrypted);
}

[[noreturn]] void refuse(AssessmentTreeNode& node, Reason reason)
{
    node.setError();
    const AssessmentCriteriaItem& item = *node.getAssessmentCriteriaItem();
    throw AssessmentValueException(reason, item.getKey(), item.getDisplayLabel());
}

void needAddresses(AssessmentTreeNode& node, std::initializer_list<const QLineEdit*> fields)
{
    for (const QLineEdit* field : fields)
        if (!isAddress(field))
            refuse(node, Reason::INVALID);
}

bool writesNothing(int dataType)
{
    switch (dataType) {
    case C::DATA_TYPE_STRING:
    case C::DATA_TYPE_LIST:
    case C::DATA_TYPE_DEFAULT_ROUTE:
    case C::DATA_TYPE_BOOLEAN:
    case C::DATA_TYPE_PASSWORD:
    case C::DATA_TYPE_LONG_BOOL:
    case C::DATA_TYPE_IP_MASK:
    case C::DATA_TYPE_LONG_STRING:
    case C::DATA_TYPE_LONG:
    case C::DATA_TYPE_ADDRESS:
    case C::DATA_TYPE_OSPF_NETWORK:
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
    case C::DATA_TYPE_LIST_LONG:
    case C::DATA_TYPE_NAT_POOL:
    case C::DATA_TYPE_ACL:
    case C::DATA_TYPE_NET:
    case C::DATA_TYPE_BGP_NETWORK:
    case C::DATA_TYPE_ADDRESS_LONG:
        return false;
    default:
        return true;
    }
}

Value choiceValue(const AssessmentTreeNode& node)
{
    const AssessmentTreeNode::ComboItem* entry = node.selectedComboItem();
    return entry ? entry->getValue() : Value();
}

bool flagValue(const AssessmentTreeNode& node)
{
    return node.getBooleanComboBox() && node.getBooleanComboBox()->currentIndex() == 1;
}

// The value the editors hold, checked; a failed check marks the row and throws.
Value editorValue(AssessmentTreeNode& node)
{
    AssessmentCriteriaItem& item = *node.getAssessmentCriteriaItem();
    QLineEdit* f1 = node.getTextField();
    QLineEdit* f2 = node.getTextField2();
    QLineEdit* f3 = node.getTextField3();
    QLineEdit* f4 = node.getTextField4();
    switch (item.getDataType()) {
    case C::DATA_TYPE_STRING:
        if (blank(f1))
            refuse(node, Reason::EMPTY);
        return f1->text();
    case C::DATA_TYPE_LIST: {
        const Value v = choiceValue(node);
        if (v.isNone())
            refuse(node, Reason::INVALID);
        return v;
    }
    case C::DATA_TYPE_DEFAULT_ROUTE:
        needAddresses(node, {f1, f2, f3});
        return Value(std::make_shared<IPRoute>(address(f1), address(f2), address(f3)));
    case C::DATA_TYPE_BOOLEAN:
        return flagValue(node);
    case C::DATA_TYPE_PASSWORD:
        if (blank(f1))
            refuse(node, Reason::EMPTY);
        return passwordOf(item, f1->text());
    case C::DATA_TYPE_LONG_BOOL:
        return Value(Value::List{flagValue(node), spinValue(node.getSpinner())});
    case C::DATA_TYPE_IP_MASK:
        needAddresses(node, {f1, f2});
        return Value(Value::List{address(f1), address(f2)});
    case C::DATA_TYPE_LONG_STRING:
        if (blank(f1))
            refuse(node, Reason::EMPTY);
        return Value(Value::List{spinValue(node.getSpinner()), f1->text()});
    case C::DATA_TYPE_LONG:
        return spinValue(node.getSpinner());
    case C::DATA_TYPE_ADDRESS:
        needAddresses(node, {f1});
        return address(f1);
    case C::DATA_TYPE_OSPF_NETWORK:
        needAddresses(node, {f1, f2});
        return OspfNetwork{address(f1), address(f2), spinValue(node.getSpinner())};
    case C::DATA_TYPE_FRAME_RELAY_ROUTE: {
        const Value port = choiceValue(node);
        if (port.isNone())
            refuse(node, Reason::INVALID);
        return FrameRelayRoute(int(spinValue(node.getSpinner())), int(spinValue(node.getSpinner2())), port.toText());
    }
    case C::DATA_TYPE_LIST_LONG: {
        const Value choice = choiceValue(node);
        if (choice.isNone())
            refuse(node, Reason::INVALID);
        return Value(Value::List{choice, spinValue(node.getSpinner())});
    }
    case C::DATA_TYPE_NAT_POOL:
        needAddresses(node, {f2, f3, f4});
        if (blank(f1))
            refuse(node, Reason::INVALID);
        return Value(Value::List{f1->text(), address(f2), address(f3), address(f4)});
    case C::DATA_TYPE_ACL:
        if (node.getDataObject())
            return Value(std::make_shared<AccessListEntry>(*node.getDataObject()));
        if (item.getValue().isNone())
            refuse(node, Reason::INVALID);
        return item.getValue();
    case C::DATA_TYPE_NET: {
        if (!f1 || !isNet(f1->text()))
            refuse(node, Reason::INVALID);
        try {
            const auto area = IsisProtocol::getNetAreaService(f1->text());
            const auto ids = IsisProtocol::getNetSystemIds(f1->text());
            return Value(Value::List{Value::AddressArray{area[0], area[1]}, Value::AddressArray{ids[0], ids[1]}});
        } catch (const std::exception&) {
            refuse(node, Reason::INVALID);
        }
    }
    case C::DATA_TYPE_BGP_NETWORK:
        needAddresses(node, {f1, f2});
        return BgpNetwork(address(f1), address(f2));
    case C::DATA_TYPE_ADDRESS_LONG:
        needAddresses(node, {f1});
        return Value(Value::List{address(f1), spinValue(node.getSpinner())});
    default:
        return Value();
    }
}

// The value a random change starts from: the editors' own where they make one.
Value randomPattern(AssessmentTreeNode& node)
{
    AssessmentCriteriaItem& item = *node.getAssessmentCriteriaItem();
    QLineEdit* f1 = node.getTextField();
    QLineEdit* f2 = node.getTextField2();
    QLineEdit* f3 = node.getTextField3();
    QLineEdit* f4 = node.getTextField4();
    const auto both = [&](const char* a, const char* b) {
        return std::make_pair(isAddress(f1) && isAddress(f2) ? address(f1) : Address(QString::fromLatin1(a)),
                              isAddress(f1) && isAddress(f2) ? address(f2) : Address(QString::fromLatin1(b)));
    };
    switch (item.getDataType()) {
    case C::DATA_TYPE_STRING:
        return f1 ? Value(f1->text()) : Value();
    case C::DATA_TYPE_LIST:
        return choiceValue(node);
    case C::DATA_TYPE_BOOLEAN:
        return flagValue(node);
    case C::DATA_TYPE_PASSWORD:
        return passwordOf(item, f1 ? f1->text() : QString());
    case C::DATA_TYPE_LONG_BOOL:
        return Value(Value::List{flagValue(node), spinValue(node.getSpinner())});
    case C::DATA_TYPE_LONG_STRING:
        return Value(Value::List{spinValue(node.getSpinner()), f1 ? f1->text() : QString()});
    case C::DATA_TYPE_LONG:
        return spinValue(node.getSpinner());
    case C::DATA_TYPE_OSPF_NETWORK: {
        const auto [network, wildcard] = both("1.1.1.1", "0.0.0.0");
        return OspfNetwork{network, wildcard, spinValue(node.getSpinner())};
    }
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
        return FrameRelayRoute(int(spinValue(node.getSpinner())), int(spinValue(node.getSpinner2())),
                               choiceValue(node).toText());
    case C::DATA_TYPE_LIST_LONG:
        return Value(Value::List{choiceValue(node), spinValue(node.getSpinner())});
    case C::DATA_TYPE_NAT_POOL: {
        const bool typed = isAddress(f2) && isAddress(f3) && isAddress(f4);
        return Value(Value::List{f1 ? f1->text() : QString(), typed ? address(f2) : Address(1, 1, 1, 1),
                                 typed ? address(f3) : Address(1, 1, 1, 10), typed ? address(f4) : Address(0, 0, 0, 0)});
    }
    case C::DATA_TYPE_BGP_NETWORK: {
        const auto [network, mask] = both("1.1.1.1", "0.0.0.0");
        return BgpNetwork(network, mask);
    }
    default:
        return Value();
    }
}

void setField(QLineEdit* field, const QString& value)
{
    if (field)
        field->setText(value);
}

void setSpinner(QDoubleSpinBox* spinner, const std::optional<qint64>& value)
{
    if (spinner && value)
        spinner->setValue(double(*value));
}

void setFlag(QComboBox* combo, const Value& value)
{
    if (combo && value.is<bool>())
        combo->setCurrentIndex(value.as<bool>() ? 1 : 0);
}

// Puts the master's value back into the row's editors.
void fillEditors(AssessmentTreeNode& node, const Value& value)
{
    using N = AssessmentTreeNode;
    const auto parts = N::elements(value);
    const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : Value(); };
    switch (node.getAssessmentCriteriaItem()->getDataType()) {
    case C::DATA_TYPE_STRING:
    case C::DATA_TYPE_PASSWORD:
    case C::DATA_TYPE_ADDRESS:
        setField(node.getTextField(), N::partText(value));
        break;
    case C::DATA_TYPE_LIST:
        node.selectComboValue(value);
        break;
    case C::DATA_TYPE_DEFAULT_ROUTE:
        if (const auto* route = value.tryAs<std::shared_ptr<IPRoute>>(); route && *route) {
            setField(node.getTextField(), (*route)->getDestinationNetwork().toString());
            setField(node.getTextField2(), (*route)->getDestinationSubnet().toString());
            setField(node.getTextField3(),
                     (*route)->getNextHop() ? (*route)->getNextHop()->toString() : QStringLiteral("null"));
        }
        break;
    case C::DATA_TYPE_BOOLEAN:
        setFlag(node.getBooleanComboBox(), value);
        break;
    case C::DATA_TYPE_LONG_BOOL:
        setFlag(node.getBooleanComboBox(), part(0));
        setSpinner(node.getSpinner(), N::number(part(1)));
        break;
    case C::DATA_TYPE_IP_MASK:
        setField(node.getTextField(), N::partText(part(0)));
        setField(node.getTextField2(), N::partText(part(1)));
        break;
    case C::DATA_TYPE_LONG_STRING:
        setSpinner(node.getSpinner(), N::number(part(0)));
        setField(node.getTextField(), N::partText(part(1)));
        break;
    case C::DATA_TYPE_LONG:
        setSpinner(node.getSpinner(), N::number(value));
        break;
    case C::DATA_TYPE_OSPF_NETWORK:
        if (const auto* network = value.tryAs<OspfNetwork>()) {
            setField(node.getTextField(), network->getNetworkNumber().toString());
            setField(node.getTextField2(), network->getWildcardMask().toString());
            setSpinner(node.getSpinner(), network->getAreaNumber());
        }
        break;
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
        if (const auto* route = value.tryAs<FrameRelayRoute>()) {
            setSpinner(node.getSpinner(), route->getIncomingDlci());
            setSpinner(node.getSpinner2(), route->getOutgoingDlci());
            node.selectComboValue(Value(route->getOutgoingPortName()));
        }
        break;
    case C::DATA_TYPE_LIST_LONG:
        node.selectComboValue(part(0));
        setSpinner(node.getSpinner(), N::number(part(1)));
        break;
    case C::DATA_TYPE_NAT_POOL:
        setField(node.getTextField(), N::partText(part(0)));
        setField(node.getTextField2(), N::partText(part(1)));
        setField(node.getTextField3(), N::partText(part(2)));
        setField(node.getTextField4(), N::partText(part(3)));
        break;
    case C::DATA_TYPE_ACL:
        if (const auto* entry = value.tryAs<std::shared_ptr<AccessListEntry>>(); entry && *entry && node.getLabel()) {
            node.getLabel()->setText(ShowConfigCommand::buildAccessListEntry(**entry, node.isStandardAccessList()));
            node.setDataObject(std::nullopt);
        }
        break;
    case C::DATA_TYPE_NET: {
        // Held by name: a pointer into a temporary part would dangle.
        const Value areaPart = part(0);
        const Value idsPart = part(1);
        const auto* area = areaPart.tryAs<Value::AddressArray>();
        const auto* ids = idsPart.tryAs<Value::AddressArray>();
        if (area && ids && area->size() >= 2 && ids->size() >= 2 && (*area)[0] && (*area)[1]) {
            try {
                setField(node.getTextField(),
                         IsisProtocol::formatNET({*(*area)[0], *(*area)[1]}, {(*ids)[0], (*ids)[1]}));
            } catch (const std::exception&) {
            }
        }
        break;
    }
    case C::DATA_TYPE_BGP_NETWORK:
        if (const auto* network = value.tryAs<BgpNetwork>()) {
            setField(node.getTextField(), network->getNetworkNumber().toString());
            setField(node.getTextField2(), network->getWildcardMask().toString());
        }
        break;
    case C::DATA_TYPE_ADDRESS_LONG:
        setField(node.getTextField(), N::partText(part(0)));
        setSpinner(node.getSpinner(), N::number(part(1)));
        break;
    default:
        break;
    }
}

}  // namespace

// Copies the master network on its own thread; the dialog hears of it on the UI thread.
class AssessmentCriteriaDialog::CopyWorker : public BackgroundWorker {
public:
    CopyWorker(AssessmentCriteriaDialog* dialog, std::function<std::shared_ptr<Network>()> job)
        : dialog_(dialog), session_(dialog->session_), job_(std::move(job))
    {
    }
    // The job runs on the worker: it must end before the job goes.
    ~CopyWorker() override { get(); }

protected:
    std::any construct() override { return job_ ? job_() : std::shared_ptr<Network>(); }
    void finished() override
    {
        auto copy = std::any_cast<std::shared_ptr<Network>>(getValue());
        Network* generated = session_->finishGeneratedCopy(std::move(copy));
        if (dialog_)
            dialog_->copyFinished(generated, false);
    }
    void failed(const QString&) override
    {
        if (dialog_)
            dialog_->copyFinished(nullptr, true);
    }

private:
    QPointer<AssessmentCriteriaDialog> dialog_;
    TemplateEditorSession* session_;
    std::function<std::shared_ptr<Network>()> job_;
};

AssessmentCriteriaDialog::AssessmentCriteriaDialog(QWidget* owner, TemplateEditorSession* session,
                                                   const QString& name, bool selectMode)
    : QDialog(owner), session_(session), name_(name), selectMode_(selectMode)
{
    setModal(true);
    setWindowTitle(text(QStringLiteral("criteriaDialogTitle")));
    criteria_ = session_ ? session_->getCriteria(name_) : nullptr;
    if (!criteria_)
        throw std::invalid_argument("AssessmentCriteriaDialog: the session holds no such template");
    layOut();
    if (isValueMode()) {
        setWindowTitle(text(QStringLiteral("editValuesDialogTitle")));
        // Only the copy runs on the worker; the session takes it back on this thread.
        copier_ = std::make_unique<CopyWorker>(this, session_->startGeneratedCopy());
        copier_->start();
        if (Resources::getInstance().getBoolean(EXPAND_VALUES))
            tree_->expandNode(tree_->getRoot(), true);
    } else if (criteria_->getName().isNull() || criteria_->getName().isEmpty()) {
        tree_->deselect(tree_->getRoot());
    }
    adjustSize();
    GUIHelper::center(this);
    resize(width() + 35, height());
    setFixedSize(size());
}

AssessmentCriteriaDialog::~AssessmentCriteriaDialog()
{
    // Waits for a copy still running; its result is the session's.
    copier_.reset();
}

int AssessmentCriteriaDialog::showSelectDialog(QWidget* owner, TemplateEditorSession* session, const QString& name)
{
    AssessmentCriteriaDialog dialog(owner, session, name, true);
    return dialog.exec();
}

int AssessmentCriteriaDialog::showValueDialog(QWidget* owner, TemplateEditorSession* session, const QString& name)
{
    AssessmentCriteriaDialog dialog(owner, session, name, false);
    return dialog.exec();
}

AssessmentValue AssessmentCriteriaDialog::valueFromEditors(AssessmentTreeNode& node)
{
    return editorValue(node);
}

bool AssessmentCriteriaDialog::isNetworkEntityTitle(const QString& text)
{
    return isNet(text);
}

void AssessmentCriteriaDialog::setTestNetworkSaver(TestNetworkSaver saver)
{
    testNetworkSaver() = std::move(saver);
}

int AssessmentCriteriaDialog::clampedCount(int stored, const char* what) const
{
    const int max = std::max(0, Resources::getInstance().getInt(RANDOM_CHANGE_NUMBER));
    const int shown = std::clamp(stored, 0, max);
    if (shown != stored)
        KV_LOG_WARN(logger, QStringLiteral("The template's stored count of ") + QLatin1String(what)
                                + QStringLiteral(" (") + QString::number(stored) + QStringLiteral(") lies outside 0 to ")
                                + QString::number(max) + QStringLiteral("; shown as ") + QString::number(shown));
    return shown;
}

void AssessmentCriteriaDialog::layOut()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    setPalette(palette);
    setAutoFillBackground(true);
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(buildTopPanel());
    tree_ = new AssessmentCriteriaTree(criteria_, session_, selectMode_);
    tree_->setMinimumSize(400, selectMode_ ? 300 : 287);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content->addWidget(tree_, 1);
    if (isValueMode()) {
        expandBox_ = new QCheckBox(text(QStringLiteral("jqExpandValues")));
        expandBox_->setObjectName(QStringLiteral("expandValues"));
        expandBox_->setChecked(Resources::getInstance().getBoolean(EXPAND_VALUES));
        connect(expandBox_, &QCheckBox::toggled, this, [this](bool on) { setExpandValues(on); });
        content->addWidget(expandBox_);
    }
    content->addWidget(buildButtons());
}

QWidget* AssessmentCriteriaDialog::buildTopPanel()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(caption(QStringLiteral("criteriaName")), 0, 0);
    const QString name = criteria_->getName();
    if (!name.isNull() && !name.isEmpty()) {
        // The name as typed, never read as markup.
        nameLbl_ = assessmenteditor::plainLabel(name);
        nameLbl_->setObjectName(QStringLiteral("name"));
        nameLbl_->setFont(applicationFont());
        grid->addWidget(nameLbl_, 0, 1);
    } else {
        nameFld_ = new QLineEdit;
        nameFld_->setObjectName(QStringLiteral("name"));
        nameFld_->setFont(applicationFont());
        nameFld_->setFixedWidth(nameFld_->fontMetrics().averageCharWidth() * 20 + 10);
        grid->addWidget(nameFld_, 0, 1);
    }
    grid->addWidget(caption(QStringLiteral("criteriaDesc")), 0, 2);
    descFld_ = new QPlainTextEdit(criteria_->getDescription());
    descFld_->setObjectName(QStringLiteral("description"));
    descFld_->setFont(applicationFont());
    descFld_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    descFld_->setWordWrapMode(QTextOption::WordWrap);
    descFld_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    descFld_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    descFld_->setReadOnly(isValueMode());
    descFld_->setFixedSize(descFld_->fontMetrics().averageCharWidth() * 30 + 16, descFld_->fontMetrics().lineSpacing() * 2 + 12);
    grid->addWidget(descFld_, 0, 3);
    grid->setColumnStretch(4, 1);
    auto* explanation = htmlLabel(text(isSelectMode() ? QStringLiteral("jqSelectExplanationTxt")
                                                      : QStringLiteral("jqEditValuesExplanationTxt")));
    grid->addWidget(explanation, 1, 0, 1, 5);
    if (isValueMode())
        grid->addWidget(buildYouCanPanel(), 2, 0, 1, 5);
    return panel;
}

QWidget* AssessmentCriteriaDialog::buildYouCanPanel()
{
    auto* panel = new QGroupBox(text(QStringLiteral("jqYouCanPnlTitle")));
    auto* grid = new QGridLayout(panel);
    const char* rows[][2] = {{"jqYouCanPnlChgTitle", "jqYouCanPnlChgDesc"},
                             {"jqYouCanPnlRndmTitle", "jqYouCanPnlRndmDesc"},
                             {"jqYouCanPnlRmvTitle", "jqYouCanPnlRmvDesc"},
                             {"jqYouCanPnlAutoRndmTitle", "jqYouCanPnlAutoRndmDesc"},
                             {"jqYouCanPnlAutoRmvTitle", "jqYouCanPnlAutoRmvDesc"}};
    const int max = std::max(0, Resources::getInstance().getInt(RANDOM_CHANGE_NUMBER));
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(htmlLabel(text(QLatin1String(rows[r][0])), true), r, 0);
        grid->addWidget(htmlLabel(text(QLatin1String(rows[r][1]))), r, 1);
    }
    randomSpinner_ = new QSpinBox;
    randomSpinner_->setObjectName(QStringLiteral("randomChanges"));
    randomSpinner_->setRange(0, max);
    randomSpinner_->setValue(clampedCount(criteria_->getNoOfRandomChanges(), "random changes"));
    removeSpinner_ = new QSpinBox;
    removeSpinner_->setObjectName(QStringLiteral("removeChanges"));
    removeSpinner_->setRange(0, max);
    removeSpinner_->setValue(clampedCount(criteria_->getNoOfRemoveChanges(), "removals"));
    grid->addWidget(randomSpinner_, 3, 2);
    grid->addWidget(removeSpinner_, 4, 2);
    grid->setColumnStretch(1, 1);
    return panel;
}

QWidget* AssessmentCriteriaDialog::buildButtons()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(5);
    layout->addStretch();
    const bool isDefault = criteria_->getName() == TemplateEditorSession::defaultCriteriaName();
    auto add = [&](const QString& name, bool enabled, std::function<void()> action, bool disabledImage = true) {
        auto* button = assessmenteditor::imageButton(name, true, disabledImage);
        button->setEnabled(enabled);
        connect(button, &QAbstractButton::clicked, this, [action] { action(); });
        layout->addWidget(button);
        buttons_.push_back(button);
    };
    if (isSelectMode()) {
        add(QStringLiteral("save"), !isDefault, [this] { save(); });
    } else {
        // Both write into the copy of the master network: not before it is there.
        add(QStringLiteral("savevalues"), false, [this] { save(); });
        add(QStringLiteral("createtest"), false, [this] { createTest(); });
        add(QStringLiteral("resetvalues"), true, [this] { resetValues(); });
    }
    add(QStringLiteral("cancel"), true, [this] { cancel(); }, false);
    layout->addStretch();
    return row;
}

QAbstractButton* AssessmentCriteriaDialog::button(const QString& imageName) const
{
    for (QAbstractButton* b : buttons_)
        if (b->objectName() == QStringLiteral("button_") + imageName)
            return b;
    return nullptr;
}

void AssessmentCriteriaDialog::copyFinished(Network* copy, bool failed)
{
    if (!copy || failed) {
        KV_LOG_ERROR(logger, QStringLiteral("The copy of the master network for the values dialog failed"));
        showError(text(QStringLiteral("aveUnexpected")));
        return;
    }
    copyReady_ = true;
    const bool isDefault = criteria_->getName() == TemplateEditorSession::defaultCriteriaName();
    if (QAbstractButton* b = button(QStringLiteral("savevalues")))
        b->setEnabled(!isDefault);
    if (QAbstractButton* b = button(QStringLiteral("createtest")))
        b->setEnabled(true);
}

void AssessmentCriteriaDialog::showError(const QString& message)
{
    PXDialog::showMessageDialog(this, windowTitle(), PXDialog::MESSAGE_ERROR, message);
}

void AssessmentCriteriaDialog::closeEvent(QCloseEvent* e)
{
    e->accept();
    cancel();
}

void AssessmentCriteriaDialog::cancel()
{
    reject();
}

bool AssessmentCriteriaDialog::validateName()
{
    const QString name = (nameFld_ ? nameFld_->text() : nameLbl_ ? nameLbl_->text() : QString()).trimmed();
    if (name.isEmpty()) {
        showError(text(QStringLiteral("invalidCriteriaName")));
        return false;
    }
    if (session_->containsCriteria(name) || name == TemplateEditorSession::defaultCriteriaName()) {
        if (!isEdit()) {
            showError(Resources::getInstance().getFormattedString(QStringLiteral("invalidCriteriaNameExists"),
                                                                  QVariant(name)));
            return false;
        }
        if (name != name_) {
            if (auto old = session_->getCriteria(name_))
                session_->removeCriteria(old);
        }
    }
    if (!tree_->isAssessableItemSelected()) {
        showError(text(QStringLiteral("noAssessableItemsSelected")));
        return false;
    }
    return true;
}

bool AssessmentCriteriaDialog::validateFields()
{
    if (isSelectMode())
        return validateName();
    try {
        setValueForModifiedNodes(tree_->getRoot());
        return true;
    } catch (const AssessmentValueException& e) {
        // The reason and the item's key only: the message may quote the value.
        KV_LOG_ERROR(logger, QStringLiteral("Problem setting value: ") + AssessmentValueException::reasonName(e.getReason())
                                 + QStringLiteral(" for ") + e.getKey());
        showError(e.getMessage().isEmpty() ? text(QStringLiteral("aveUnexpected")) : e.getMessage());
    } catch (const std::exception&) {
        KV_LOG_ERROR(logger, QStringLiteral("Problem setting value: an unexpected failure"));
        showError(text(QStringLiteral("aveUnexpected")));
    }
    return false;
}

void AssessmentCriteriaDialog::setValueForModifiedNodes(AssessmentTreeNode* root)
{
    struct Planned {
        AssessmentTreeNode* node;
        Value value;
    };
    // Every row is read and checked first, so a failed check changes neither
    // the items nor the generated network.
    std::vector<Planned> planned;
    std::function<void(AssessmentTreeNode*)> walk = [&](AssessmentTreeNode* node) {
        AssessmentCriteriaItem& item = *node->getAssessmentCriteriaItem();
        if (node->isModified() || item.isRemove() || item.isRandom()) {
            const int type = item.getDataType();
            if (writesNothing(type)) {
                if (type != C::DATA_TYPE_NONE)
                    KV_LOG_WARN(logger, QStringLiteral("Data Type ") + QString::number(type)
                                            + QStringLiteral(" not found."));
            } else if (item.isRemove()) {
                planned.push_back({node, Value()});
            } else if (item.isRandom()) {
                planned.push_back({node, Value()});
            } else {
                try {
                    planned.push_back({node, editorValue(*node)});
                } catch (...) {
                    tree_->revealNode(node);
                    node->setError();
                    throw;
                }
            }
        }
        for (const auto& child : node->children())
            walk(child.get());
    };
    walk(root);

    Network* generated = session_->getGeneratedNetwork();
    for (Planned& p : planned) {
        AssessmentCriteriaItem& item = *p.node->getAssessmentCriteriaItem();
        session_->setChanged(true);
        item.setOldValue(p.node->isModified() ? item.getValue() : Value());
        if (!item.isRemove() && item.isRandom())
            p.value = session_->getRandomValue(item, randomPattern(*p.node));
        try {
            item.setValue(generated, p.value);
        } catch (...) {
            // The device refused the value: the items changed so far get their old values back.
            for (const auto& changed : modifiedAciList_)
                changed->resetValue(changed->getOldValue());
            tree_->revealNode(p.node);
            p.node->setError();
            throw;
        }
        modifiedAciList_.push_back(p.node->item());
    }
}

bool AssessmentCriteriaDialog::save()
{
    modifiedAciList_.clear();
    if (isValueMode() && !copyReady_)
        return false;
    if (!validateFields())
        return false;
    if (nameFld_)
        criteria_->setName(nameFld_->text());
    criteria_->setDescription(descFld_->toPlainText());
    if (isValueMode()) {
        criteria_->setNoOfRandomChanges(randomSpinner_->value());
        criteria_->setNoOfRemoveChanges(removeSpinner_->value());
    } else {
        session_->addCriteria(criteria_);
    }
    accept();
    return true;
}

void AssessmentCriteriaDialog::createTest()
{
    if (!save())
        return;
    if (criteria_->getNoOfRandomChanges() > 0 || criteria_->getNoOfRemoveChanges() > 0)
        session_->updateValues(session_->getGeneratedNetwork(), *criteria_, true);
    QWidget* owner = parentWidget();
    if (const TestNetworkSaver& saver = testNetworkSaver()) {
        saver(owner);
        return;
    }
    PXDialog::showMessageDialog(owner, windowTitle(), PXDialog::MESSAGE_WARN, text(QStringLiteral("jqCreateTestNoSave")));
}

void AssessmentCriteriaDialog::resetValues()
{
    refreshValueForAllNodes(tree_->getRoot());
    if (randomSpinner_)
        randomSpinner_->setValue(0);
    if (removeSpinner_)
        removeSpinner_->setValue(0);
}

void AssessmentCriteriaDialog::refreshValueForAllNodes(AssessmentTreeNode* node)
{
    if (!node)
        return;
    AssessmentCriteriaItem& item = *node->getAssessmentCriteriaItem();
    if (node->isModified() || node->isError()) {
        item.clearValue();
        try {
            fillEditors(*node, item.getValue(session_->getNetwork()));
        } catch (const std::exception&) {
            KV_LOG_WARN(logger, QStringLiteral("Unable to read the master's value of ") + item.getKey());
        }
        node->setModified(false);
        item.clearValue();
    }
    node->setRandomSelected(false);
    node->setRemoveSelected(false);
    tree_->viewport()->update();
    for (const auto& child : node->children())
        refreshValueForAllNodes(child.get());
}

void AssessmentCriteriaDialog::setExpandValues(bool expand)
{
    Resources::getInstance().add(EXPAND_VALUES, expand ? QStringLiteral("true") : QStringLiteral("false"), true);
    tree_->expandNode(tree_->getRoot(), expand);
}

}  // namespace kv
