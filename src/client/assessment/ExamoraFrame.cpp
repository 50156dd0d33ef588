// The assessment window: its layout, menus, toolbar, the session's events
// and the enabling rules that follow them, and closing.
#include "client/assessment/ExamoraFrame.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentReport.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/UIController.h"
#include "network/Network.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTableView>
#include <QThread>
#include <QToolBar>

namespace kv {

namespace {

auto logger = logging::getLogger("ExamoraFrame");

// Keys of the stored flags that say which toolbar groups are shown; buildMenuBar reads them and
// toggleToolbar flips them.
constexpr QLatin1String SHOW_TOOLBAR_FILE{"jqfShowToolbarFile"};
constexpr QLatin1String SHOW_TOOLBAR_EDIT{"jqfShowToolbarEdit"};
// Shared by three views: a minimum size for the criteria list and the reports table, a fixed size
// for the assess list.
const QSize listDim(250, 95);
const QMargins panelInsets(5, 1, 5, 1);

QString text(const char* key) { return uiText(QLatin1String(key)); }

}  // namespace

// ---- reports table ----

ReportsTableModel::ReportsTableModel(QObject* parent) : QStandardItemModel(0, 4, parent)
{
    // One header for each of the four columns, which match the four summary cells that
    // reportUpdated appends as a row. The key column has a header too, though the table hides it.
    setHorizontalHeaderLabels({text("jqReportsTableCol0"), text("jqReportsTableCol1"), text("jqReportsTableCol2"),
                               text("jqReportsTableCol3")});
}

Qt::ItemFlags ReportsTableModel::flags(const QModelIndex& index) const
{
    // Only the editable bit is taken away, so rows can still be selected and a double click is
    // free to open the report.
    return QStandardItemModel::flags(index) & ~Qt::ItemIsEditable;
}

// ---- the one window ----

ExamoraFrame& ExamoraFrame::getInstance()
{
    // Made on the first call and kept through a plain static pointer, so no destructor runs for it
    // at exit. The first call has to come on the UI thread, since it creates widgets.
    static ExamoraFrame* frame = new ExamoraFrame();
    return *frame;
}

ExamoraFrame::ExamoraFrame(std::shared_ptr<Examora> session) : PXFrame(text("examoraTitle")), examora_(std::move(session))
{
    setObjectName(QStringLiteral("ExamoraFrame"));
    examora_->addExamoraListener(this);
    // Has to run before resetTitle, which writes to the master name label, and before any session
    // event is handled, because the handlers use the lists and buttons without checking that they
    // exist.
    buildFrame();
    resetTitle();
    // The window keeps the size it takes now, whatever the names and lists hold later.
    setFixedSize(sizeHint());
    examora_->networkUpdated();
    GUIHelper::center(this);
}

// The session was given this raw pointer in the constructor; without taking it back, a later event
// would call into a destroyed window.
ExamoraFrame::~ExamoraFrame() { examora_->removeExamoraListener(this); }

// The actions are made first because the menus, the popup and the toolbar share them, so enabling
// an action once is enough. manageToolbar comes late because it needs both the check items from
// buildMenuBar and the buttons from addButtons.
void ExamoraFrame::buildFrame()
{
    actionOpen_ = new PXAction(QStringLiteral("menu_open"), this, QKeySequence(Qt::CTRL | Qt::Key_O));
    actionSave_ = new PXAction(QStringLiteral("menu_save"), this, QKeySequence(Qt::CTRL | Qt::Key_S));
    actionKovrel_ = new PXAction(QStringLiteral("menu_new"), this, QKeySequence(Qt::CTRL | Qt::Key_N));
    actionPreferences_ = new PXAction(QStringLiteral("kovrel_options"), this);
    actionClose_ = new PXAction(QStringLiteral("close"), this);
    actionClear_ = new PXAction(QStringLiteral("clear"), this);
    connect(actionOpen_, &QAction::triggered, this, [this] { openMaster(); });
    connect(actionSave_, &QAction::triggered, this, [this] { saveMaster(); });
    connect(actionKovrel_, &QAction::triggered, this, [this] { newMeshdraft(); });
    connect(actionPreferences_, &QAction::triggered, this, [this] { preferences(); });
    connect(actionClose_, &QAction::triggered, this, [this] { close(); });
    connect(actionClear_, &QAction::triggered, this, [this] { clear(); });

    buildMenuBar();
    controller_ = std::make_unique<PXFrameController>(buildPopupMenuContents(), this);
    controller_->addMenuBarItem(true);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("examoraToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    addButtons(toolbar_);

    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("examoraMain"));
    // A plain child widget paints no background by itself, so without this the Window colour set
    // below would not show.
    main->setAutoFillBackground(true);
    QPalette p = main->palette();
    p.setColor(QPalette::Window, applicationSecondaryColor());
    main->setPalette(p);
    // This policy makes Qt emit customContextMenuRequested. The signal gives a point relative to
    // the panel, which is mapped to screen coordinates before the popup opens.
    main->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(main, &QWidget::customContextMenuRequested, this,
            [this, main](const QPoint& at) { controller_->showPopup(main->mapToGlobal(at)); });
    auto* grid = new QGridLayout(main);
    grid->setContentsMargins(0, 0, 0, 0);
    // The master panel spans both columns at the top. The criteria panel covers rows 1 and 2 on
    // the left, beside the two smaller panels, and the last row holds assessment and reports.
    // Spare width goes to the right column.
    grid->addWidget(buildMasterPanel(), 0, 0, 1, 2);
    grid->addWidget(buildCriteriaPanel(), 1, 0, 2, 1);
    grid->addWidget(buildEditValuesPanel(), 1, 1);
    grid->addWidget(buildCreateNetworkPanel(), 2, 1);
    grid->addWidget(buildAssessPanel(), 3, 0);
    grid->addWidget(buildReportsPanel(), 3, 1);
    grid->setColumnStretch(1, 1);
    setCentralWidget(main);

    manageToolbar();
    enableControls();
    registerKeyboardActions();
}

void ExamoraFrame::buildMenuBar()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(text("file"));
    addMenuItem(file, actionOpen_);
    addMenuItem(file, actionSave_);
    file->addSeparator();
    addMenuItem(file, actionKovrel_);
    file->addSeparator();
    addMenuItem(file, actionPreferences_);
    file->addSeparator();
    addMenuItem(file, actionClose_);
    QMenu* edit = bar->addMenu(text("editMenu"));
    addMenuItem(edit, actionClear_);
    QMenu* view = bar->addMenu(text("view"));
    QMenu* toolbars = view->addMenu(text("toolbars"));
    cbToolbarFileItem_ = toolbars->addAction(text("file"));
    cbToolbarEditItem_ = toolbars->addAction(text("edit"));
    for (QAction* item : {cbToolbarFileItem_, cbToolbarEditItem_})
        item->setCheckable(true);
    // setChecked does not emit triggered, so restoring the marks here, or correcting them in
    // toggleToolbar, cannot flip the stored flags.
    cbToolbarFileItem_->setChecked(Resources::getInstance().getBoolean(SHOW_TOOLBAR_FILE));
    cbToolbarEditItem_->setChecked(Resources::getInstance().getBoolean(SHOW_TOOLBAR_EDIT));
    // The stored flag decides, not the item's own toggle.
    connect(cbToolbarFileItem_, &QAction::triggered, this, [this] { toggleToolbar(cbToolbarFileItem_, SHOW_TOOLBAR_FILE); });
    connect(cbToolbarEditItem_, &QAction::triggered, this, [this] { toggleToolbar(cbToolbarEditItem_, SHOW_TOOLBAR_EDIT); });
    bar->addMenu(createHelpMenu());
}

