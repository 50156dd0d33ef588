/*
 * Supplies bundle texts, actions and image-drawn buttons for the interface. uiText() turns a key
 * into a label, which the actions take as their text. PXImageButton keeps the four pixmaps in use
 * beside two stored groups: the group setters copy a stored group over those in use, and the mouse
 * and focus handlers pick from them through show(). languageImageButton() chooses between such a
 * button and a plain text one.
 */
#include "client/widgets/PXAction.h"

#include "client/widgets/Helpers.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QPushButton>

namespace kv {

QString uiText(const QString& key)
{
    // Only a null text falls back to the key; a text that is present but empty is returned as it
    // is.
    const QString text = Resources::getInstance().get(key);
    return text.isNull() ? key : text;
}

PXAction::PXAction(const QString& nameKey, QObject* parent, const QKeySequence& stroke)
    : QAction(uiText(nameKey), parent)
{
    // The key, unlike the text, is the same in each language, so the action can be looked up by
    // it.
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
    // Set once from the first group's enabled image; switching groups does not change it.
    setIconSize(enabled.size());
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    group_[0][0] = enabled;
    group_[0][1] = rollover;
    group_[0][2] = pressed;
    group_[0][3] = disabled;
}

void PXImageButton::setSecondGroup(const QPixmap& enabled, const QPixmap& rollover, const QPixmap& pressed,
                                   const QPixmap& disabled)
{
    group_[1][0] = enabled;
    group_[1][1] = rollover;
    group_[1][2] = pressed;
    group_[1][3] = disabled;
}

void PXImageButton::setPrimaryIconGroup()
{
    enabled_ = group_[0][0], rollover_ = group_[0][1], pressed_ = group_[0][2], disabled_ = group_[0][3];
    primary_ = true;
    show(enabled_);
}

void PXImageButton::setSecondaryIconGroup()
{
    // setSecondGroup() has to come first: with null pixmaps here show() would leave the previous
    // icon in place.
    enabled_ = group_[1][0], rollover_ = group_[1][1], pressed_ = group_[1][2], disabled_ = group_[1][3];
    primary_ = false;
    show(enabled_);
}

void PXImageButton::show(const QPixmap& p)
{
    // A state without an image keeps the icon shown before, and a disabled button does not react
    // to the pointer or focus.
    if (p.isNull() || !isEnabled())
        return;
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

void PXImageButton::focusInEvent(QFocusEvent* e)
{
    show(rollover_);
    QToolButton::focusInEvent(e);
}

void PXImageButton::focusOutEvent(QFocusEvent* e)
{
    // Losing the focus must not end the rollover look while the pointer is still over the button.
    if (!underMouse())
        show(enabled_);
    QToolButton::focusOutEvent(e);
}

QAbstractButton* languageImageButton(const QString& name, QWidget* parent)
{
    const QString lang = ApplicationManager::getLanguage() == QLatin1String("ja") ? QStringLiteral("ja")
                                                                                 : QStringLiteral("en");
    auto image = [&](const char* state) {
        return DeviceImageRetriever::getInstance().findImage(lang + QStringLiteral("_btn_") + QLatin1String(state)
                                                             + QLatin1Char('_') + name + QStringLiteral(".png"));
    };
    // The enabled image alone decides; the other three may be null, which show() and the
    // constructor allow for.
    const QPixmap enabled = image("enabled");
    if (!enabled.isNull())
        return new PXImageButton(enabled, image("rollover"), image("pressed"), image("disabled"), parent);
    auto* plain = new QPushButton(name, parent);
    plain->setAutoDefault(false);
    return plain;
}

}  // namespace kv
