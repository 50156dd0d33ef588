// The topology window's controls: its actions, the menu bar, the popup
// entries, the toolbar and the shortcuts bound on the canvas.
#include "client/topology/DeviceList.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NodeFactory.h"
#include "client/widgets/UIController.h"
#include "network/Network.h"
#include "util/Resources.h"

#include <QMenuBar>

namespace kv {

// ---- toolbar ----

namespace {

struct ToolbarButton {
    const char* image;
    PXAction* MeshdraftFrame::*action;
    const char* tip;
    MeshdraftFrame::ToolbarGroup group;
};

const ToolbarButton toolbarButtonRows[MeshdraftFrame::TOOLBAR_BUTTONS] = {
    {"newkovrel", &MeshdraftFrame::actionNew_, "toolbar_button_text_new_mesh", MeshdraftFrame::ToolbarFile},
    {"open", &MeshdraftFrame::actionLoad_, "toolbar_button_text_open", MeshdraftFrame::ToolbarFile},
    {"save", &MeshdraftFrame::actionSave_, "toolbar_button_text_save", MeshdraftFrame::ToolbarFile},
    {"printer", &MeshdraftFrame::actionPrint_, "toolbar_button_text_print", MeshdraftFrame::ToolbarFile},
    {"clear", &MeshdraftFrame::actionClear_, "toolbar_button_text_clear", MeshdraftFrame::ToolbarEdit},
    {"file", &MeshdraftFrame::actionAddAttachment_, "toolbar_button_text_file", MeshdraftFrame::ToolbarInsert},
    {"host", &MeshdraftFrame::actionAddHost_, "toolbar_button_text_host", MeshdraftFrame::ToolbarInsert},
    {"confluo", &MeshdraftFrame::actionAddConfluo_, "toolbar_button_text_confluo", MeshdraftFrame::ToolbarInsert},
    {"router2600", &MeshdraftFrame::actionAddRouter2600_, "toolbar_button_text_2600Router",
     MeshdraftFrame::ToolbarInsert},
    {"switch1900", &MeshdraftFrame::actionAddSwitch1900_, "toolbar_button_text_1900Switch",
     MeshdraftFrame::ToolbarInsert},
    {"switch2950", &MeshdraftFrame::actionAddSwitch2950_, "toolbar_button_text_2950Switch",
     MeshdraftFrame::ToolbarInsert},
    {"switch3550", &MeshdraftFrame::actionAddSwitch3550_, "toolbar_button_text_3550Switch",
     MeshdraftFrame::ToolbarInsert},
    {"examora", &MeshdraftFrame::actionExamora_, "toolbar_button_text_examora", MeshdraftFrame::ToolbarTools},
    {"cfgvault", &MeshdraftFrame::actionCfgvault_, "toolbar_button_text_cfgvault", MeshdraftFrame::ToolbarTools},
    {"confluomgr", &MeshdraftFrame::actionConfluo_, "toolbar_button_text_confluoman", MeshdraftFrame::ToolbarTools},
    {"traceletmon", &MeshdraftFrame::actionTraceletMonitor_, "toolbar_button_text_traceletmon",
     MeshdraftFrame::ToolbarTools},
};

}  // namespace

void MeshdraftFrame::addButtons(QToolBar* toolbar)
{
    toolbarButtons_.clear();
    for (int i = 0; i < TOOLBAR_BUTTONS; ++i) {
        const ToolbarButton& row = toolbarButtonRows[i];
        if (i == 4 || i == 5 || i == 12)
            toolbar->addSeparator();
        PXImageButton* button = makeToolBarButton(QLatin1String(row.image), this->*row.action, QLatin1String(row.tip));
        // The toolbar's action for the widget carries its visibility.
        toolbarButtons_.append(toolbar->addWidget(button));
    }
}

void MeshdraftFrame::manageToolbar()
{
    if (!toolbar_ || toolbarButtons_.size() != TOOLBAR_BUTTONS)
        return;
    bool any = false;
    for (ToolbarGroup g : {ToolbarFile, ToolbarEdit, ToolbarInsert, ToolbarTools})
        any |= toolbarItem(g)->isChecked();
    if (!any) {
        toolbar_->hide();
        return;
    }
    toolbar_->show();
    for (int i = 0; i < TOOLBAR_BUTTONS; ++i)
        toolbarButtons_.at(i)->setVisible(toolbarItem(toolbarButtonRows[i].group)->isChecked());
}

void MeshdraftFrame::openDeviceList() { DeviceList::showWindow(); }

namespace {
MeshdraftFrame::ExamoraOpener& examoraOpener()
{
    static MeshdraftFrame::ExamoraOpener opener;
    return opener;
}
}  // namespace

void MeshdraftFrame::setExamoraOpener(ExamoraOpener opener) { examoraOpener() = std::move(opener); }

namespace {
MeshdraftFrame::OverviewOpener& overviewOpener()
{
    static MeshdraftFrame::OverviewOpener opener;
    return opener;
}
}  // namespace

void MeshdraftFrame::setOverviewOpener(OverviewOpener opener) { overviewOpener() = std::move(opener); }

// ---- actions and menus ----

void MeshdraftFrame::createActions()
{
    auto make = [this](const char* key, QKeySequence stroke = {}) {
        return new PXAction(QLatin1String(key), this, stroke);
    };
    actionNew_ = make("menu_new", QKeySequence(Qt::CTRL | Qt::Key_N));
    actionLoad_ = make("menu_open", QKeySequence(Qt::CTRL | Qt::Key_O));
    actionSave_ = make("menu_save", QKeySequence(Qt::CTRL | Qt::Key_S));
    actionPrint_ = make("print", QKeySequence(Qt::CTRL | Qt::Key_P));
    actionClose_ = make("close");
    actionClear_ = make("clear");
    actionUndo_ = make("editUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    actionCut_ = make("editCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    actionCopy_ = make("editCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    actionPaste_ = make("editPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    actionDelete_ = make("editDelete", QKeySequence(Qt::Key_Delete));
    actionShowAddresses_ = make("kovrel_viewAddresses");
    actionShowPorts_ = make("kovrel_viewPorts");
    actionShowHostnames_ = make("kovrel_viewHostnames");
    actionShowToolTips_ = make("option_enableTooltips");
    for (PXAction* a : {actionShowAddresses_, actionShowPorts_, actionShowHostnames_, actionShowToolTips_})
        a->setCheckable(true);
    for (int t = 1; t <= 3; ++t) {
        auto* a = new PXAction(QString(), this);
        a->setText(QString::number(t));
        a->setCheckable(true);
        actionLineThicknesses_.append(a);
    }
    actionAddAttachment_ = make("kovrel_addAttachment", QKeySequence(Qt::ALT | Qt::Key_F));
    actionAddHost_ = make("kovrel_addHost", QKeySequence(Qt::ALT | Qt::Key_H));
    actionAddConfluo_ = make("kovrel_addConfluo", QKeySequence(Qt::ALT | Qt::Key_N));
    actionAddRouter2600_ = make("kovrel_addRouter2600", QKeySequence(Qt::ALT | Qt::Key_R));
    actionAddSwitch1900_ = make("kovrel_addSwitch1900", QKeySequence(Qt::ALT | Qt::Key_S));
    actionAddSwitch2950_ = make("kovrel_addSwitch2950", QKeySequence(Qt::ALT | Qt::Key_T));
    actionAddSwitch3550_ = make("kovrel_addSwitch3550", QKeySequence(Qt::ALT | Qt::Key_U));
    actionDeviceList_ = make("kovrel_devlist", QKeySequence(Qt::CTRL | Qt::Key_D));
    actionExamora_ = make("examora", QKeySequence(Qt::CTRL | Qt::Key_A));
    actionCfgvault_ = make("cfgvault", QKeySequence(Qt::CTRL | Qt::Key_F));
    actionConfluo_ = createConfluoManagerAction();
    actionTraceletMonitor_ = createTraceletMonitorAction();
    actionOptions_ = make("kovrel_options");
    actionLabs_ = createLabMenu();

    connect(actionPrint_, &QAction::triggered, this, [this] { printNetwork(); });
    connect(actionDeviceList_, &QAction::triggered, this, [this] { openDeviceList(); });
    connect(actionCfgvault_, &QAction::triggered, this, [this] {
        if (overviewOpener())
            overviewOpener()(*this);
    });
    connect(actionClose_, &QAction::triggered, this, [this] { close(); });
    connect(actionAddAttachment_, &QAction::triggered, this, [this] { attachFile(); });
    connect(actionExamora_, &QAction::triggered, this, [this] {
        if (examoraOpener())
            examoraOpener()(*this);
    });
    // Inserting through the factory; the insert rules replace these handlers.
    const std::pair<PXAction*, std::unique_ptr<DisplayableNode> (NodeFactory::*)() const> inserts[] = {
        {actionAddHost_, &NodeFactory::makeHostNode},
        {actionAddConfluo_, &NodeFactory::makeConfluoNode},
        {actionAddRouter2600_, &NodeFactory::makeRouter2600Node},
        {actionAddSwitch1900_, &NodeFactory::makeSwitch1900Node},
        {actionAddSwitch2950_, &NodeFactory::makeSwitch2950Node},
        {actionAddSwitch3550_, &NodeFactory::makeSwitch3550Node},
    };
    for (const auto& [action, make] : inserts) {
        auto maker = make;
        connect(action, &QAction::triggered, this, [this, maker] { addDispNode((NodeFactory().*maker)()); });
    }
    // Paste and Clear wait for the editing actions to be installed.
    connectFileActions();
    for (PXAction* later : {actionClear_, actionPaste_})
        later->setEnabled(false);
    actionExamora_->setEnabled(static_cast<bool>(examoraOpener()));
    createViewSwitches();
    actionUndo_->setEnabled(false);
    actionShowAddresses_->setChecked(meshdraftPanel_->getDrawAddresses());
    actionShowPorts_->setChecked(meshdraftPanel_->getDrawPorts());
    actionShowHostnames_->setChecked(meshdraftPanel_->getDisplayHostnames());
    for (int t = 1; t <= 3; ++t)
        actionLineThicknesses_.at(t - 1)->setChecked(meshdraftPanel_->getLineThickness() == t);
}

void MeshdraftFrame::buildMenuBar()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(uiText(QStringLiteral("file")));
    addMenuItem(file, actionNew_);
    file->addSeparator();
    addMenuItem(file, actionLoad_);
    addMenuItem(file, actionSave_);
    file->addSeparator();
    addMenuItem(file, actionPrint_);
    file->addSeparator();
    addMenuItem(file, actionClose_);

    QMenu* edit = bar->addMenu(uiText(QStringLiteral("editMenu")));
    addMenuItem(edit, actionClear_);
    edit->addSeparator();
    addMenuItem(edit, actionUndo_);
    edit->addSeparator();
    for (PXAction* a : {actionCut_, actionCopy_, actionPaste_, actionDelete_})
        addMenuItem(edit, a);

    QMenu* view = bar->addMenu(uiText(QStringLiteral("view")));
    addMenuItem(view, actionLabs_);
    consolesMenu_ = createConsolesMenu();
    view->addMenu(consolesMenu_);
    view->addSeparator();
    view->addMenu(createToolbarsMenu());
    view->addSeparator();
    for (PXAction* a : {actionShowAddresses_, actionShowPorts_, actionShowHostnames_, actionShowToolTips_})
        addMenuItem(view, a);
    QMenu* thickness = view->addMenu(uiText(QStringLiteral("kovrel_lineThickness")));
    for (PXAction* a : actionLineThicknesses_)
        thickness->addAction(a);

    QMenu* insert = bar->addMenu(uiText(QStringLiteral("kovrel_addMenu")));
    for (PXAction* a : {actionAddAttachment_, actionAddHost_, actionAddConfluo_, actionAddRouter2600_,
                        actionAddSwitch1900_, actionAddSwitch2950_, actionAddSwitch3550_})
        addMenuItem(insert, a);

    QMenu* tools = bar->addMenu(uiText(QStringLiteral("tools")));
    for (PXAction* a : {actionDeviceList_, actionExamora_, actionCfgvault_, actionConfluo_, actionTraceletMonitor_})
        addMenuItem(tools, a);
    tools->addSeparator();
    addMenuItem(tools, actionOptions_);
    bar->addMenu(createHelpMenu());
}

void MeshdraftFrame::buildReadOnlyMenuBar()
{
    QMenu* view = menuBar()->addMenu(uiText(QStringLiteral("view")));
    QAction* refresh = view->addAction(uiText(QStringLiteral("refresh")));
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QAction::triggered, this, [this] { refreshCopy(); });
}

namespace {
MeshdraftFrame::CopyRefresher& copyRefresher()
{
    static MeshdraftFrame::CopyRefresher refresher;
    return refresher;
}
}  // namespace

void MeshdraftFrame::setCopyRefresher(CopyRefresher refresher) { copyRefresher() = std::move(refresher); }

bool MeshdraftFrame::refreshCopy()
{
    Network* shown = meshdraftPanel_->getNetwork();
    if (!shown || !shown->isReadOnly() || !copyRefresher())
        return false;
    std::unique_ptr<Network> fresh = copyRefresher()(shown->getName());
    return fresh && setNetwork(std::move(fresh));
}

QList<QObject*> MeshdraftFrame::buildPopupMenuContents()
{
    auto* edit = new QMenu(uiText(QStringLiteral("editMenu")), this);
    edit->addAction(actionClear_);
    edit->addSeparator();
    edit->addAction(actionUndo_);
    edit->addSeparator();
    for (PXAction* a : {actionCut_, actionCopy_, actionPaste_, actionDelete_})
        edit->addAction(a);
    consolesPopupMenu_ = createConsolesMenu();
    buildWindowsMenus();
    auto* thickness = new QMenu(uiText(QStringLiteral("kovrel_lineThickness")), this);
    for (PXAction* a : actionLineThicknesses_)
        thickness->addAction(a);
    auto* insert = new QMenu(uiText(QStringLiteral("kovrel_addMenu")), this);
    for (PXAction* a : {actionAddAttachment_, actionAddHost_, actionAddConfluo_, actionAddRouter2600_,
                        actionAddSwitch1900_, actionAddSwitch2950_, actionAddSwitch3550_})
        insert->addAction(a);
    return {actionLoad_, actionSave_, nullptr, actionPrint_, nullptr, edit, nullptr, actionLabs_, consolesPopupMenu_,
            nullptr, actionShowAddresses_, actionShowPorts_, actionShowHostnames_, actionShowToolTips_, thickness,
            nullptr, insert, nullptr, actionDeviceList_, actionExamora_, actionCfgvault_, actionConfluo_,
            actionTraceletMonitor_, nullptr, actionOptions_, nullptr, createHelpMenu()};
}

void MeshdraftFrame::registerKeyboardActions()
{
    // Bound on the canvas, active while it or a view inside it has the focus.
    for (PXAction* a : {actionLoad_, actionSave_, actionPrint_, actionUndo_, actionCut_, actionCopy_, actionPaste_,
                        actionDelete_, actionAddHost_, actionAddRouter2600_, actionAddSwitch1900_,
                        actionAddSwitch2950_, actionAddSwitch3550_, actionAddConfluo_})
        meshdraftPanel_->addAction(a);
}

}  // namespace kv