QList<QObject*> ExamoraFrame::buildPopupMenuContents()
{
    auto* edit = new QMenu(text("editMenu"), this);
    edit->addAction(actionClear_);
    // Offers the menu bar's actions except Close and the toolbar choices. The null entries fall
    // between the groups.
    return {actionOpen_, actionSave_, nullptr, actionKovrel_, nullptr, actionPreferences_, nullptr, edit, nullptr,
            createHelpMenu()};
}

void ExamoraFrame::addButtons(QToolBar* toolbar)
{
    // The order of the appends matters: manageToolbar finds the buttons by position, 0 to 2 for
    // the file group and 3 for the edit group. The list keeps the actions returned by addWidget,
    // because a toolbar widget is shown or hidden through its action and not directly.
    toolbarButtons_.clear();
    toolbarButtons_.append(toolbar->addWidget(makeToolBarButton(QStringLiteral("open"), actionOpen_,
                                                                QStringLiteral("toolbar_button_text_open"))));
    toolbarButtons_.append(toolbar->addWidget(makeToolBarButton(QStringLiteral("save"), actionSave_,
                                                                QStringLiteral("toolbar_button_text_save"))));
    toolbarButtons_.append(toolbar->addWidget(makeToolBarButton(QStringLiteral("newkovrel"), actionKovrel_,
                                                                QStringLiteral("toolbar_button_text_new_mesh"))));
    toolbar->addSeparator();
    toolbarButtons_.append(toolbar->addWidget(makeToolBarButton(QStringLiteral("clear"), actionClear_,
                                                                QStringLiteral("toolbar_button_text_clearJQ"))));
}

