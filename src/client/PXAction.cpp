/*
 * Provides actions whose text is looked up by key, and a tool button that swaps its picture as the
 * mouse enters, presses, releases and leaves.
 */
#include "client/PXAction.h"

#include "util/Resources.h"

namespace kv {

QString uiText(const QString& key)
{
    // Only a null result falls back to the key; a text that exists but is empty is kept.
    const QString text = Resources::getInstance().get(key);
    return text.isNull() ? key : text;
}

PXAction::PXAction(const QString& nameKey, QObject* parent, const QKeySequence& stroke)
    : QAction(uiText(nameKey), parent)
{
    // Keeps the key as the object name, so an action can be found whatever its displayed text is.
    setObjectName(nameKey);
    if (!stroke.isEmpty())
        setShortcut(stroke);
}

PXToggleAction::PXToggleAction(const QString& nameKey, QObject* parent) : PXAction(nameKey, parent)
{
    setCheckable(true);
}

PXImageButton::PXImageButton(const QPixmap& enabled, const QPixmap& rollover, const QPixmap& pressed,
                             const QPixmap& disabled, QWidget* parent)
    : QToolButton(parent), enabled_(enabled), rollover_(rollover), pressed_(pressed), disabled_(disabled)
{
    QIcon icon(enabled);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    setIcon(icon);
    setIconSize(enabled.size());
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void PXImageButton::show(const QPixmap& p)
{
    // A missing picture leaves the current one in place, and a disabled button does not react to
    // the mouse.
    if (p.isNull() || !isEnabled())
        return;
    // The new icon replaces the old one whole, so the disabled picture has to be added again each
    // time.
    QIcon icon(p);
    if (!disabled_.isNull())
        icon.addPixmap(disabled_, QIcon::Disabled);
    setIcon(icon);
}

void PXImageButton::enterEvent(QEnterEvent* e)
{
    show(rollover_);
    QToolButton::enterEvent(e);
}

void PXImageButton::leaveEvent(QEvent* e)
{
    show(enabled_);
    QToolButton::leaveEvent(e);
}

void PXImageButton::mousePressEvent(QMouseEvent* e)
{
    show(pressed_);
    QToolButton::mousePressEvent(e);
}

void PXImageButton::mouseReleaseEvent(QMouseEvent* e)
{
    show(rollover_);
    QToolButton::mouseReleaseEvent(e);
}

}  // namespace kv
