/*
 * Builds the modal options dialog and holds the program's tooltip switch. A colour choice goes to
 * the owning window at once, while the two check boxes are stored only when the dialog closes. The
 * close button, the window's close box and Escape all lead to closeDown(), which does that
 * storing. Tooltips are governed separately, by one event filter shared by the whole application.
 */
#include "client/topology/OptionsUI.h"

#include "client/widgets/ColorCanvas.h"
#include "client/widgets/Helpers.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/widgets/PXAction.h"
#include "util/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

QLabel* plainLabel(const char* key, QWidget* parent)
{
    auto* l = new QLabel(uiText(QLatin1String(key)), parent);
    l->setFont(applicationFont());
    return l;
}

// The box starts from the stored setting but does not write it back; closeDown() does that.
QCheckBox* optionBox(const char* key, const QLatin1String& setting, QWidget* parent)
{
    auto* box = new QCheckBox(uiText(QLatin1String(key)), parent);
    box->setFont(applicationFont());
    box->setChecked(Resources::getInstance().getBoolean(QString(setting)));
    return box;
}

// Swallows tooltip events application-wide while tooltips are off.
class ToolTipFilter : public QObject {
public:
    bool enabled = true;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Returning true ends the event's delivery, so no widget gets to show its tooltip.
        if (!enabled && e->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, e);
    }
};

ToolTipFilter* toolTipFilter()
{
    // Built once, on the first call to either ToolTipSwitch method, and no tooltips are filtered
    // before that. The first call should come after the application object exists, since the
    // filter is installed only here.
    static ToolTipFilter* filter = [] {
        auto* f = new ToolTipFilter;
        // Until somebody switches it, the user's stored choice holds.
        f->enabled = Resources::getInstance().getBoolean(QString(Resources::ENABLE_TOOLTIPS));
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // As a child of the application the filter is deleted together with it.
            f->setParent(app);
            app->installEventFilter(f);
        }
        return f;
    }();
    return filter;
}

}  // namespace

// The owner may be null: the dialog then has no parent, and colour choices reach no window.
OptionsUI::OptionsUI(TopologyWindow* owner) : QDialog(owner ? &owner->widget() : nullptr), meshFrame_(owner)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setModal(true);
    setWindowTitle(uiText(QStringLiteral("option_title")));
    // Creates the layout, so it must precede the layout() call below, which would otherwise return
    // null.
    buildFrame();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The size is settled before centring, because the position depends on it.
    adjustSize();
    GUIHelper::center(this);
}

void OptionsUI::buildFrame()
{
    paintSecondaryBackground(this);
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // The stretch factor of 1 gives spare height to the options, and the button row keeps its own.
    content->addWidget(createOptionsPanel(), 1);
    content->addWidget(createButtonPanel());
}

QWidget* OptionsUI::createOptionsPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(0);
    auto* heading = plainLabel("optionBackground", panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, Qt::AlignLeft);
    grid->addWidget(plainLabel("optionBackgroundLine1", panel), 1, 0, Qt::AlignLeft);
    grid->addWidget(plainLabel("optionBackgroundLine2", panel), 2, 0, Qt::AlignLeft);
    colorPanel_ = new ColorCanvas(Meshdraft::getUserDefinedBackground(), Meshdraft::getDefaultBackground(), panel);
    colorPanel_->setMinimumSize(80, 106);
    // The listener ignores both colours passed to it and asks the panel for its current one. It
    // may capture this because the panel is a child of the dialog.
    colorPanel_->addColorListener([this](const ColorCanvas::Color&, const ColorCanvas::Color&) {
        if (meshFrame_)
            meshFrame_->changeBackgroundTo(colorPanel_->getColor());
    });
    grid->addWidget(colorPanel_, 3, 0);
    devListCheckbox_ = optionBox("option_openDevList", Resources::OPEN_DEV_LIST, panel);
    grid->addWidget(devListCheckbox_, 4, 0, Qt::AlignLeft);
    autosizeKovrelCheckbox_ = optionBox("option_autosizeKovrel", Resources::AUTOSIZE_NETWORK, panel);
    grid->addWidget(autosizeKovrelCheckbox_, 5, 0, Qt::AlignLeft);
    return panel;
}

QWidget* OptionsUI::createButtonPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 5, 0, 5);
    closeButton_ = languageImageButton(QStringLiteral("close"), panel);
    closeButton_->setObjectName(QStringLiteral("button_close"));
    connect(closeButton_, &QAbstractButton::clicked, this, [this] { closeDown(); });
    grid->addWidget(closeButton_, 0, 0, Qt::AlignCenter);
    return panel;
}

// Needs the colour panel, which the constructor has already built through buildFrame().
void OptionsUI::setDefaultColor(const std::optional<QColor>& colour) { colorPanel_->setColor(colour); }

void OptionsUI::closeDown()
{
    if (closedDown_)
        return;
    // Set before done(), so a close event arriving while the dialog is being closed returns at
    // once, and the options are stored a single time.
    closedDown_ = true;
    Resources& r = Resources::getInstance();
    r.add(QString(Resources::OPEN_DEV_LIST), boolText(devListCheckbox_->isChecked()));
    r.add(QString(Resources::AUTOSIZE_NETWORK), boolText(autosizeKovrelCheckbox_->isChecked()));
    done(0);
}

void OptionsUI::closeEvent(QCloseEvent* e)
{
    // After a close by button or Escape this call does nothing, and the event is simply accepted.
    closeDown();
    e->accept();
}

void OptionsUI::keyPressEvent(QKeyEvent* e)
{
    // Escape closes like the close box, so the options are stored either way.
    if (e->key() == Qt::Key_Escape) {
        // QDialog itself maps Escape to reject(), so the key is handled here and not passed on.
        closeDown();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Affects the running program only; storing the choice is left to the caller.
void ToolTipSwitch::setEnabled(bool on) { toolTipFilter()->enabled = on; }

bool ToolTipSwitch::isEnabled() { return toolTipFilter()->enabled; }

}  // namespace kv