void ExamoraFrame::manageToolbar()
{
    const bool fileShown = cbToolbarFileItem_->isChecked();
    const bool editShown = cbToolbarEditItem_->isChecked();
    // With both groups off the whole bar goes, so no empty strip remains. The buttons keep their
    // old visibility until a group is turned on again and the code below sets it.
    if (!fileShown && !editShown) {
        toolbar_->hide();
        return;
    }
    toolbar_->show();
    // With File off and Edit on, positions 0, 1 and 2 are hidden and position 3 is shown.
    for (int i = 0; i < 3; ++i)
        toolbarButtons_.at(i)->setVisible(fileShown);
    toolbarButtons_.at(3)->setVisible(editShown);
}

void ExamoraFrame::toggleToolbar(QAction* item, const QString& key)
{
    // The click has already flipped the item's mark, so the new state is taken from the stored
    // flag and the mark is set to match. A stored false gives a checked item and true written
    // back. manageToolbar reads the marks, so it has to run after setChecked.
    const bool shown = !Resources::getInstance().getBoolean(key);
    item->setChecked(shown);
    Resources::getInstance().add(key, shown ? QStringLiteral("true") : QStringLiteral("false"), true);
    manageToolbar();
}

void ExamoraFrame::registerKeyboardActions()
{
    // The actions live on the window, so their strokes work wherever the focus is in it.
    for (PXAction* a : {actionOpen_, actionSave_, actionKovrel_}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

// ---- panels ----

QLabel* ExamoraFrame::buildLabel(const QString& html)
{
    // The text is inserted as markup without escaping. The panels pass resource strings only; text
    // typed by a user belongs in a plain-text label such as masterNameLbl_.
    auto* label = new QLabel(QStringLiteral("<html>") + html + QStringLiteral("</html>"));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

PXImageButton* ExamoraFrame::panelButton(const QString& objectName, const QString& image)
{
    const QString lang = ApplicationManager::getLanguage();
    // Builds the image name from language, state and base name: en, enabled and add give
    // en_btn_enabled_add.png.
    auto look = [&](const char* state) {
        return getImage(lang + QStringLiteral("_btn_") + QLatin1String(state) + QLatin1Char('_') + image
                        + QStringLiteral(".png"));
    };
    auto* button = new PXImageButton(look("enabled"), look("rollover"), look("pressed"), look("disabled"));
    button->setObjectName(objectName);
    // The button must not take the focus when clicked. The assess list drops its selection when it
    // loses focus to another widget, so a focusable Remove or Assess button would find nothing
    // selected by the time its click is handled.
    button->setFocusPolicy(Qt::NoFocus);
    // Without an enabled image for the current language the button falls back to showing the
    // image's base name as text, so it can still be seen and used.
    if (look("enabled").isNull()) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(image);
    }
    return button;
}

namespace {

QGroupBox* titledPanel(const char* titleKey, const char* objectName)
{
    // Made without a parent; adding it to the main grid in buildFrame gives it to the main widget,
    // which then deletes it.
    auto* panel = new QGroupBox(text(titleKey));
    panel->setObjectName(QLatin1String(objectName));
    panel->setFlat(false);
    return panel;
}

// The equal stretches at both ends keep the buttons centred however wide the panel is.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

}  // namespace

QWidget* ExamoraFrame::buildMasterPanel()
{
    QGroupBox* panel = titledPanel("jqMasterPanelTitle", "masterPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(5, 1, 5, 1);
    grid->addWidget(new QLabel(text("jqNameLbl") + QLatin1Char(':')), 0, 0);
    masterNameLbl_ = new QLabel(QStringLiteral("   "));
    masterNameLbl_->setObjectName(QStringLiteral("masterName"));
    // A network's name is the user's text, never markup.
    masterNameLbl_->setTextFormat(Qt::PlainText);
    QFont bold = applicationFont();
    bold.setBold(true);
    masterNameLbl_->setFont(bold);
    grid->addWidget(masterNameLbl_, 0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(text("jqPasswordLbl") + QLatin1Char(':')), 0, 2, Qt::AlignRight);
    masterPwdFld_ = new QLineEdit;
    masterPwdFld_->setObjectName(QStringLiteral("masterPassword"));
    masterPwdFld_->setEchoMode(QLineEdit::Password);
    // Room for about 20 average characters plus 8 pixels: at 7 pixels a character that is 148. The
    // width follows the font, not the password.
    masterPwdFld_->setFixedWidth(masterPwdFld_->fontMetrics().averageCharWidth() * 20 + 8);
    // No signal of this field is connected; eventFilter hands the text to the session when the
    // field loses the focus.
    masterPwdFld_->installEventFilter(this);
    grid->addWidget(masterPwdFld_, 0, 3);
    return panel;
}

QWidget* ExamoraFrame::buildCriteriaPanel()
{
    QGroupBox* panel = titledPanel("jqCriteriaPanelTitle", "criteriaPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(panelInsets);
    grid->addWidget(buildLabel(text("jqCriteriaLbl")), 0, 0, Qt::AlignTop | Qt::AlignLeft);
    criteriaList_ = new QListWidget;
    criteriaList_->setObjectName(QStringLiteral("criteriaList"));
    criteriaList_->setSelectionMode(QAbstractItemView::SingleSelection);
    criteriaList_->setMinimumSize(listDim);
    grid->addWidget(criteriaList_, 1, 0);
    criteriaAddBtn_ = panelButton(QStringLiteral("criteriaAdd"), QStringLiteral("add"));
    criteriaEditBtn_ = panelButton(QStringLiteral("criteriaEdit"), QStringLiteral("edit"));
    criteriaRemoveBtn_ = panelButton(QStringLiteral("criteriaRemove"), QStringLiteral("remove"));
    grid->addLayout(buttonRow({criteriaAddBtn_, criteriaEditBtn_, criteriaRemoveBtn_}), 2, 0);
    grid->setRowStretch(3, 1);
    // The state of the buttons follows the selection through criteriaSelected, so the click
    // handlers below do not have to set it.
    connect(criteriaList_, &QListWidget::itemSelectionChanged, this,
            [this] { criteriaSelected(!criteriaList_->selectedItems().isEmpty()); });
    connect(criteriaList_, &QListWidget::itemDoubleClicked, this, [this] {
        if (criteriaList_->count() > 0)
            openCriteriaDialog(selectedCriteriaName(), true);
    });
    connect(criteriaAddBtn_, &QToolButton::clicked, this, [this] { addCriteria(); });
    connect(criteriaEditBtn_, &QToolButton::clicked, this, [this] { editCriteria(); });
    connect(criteriaRemoveBtn_, &QToolButton::clicked, this, [this] { removeCriteria(); });
    return panel;
}

QWidget* ExamoraFrame::buildEditValuesPanel()
{
    QGroupBox* panel = titledPanel("jqEditValuesPanelTitle", "editValuesPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(panelInsets);
    grid->addWidget(buildLabel(text("jqEditValuesLbl")), 0, 0);
    testEditBtn_ = panelButton(QStringLiteral("testEdit"), QStringLiteral("editvalues"));
    grid->addWidget(testEditBtn_, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->setRowStretch(1, 1);
    connect(testEditBtn_, &QToolButton::clicked, this, [this] { editValues(); });
    return panel;
}

QWidget* ExamoraFrame::buildCreateNetworkPanel()
{
    QGroupBox* panel = titledPanel("jqCreateNetworkPanelTitle", "createNetworkPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(panelInsets);
    grid->addWidget(buildLabel(text("jqCreateNetworkLbl")), 0, 0);
    testCreateBtn_ = panelButton(QStringLiteral("testCreate"), QStringLiteral("createtest"));
    grid->addWidget(testCreateBtn_, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->setRowStretch(1, 1);
    connect(testCreateBtn_, &QToolButton::clicked, this, [this] { createTestNetwork(); });
    return panel;
}

QWidget* ExamoraFrame::buildAssessPanel()
{
    QGroupBox* panel = titledPanel("jqAssessPanelTitle", "assessPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(panelInsets);
    grid->addWidget(buildLabel(text("jqAssessLbl")), 0, 0, 1, 2);
    assessSelectAllRb_ = new QRadioButton(text("jqSelectAllRb"));
    assessUnselectAllRb_ = new QRadioButton(text("jqUnselectAllRb"));
    assessSelectAllRb_->setObjectName(QStringLiteral("assessSelectAll"));
    assessUnselectAllRb_->setObjectName(QStringLiteral("assessUnselectAll"));
    auto* group = new QButtonGroup(panel);
    group->addButton(assessSelectAllRb_);
    group->addButton(assessUnselectAllRb_);
    grid->addWidget(assessSelectAllRb_, 1, 0, Qt::AlignCenter);
    grid->addWidget(assessUnselectAllRb_, 1, 1, Qt::AlignCenter);
    assessList_ = new QListWidget;
    assessList_->setObjectName(QStringLiteral("assessList"));
    assessList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    assessList_->setFixedSize(listDim);
    assessList_->installEventFilter(this);
    grid->addWidget(assessList_, 2, 0, 1, 2, Qt::AlignCenter);
    assessAddBtn_ = panelButton(QStringLiteral("assessAdd"), QStringLiteral("add"));
    assessRemoveBtn_ = panelButton(QStringLiteral("assessRemove"), QStringLiteral("remove"));
    assessAssessBtn_ = panelButton(QStringLiteral("assessAssess"), QStringLiteral("assess"));
    grid->addLayout(buttonRow({assessAddBtn_, assessRemoveBtn_, assessAssessBtn_}), 3, 0, 1, 2);
    connect(assessList_, &QListWidget::itemSelectionChanged, this, [this] { testNetworksSelected(); });
    // clicked is used and not toggled because it also comes when the radio button is already on.
    // The user can select all, change the selection by hand and press Select all again.
    connect(assessSelectAllRb_, &QRadioButton::clicked, this, [this] {
        if (assessList_->count() > 0) {
            assessList_->selectAll();
            assessAssessBtn_->setEnabled(true);
        }
    });
    connect(assessUnselectAllRb_, &QRadioButton::clicked, this, [this] {
        assessList_->clearSelection();
        assessAssessBtn_->setEnabled(false);
    });
    connect(assessAddBtn_, &QToolButton::clicked, this, [this] { addTestNetworks(); });
    connect(assessRemoveBtn_, &QToolButton::clicked, this, [this] { removeTestNetworks(); });
    connect(assessAssessBtn_, &QToolButton::clicked, this, [this] { assess(); });
    return panel;
}

QWidget* ExamoraFrame::buildReportsPanel()
{
    QGroupBox* panel = titledPanel("jqReportsPanelTitle", "reportsPanel");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(panelInsets);
    grid->addWidget(buildLabel(text("jqReportsLbl")), 0, 0, 1, 2);
    reportsSelectAllRb_ = new QRadioButton(text("jqSelectAllRb"));
    reportsUnselectAllRb_ = new QRadioButton(text("jqUnselectAllRb"));
    reportsSelectAllRb_->setObjectName(QStringLiteral("reportsSelectAll"));
    reportsUnselectAllRb_->setObjectName(QStringLiteral("reportsUnselectAll"));
    auto* group = new QButtonGroup(panel);
    group->addButton(reportsSelectAllRb_);
    group->addButton(reportsUnselectAllRb_);
    grid->addWidget(reportsSelectAllRb_, 1, 0, Qt::AlignCenter);
    grid->addWidget(reportsUnselectAllRb_, 1, 1, Qt::AlignCenter);
    // The frame is the parent because setModel does not take ownership of a model.
    reportsTableModel_ = new ReportsTableModel(this);
    reportsTable_ = new QTableView;
    reportsTable_->setObjectName(QStringLiteral("reportsTable"));
    // Has to come before the key column is hidden and before selectionModel() is connected below,
    // since the view gets its columns and its selection model here. Setting another model later
    // would bring a new selection model, and the connection would stay with the old one.
    reportsTable_->setModel(reportsTableModel_);
    reportsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    reportsTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    reportsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportsTable_->verticalHeader()->hide();
    reportsTable_->horizontalHeader()->setSectionsMovable(false);
    reportsTable_->horizontalHeader()->setFont(applicationFont());
    reportsTable_->horizontalHeader()->setStretchLastSection(false);
    // Hidden from the user but still filled: reportUpdated finds a report's row by the text in
    // this column.
    reportsTable_->setColumnHidden(ReportsTableModel::KEY_COLUMN, true);
    reportsTable_->setMinimumSize(listDim);
    QPalette p = reportsTable_->palette();
    p.setColor(QPalette::Base, applicationSecondaryColor());
    reportsTable_->setPalette(p);
    grid->addWidget(reportsTable_, 2, 0, 1, 2);
    reportsViewBtn_ = panelButton(QStringLiteral("reportsView"), QStringLiteral("view"));
    reportsRemoveBtn_ = panelButton(QStringLiteral("reportsRemove"), QStringLiteral("remove"));
    grid->addLayout(buttonRow({reportsViewBtn_, reportsRemoveBtn_}), 3, 0, 1, 2);
    connect(reportsTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { reportsSelected(); });
    connect(reportsTable_, &QTableView::doubleClicked, this, [this] { viewReports(); });
    connect(reportsSelectAllRb_, &QRadioButton::clicked, this, [this] {
        if (reportsTableModel_->rowCount() > 0) {
            reportsTable_->selectAll();
            reportsViewBtn_->setEnabled(true);
        }
    });
    connect(reportsUnselectAllRb_, &QRadioButton::clicked, this, [this] {
        reportsTable_->clearSelection();
        reportsViewBtn_->setEnabled(false);
    });
    connect(reportsViewBtn_, &QToolButton::clicked, this, [this] { viewReports(); });
    connect(reportsRemoveBtn_, &QToolButton::clicked, this, [this] { removeReports(); });
    return panel;
}

// Finds a panel button by the object name given to panelButton, so criteriaAdd yields
// criteriaAddBtn_. The search covers nested children and returns null for an unknown name.
PXImageButton* ExamoraFrame::button(const QString& name) const { return findChild<PXImageButton*>(name); }

// ---- title ----

void ExamoraFrame::resetTitle()
{
    // With a master displayed as Lab1 the title ends in " - Lab1" and the label shows Lab1.
    // Without one the title stands alone and the label gets three spaces.
    QString title = text("examoraTitle");
    QString name = QStringLiteral("   ");
    if (examora_->hasNetwork()) {
        name = examora_->getNetwork()->getDisplayName();
        title += QStringLiteral(" - ") + name;
    }
    setWindowTitle(title);
    masterNameLbl_->setText(name);
}

// ---- session events ----

void ExamoraFrame::onUiThread(std::function<void()> apply)
{
    // On the window's own thread the change is made before this returns; from another thread it is
    // queued and runs later in the window's event loop. The function passed in must therefore
    // capture copies, not references to the event or to what it points at. Qt drops a queued call
    // if the window is destroyed first.
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, std::move(apply), Qt::QueuedConnection);
}

namespace {

// Lets only ADDED and REMOVED through. The handlers treat whatever is not ADDED as a removal, so
// without this check an unknown type would take rows out or empty the window.
bool known(const ExamoraEvent& event)
{
    KV_LOG_DEBUG(logger, event.toString());
    const int type = event.getType();
    if (type == ExamoraEvent::ADDED || type == ExamoraEvent::REMOVED)
        return true;
    KV_LOG_WARN(logger, QStringLiteral("Unrecognized ExamoraEvent type: ") + QString::number(type));
    return false;
}

// Rows are identified by their text alone, compared exactly and with case. Null means there is no
// such row, which the handlers use to avoid adding a name twice.
QListWidgetItem* findRow(QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == name)
            return list->item(i);
    }
    return nullptr;
}

}  // namespace

// Fills the window when a master arrives and empties it when the master goes. An arrival enables
// only the actions, the password field, the criteria list and its Add button; the other controls
// wait until something is selected.
void ExamoraFrame::networkUpdated(const ExamoraEvent& event)
{
    if (!known(event))
        return;
    const bool added = event.getType() == ExamoraEvent::ADDED;
    // What the master holds now, read on the thread that sent the event.
    QStringList names;
    std::optional<QString> password;
    if (added && examora_->hasNetwork()) {
        const std::shared_ptr<Network>& master = examora_->getNetwork();
        for (auto it = master->getAssessmentCriteria().cbegin(); it != master->getAssessmentCriteria().cend(); ++it)
            names.append(it.value()->getName());
        if (master->isPasswordProtected())
            password = master->getPassword();
    }
    onUiThread([this, added, names, password] {
        for (PXAction* a : {actionSave_, actionClear_, actionKovrel_})
            a->setEnabled(added);
        resetTitle();
        masterPwdFld_->setEnabled(added);
        criteriaList_->setEnabled(added);
        if (!added) {
            masterPwdFld_->clear();
            // Emptying a list that has a selection runs its selection handler with nothing
            // selected. That only turns controls off, so it agrees with the sweep below.
            criteriaList_->clear();
            for (QWidget* w : std::initializer_list<QWidget*>{criteriaAddBtn_, criteriaEditBtn_, criteriaRemoveBtn_,
                                                              testEditBtn_, testCreateBtn_, assessSelectAllRb_,
                                                              assessUnselectAllRb_, assessList_, assessAddBtn_,
                                                              assessRemoveBtn_, assessAssessBtn_, reportsSelectAllRb_,
                                                              reportsUnselectAllRb_, reportsViewBtn_, reportsRemoveBtn_})
                w->setEnabled(false);
            assessList_->clear();
            reportsTableModel_->removeRows(0, reportsTableModel_->rowCount());
            return;
        }
        if (password)
            masterPwdFld_->setText(*password);
        // The default criteria has to be added before the others, because criteriaSelected takes
        // row 0 to be the default. It may also be among the names read from the master, and the
        // findRow check in the loop then keeps it from appearing twice.
        if (!findRow(criteriaList_, Examora::DEFAULT_CRITERIA_NAME()))
            criteriaList_->addItem(Examora::DEFAULT_CRITERIA_NAME());
        for (const QString& name : names) {
            if (!findRow(criteriaList_, name))
                criteriaList_->addItem(name);
        }
        criteriaAddBtn_->setEnabled(true);
    });
}

void ExamoraFrame::testNetworkUpdated(const ExamoraEvent& event)
{
    if (!known(event))
        return;
    const bool added = event.getType() == ExamoraEvent::ADDED;
    // Copied now, since the queued function may run after the event is gone.
    const QString name = event.getNetwork()->getDisplayName();
    onUiThread([this, added, name] {
        QListWidgetItem* row = findRow(assessList_, name);
        if (added) {
            // A network that is already listed gets no second row, and the user's selection stays
            // as it is.
            if (row)
                return;
            assessList_->addItem(name);
            // Selecting the rows runs testNetworksSelected, which is what enables the radio
            // buttons, Remove and Assess.
            assessList_->selectAll();
            return;
        }
        // Deleting a list item also takes it out of its list. For a name that is not listed the
        // pointer is null and the delete does nothing.
        delete row;
        // testNetworksSelected never turns the radio buttons off, so that is done here once the
        // last row has gone. While rows remain, the selection decides about the rest.
        if (assessList_->count() == 0) {
            for (QWidget* w : std::initializer_list<QWidget*>{assessSelectAllRb_, assessUnselectAllRb_,
                                                              assessRemoveBtn_, assessAssessBtn_})
                w->setEnabled(false);
        }
    });
}

void ExamoraFrame::reportUpdated(const ExamoraEvent& event)
{
    if (!known(event))
        return;
    const bool added = event.getType() == ExamoraEvent::ADDED;
    const AssessmentReport* report = event.getReport();
    // Key and summary are copied before the hand-over, so the queued function does not need the
    // report itself.
    const QString key = report->getKey();
    const std::array<QString, 4> summary = report->getSummary();
    onUiThread([this, added, key, summary] {
        // A row with the same key goes in both cases. For a removal that is the whole job; for an
        // addition it means the new report replaces the old one and moves to the end. Rows a, b, c
        // become a, c, b when b is added again.
        for (int row = 0; row < reportsTableModel_->rowCount(); ++row) {
            if (reportsTableModel_->item(row, ReportsTableModel::KEY_COLUMN)->text() == key) {
                reportsTableModel_->removeRow(row);
                break;
            }
        }
        if (added) {
            QList<QStandardItem*> cells;
            // The cells go in as columns 0 to 3, and the one at KEY_COLUMN has to be the report's
            // key, or the search above would not find this row later. appendRow passes the items
            // to the model, which then owns them.
            for (const QString& cell : summary)
                cells.append(new QStandardItem(cell));
            reportsTableModel_->appendRow(cells);
            // Runs reportsSelected, which enables the radio buttons, View and Remove.
            reportsTable_->selectAll();
            return;
        }
        // As with the test networks, the radio buttons go off only when the table is empty.
        if (reportsTableModel_->rowCount() == 0) {
            for (QWidget* w : std::initializer_list<QWidget*>{reportsSelectAllRb_, reportsUnselectAllRb_,
                                                              reportsViewBtn_, reportsRemoveBtn_})
                w->setEnabled(false);
        }
    });
}

void ExamoraFrame::criteriaUpdated(const ExamoraEvent& event)
{
    if (!known(event))
        return;
    const bool added = event.getType() == ExamoraEvent::ADDED;
    const QString name = event.getCriteria()->getName();
    onUiThread([this, added, name] {
        QListWidgetItem* row = findRow(criteriaList_, name);
        if (added) {
            if (!row)
                criteriaList_->addItem(name);
            return;
        }
        // The list would move the selection to the next row, and a second
        // Remove would delete that one too: nothing stays selected.
        const QSignalBlocker quiet(criteriaList_);
        delete row;
        criteriaList_->clearSelection();
        criteriaList_->setCurrentItem(nullptr, QItemSelectionModel::Clear);
        // The list's signals are blocked here, so its selection handler does not run and has to be
        // replaced by this direct call.
        criteriaSelected(false);
        // The call above turned Add off along with the rest, but adding needs no selection, so it
        // comes back on while the list has rows.
        if (criteriaList_->count() > 0)
            criteriaAddBtn_->setEnabled(true);
    });
}

// ---- selections and enabling ----

void ExamoraFrame::enableControls() { actionKovrel_->setEnabled(examora_->hasNetwork()); }

// Switches the seven controls that depend on a chosen criteria. Row 0 is the default that
// networkUpdated adds first; it can be edited but not removed or used to create a test network.
// Selecting row 0 therefore leaves five controls on, while selecting row 1 leaves all seven on.
void ExamoraFrame::criteriaSelected(bool selected)
{
    for (QWidget* w : std::initializer_list<QWidget*>{criteriaAddBtn_, criteriaEditBtn_, criteriaRemoveBtn_,
                                                      testEditBtn_, testCreateBtn_, assessList_, assessAddBtn_})
        w->setEnabled(selected);
    // selected has to be tested first, because first() must not be called on an empty list.
    if (selected && criteriaList_->row(criteriaList_->selectedItems().first()) == 0) {
        criteriaRemoveBtn_->setEnabled(false);
        testCreateBtn_->setEnabled(false);
    }
}

void ExamoraFrame::testNetworksSelected()
{
    const bool selected = !assessList_->selectedItems().isEmpty();
    // The radio buttons are only turned on here, never off. After Unselect all there are still
    // rows, and Select all has to stay usable to get them back.
    if (selected) {
        assessSelectAllRb_->setEnabled(true);
        assessUnselectAllRb_->setEnabled(true);
    }
    assessRemoveBtn_->setEnabled(selected);
    assessAssessBtn_->setEnabled(selected);
}

void ExamoraFrame::reportsSelected()
{
    const bool selected = reportsTable_->selectionModel()->hasSelection();
    // The same rule as in testNetworksSelected: losing the selection leaves the radio buttons on,
    // and reportUpdated turns them off when the last row goes.
    if (selected) {
        reportsSelectAllRb_->setEnabled(true);
        reportsUnselectAllRb_->setEnabled(true);
    }
    reportsViewBtn_->setEnabled(selected);
    reportsRemoveBtn_->setEnabled(selected);
}

// Watches the password field and the assess list for loss of focus. Every event still goes on to
// the base class, so both widgets keep their normal behaviour.
bool ExamoraFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == masterPwdFld_ && examora_->hasNetwork()) {
            // The reason for leaving the field does not matter here, so switching to another
            // window hands the password over too. Emptying the field over a protected master
            // passes on an empty string.
            const QString typed = masterPwdFld_->text();
            // An empty field over an unprotected master changes nothing.
            if (!typed.isEmpty() || examora_->getNetwork()->isPasswordProtected())
                examora_->setPassword(typed);
        } else if (watched == assessList_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The selection is dropped when the focus moves to another widget of the window. It is
            // kept when another window becomes active or a popup menu opens, because the user is
            // then expected to come back to the same rows.
            assessList_->clearSelection();
        }
    }
    return PXFrame::eventFilter(watched, event);
}

// ---- closing ----

bool ExamoraFrame::askToSaveChanges()
{
    // True tells the caller that it may drop the master: there was nothing to save, the changes
    // were saved, or the user chose not to keep them. A save that fails or is cancelled counts as
    // false.
    if (!examora_->hasChanged())
        return true;
    const int answer = PXDialog::showConfirmDialog(this, text("menu_save"), PXDialog::MESSAGE_QUESTION,
                                                   text("kovrel_closeConfirm"), PXDialog::OPTION_YES_NO_CANCEL);
    switch (answer) {
    case PXDialog::BUTTON_YES:
        // Going on is safe only once the changes are in a file.
        return saveNetwork(true) == SaveResult::Saved;
    case PXDialog::BUTTON_NO:
        // With the flag cleared, a second call finds nothing to ask about.
        examora_->setChanged(false);
        return true;
    default:
        // Cancel, or the question closed: the user has not agreed to lose anything.
        return false;
    }
}

// Hides the window without destroying it, so getInstance can go on returning the same object. The
// question has to come before setNetwork(nullptr), while there is still a master to save. False
// means that the user stayed and nothing was dropped.
bool ExamoraFrame::close()
{
    if (!askToSaveChanges())
        return false;
    examora_->setNetwork(nullptr);
    hide();
    return true;
}

void ExamoraFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window by itself. close() hides it only after
    // the user has agreed, so Cancel leaves it open.
    event->ignore();
    close();
}

void ExamoraFrame::clear() { examora_->clear(); }

void ExamoraFrame::preferences() { KV_LOG_DEBUG(logger, "Preferences"); }

void ExamoraFrame::showError(const QString& message)
{
    PXDialog::showMessageDialog(this, text("errorTitle"), PXDialog::MESSAGE_ERROR, message, PXDialog::OPTION_OK);
}

QString ExamoraFrame::selectedCriteriaName() const
{
    const QList<QListWidgetItem*> selected = criteriaList_->selectedItems();
    // With nothing selected the default criteria's name is returned, so callers need no check of
    // their own. The list allows a single selection, so the first item is the only one.
    return selected.isEmpty() ? Examora::DEFAULT_CRITERIA_NAME() : selected.first()->text();
}

}  // namespace kv
