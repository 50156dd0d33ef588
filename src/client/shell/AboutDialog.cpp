/*
 * Shows a small modeless box with three lines of product information above an OK button. The
 * constructor builds everything through buildControls, which stacks the two panels, so okBtn_ and
 * lines_ are filled before the first key event. OK, or a plain Enter, closes the box, and closing
 * also deletes it.
 */
#include "client/shell/AboutDialog.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

AboutDialog* AboutDialog::showDialog(QWidget* owner)
{
    // WA_DeleteOnClose makes the dialog delete itself, so the returned pointer must not be used
    // after the box has closed.
    auto* dialog = new AboutDialog(owner);
    dialog->show();
    return dialog;
}

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(uiText(QStringLiteral("helpabout")));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // The size is settled before centring, which would otherwise work from the size the box had
    // before its contents were laid out.
    adjustSize();
    GUIHelper::center(this);
}

void AboutDialog::buildControls()
{
    auto* content = new QWidget(this);
    paintSecondaryBackground(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both panels are created without a parent; adding them to the layout hands them to content.
    layout->addWidget(createCenterPanel());
    layout->addWidget(createButtonPanel());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content);
    // Not resizable.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* AboutDialog::createCenterPanel()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(15, 15, 15, 15);  // the panel's 10 and the labels' 5
    grid->setSpacing(10);
    const Resources& r = Resources::getInstance();
    const QString texts[] = {ApplicationManager::getApplicationName(),
                             r.getFormattedString(QStringLiteral("about_version"), ApplicationManager::getFullVersion()),
                             r.getFormattedString(QStringLiteral("about_buildNum"), ApplicationManager::getBuild())};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(texts[i]);
        // Plain text keeps characters such as < in the name or version from being read as markup.
        label->setTextFormat(Qt::PlainText);
        QFont font = applicationFont();
        if (i == 0) {
            font.setBold(true);
            const int points = ApplicationManager::getFont().pointSize;
            // Only the name line is enlarged: a setting of 10 gives 12 points, and a size of 0 or
            // less falls back to 12 and gives 14.
            setLayoutPointSize(font, (points > 0 ? points : 12) + 2);
        }
        label->setFont(font);
        grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        lines_ << label;
    }
    return panel;
}

QWidget* AboutDialog::createButtonPanel()
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    okBtn_ = languageImageButton(QStringLiteral("ok"), panel);
    okBtn_->setObjectName(QStringLiteral("button_ok"));
    connect(okBtn_, &QAbstractButton::clicked, this, &QWidget::close);
    row->addStretch();
    row->addWidget(okBtn_);
    row->addStretch();
    return panel;
}

void AboutDialog::keyPressEvent(QKeyEvent* e)
{
    // OK is the default button; as an image button the toolkit does not press it by itself.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The keypad's Enter carries KeypadModifier, which the mask ignores, while Ctrl+Return
        // goes on to QDialog. The click takes the same path to close as the mouse does.
        okBtn_->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace kv
