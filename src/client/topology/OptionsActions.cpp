// The topology window's view switches and its Preferences entry.
#include "client/widgets/Helpers.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/OptionsUI.h"
#include "util/Resources.h"

#include <QApplication>
#include <QMenu>

namespace kv {

namespace {

QString boolText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Finds the windows among all top-level widgets of the application, hidden ones included.
QList<MeshdraftFrame*> openWindows()
{
    QList<MeshdraftFrame*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<MeshdraftFrame*>(w))
            out << f;
    return out;
}

}  // namespace

// Connects the view actions to the canvas and sets their initial check marks. The handlers keep
// the canvas pointer read here, so meshdraftPanel_ and the actions must exist before the call.
void MeshdraftFrame::createViewSwitches()
{
    Meshdraft* canvas = meshdraftPanel_;
    const std::pair<PXAction*, std::pair<void (Meshdraft::*)(), bool (Meshdraft::*)() const>> labels[] = {
        {actionShowPorts_, {&Meshdraft::toggleDrawPorts, &Meshdraft::getDrawPorts}},
        {actionShowAddresses_, {&Meshdraft::toggleDrawAddresses, &Meshdraft::getDrawAddresses}},
        {actionShowHostnames_, {&Meshdraft::toggleDisplayHostnames, &Meshdraft::getDisplayHostnames}},
    };
    for (const auto& label : labels) {
        PXAction* action = label.first;
        // The member pointers are copied out because the handlers outlive the local table.
        const auto toggle = label.second.first;
        const auto get = label.second.second;
        action->setChecked((canvas->*get)());
        connect(action, &QAction::triggered, this, [action, canvas, toggle, get] {
            (canvas->*toggle)();
            // The mark is read back from the canvas, so it shows the canvas's state whatever the
            // click did to the action.
            action->setChecked((canvas->*get)());
        });
    }

    // Tooltips are one switch for the whole program, so every window's item follows it.
    actionShowToolTips_->setChecked(ToolTipSwitch::isEnabled());
    connect(actionShowToolTips_, &QAction::triggered, this, [this] {
        const bool on = actionShowToolTips_->isChecked();
        ToolTipSwitch::setEnabled(on);
        // setChecked() does not emit triggered, so updating the other windows does not run their
        // handlers in turn.
        for (MeshdraftFrame* w : openWindows())
            w->actionShowToolTips_->setChecked(on);
        Resources::getInstance().add(QString(Resources::ENABLE_TOOLTIPS), boolText(on));
    });

    // Thickness counts from 1 and the list from 0. Icons stop at the third: thickness 2 uses
    // line2.gif, while 3 and above share line3.gif.
    for (int t = 1; t <= actionLineThicknesses_.size(); ++t) {
        PXAction* action = actionLineThicknesses_.at(t - 1);
        const QPixmap icon = DeviceImageRetriever::getInstance().findImage(
            QStringLiteral("line%1.gif").arg(t >= 3 ? 3 : t));
        // The text goes only when an icon was found; otherwise it remains as the label.
        if (!icon.isNull()) {
            action->setIcon(QIcon(icon));
            action->setText(QString());
        }
        action->setChecked(canvas->getLineThickness() == t);
        connect(action, &QAction::triggered, this, [this, canvas, t] {
            canvas->setLineThickness(t);
            // Every action is set again, so exactly the chosen one is checked, even after a click
            // on the one already checked.
            for (int i = 0; i < actionLineThicknesses_.size(); ++i)
                actionLineThicknesses_.at(i)->setChecked(i + 1 == t);
        });
    }

    connect(actionOptions_, &QAction::triggered, this, [this] { showOptions(); });
}

QMenu* MeshdraftFrame::createToolbarsMenu()
{
    auto* menu = new QMenu(uiText(QStringLiteral("toolbars")), this);
    // Each row pairs the address of a member pointer with the item's name and its setting. The
    // loop fills that member through slot, so other methods can reach the item later.
    const std::pair<PXAction**, std::pair<const char*, QLatin1String>> groups[] = {
        {&cbToolbarFileItem_, {"file", Resources::KVF_SHOW_TOOLBAR_FILE}},
        {&cbToolbarEditItem_, {"edit", Resources::KVF_SHOW_TOOLBAR_EDIT}},
        {&cbToolbarInsertItem_, {"insert", Resources::KVF_SHOW_TOOLBAR_INSERT}},
        {&cbToolbarToolsItem_, {"tools", Resources::KVF_SHOW_TOOLBAR_TOOLS}},
    };
    for (const auto& [slot, group] : groups) {
        auto* item = new PXAction(QLatin1String(group.first), this);
        item->setCheckable(true);
        // An owned copy of the key, which the handler captures by value and uses after this method
        // has returned.
        const QString setting(group.second);
        item->setChecked(Resources::getInstance().getBoolean(setting));
        connect(item, &QAction::triggered, this, [this, item, setting] { toggleToolbarGroup(item, setting); });
        menu->addAction(item);
        *slot = item;
    }
    return menu;
}

void MeshdraftFrame::toggleToolbarGroup(PXAction* item, const QString& setting)
{
    // The new state comes from the stored setting, which another window may have changed.
    Resources& r = Resources::getInstance();
    // If another window has stored false while this item still shows a check, a click unchecks the
    // item, but on becomes true and the item is checked again. The toolbar group therefore
    // appears, following the setting and not the old mark.
    const bool on = !r.getBoolean(setting);
    item->setChecked(on);
    r.add(setting, boolText(on), true);
    manageToolbar();
}

void MeshdraftFrame::showOptions()
{
    OptionsUI dialog(this);
    // Set before exec(), which blocks until the dialog closes, so the colour panel opens with this
    // canvas's current background.
    dialog.setDefaultColor(meshdraftPanel_->getBackground());
    dialog.exec();
}

}  // namespace kv
