/*
 * Small helpers that give the sharing dialogs their texts, colours, labels and buttons in one
 * common look.
 */
#include "client/sharing/ConfluoDialogParts.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "util/ConfluoResources.h"
#include "util/Resources.h"

#include <QAbstractButton>
#include <QLabel>

namespace kv::confluo_ui {

QString text(const QString& key)
{
    return ConfluoResources::getInstance().get(key);
}

QColor lookColor(const char* key, QRgb fallback)
{
    // The bundle's colour wins when there is one; `fallback` is a plain RGB value such as
    // 0x0F9106.
    const auto color = Resources::getInstance().getColor(QLatin1String(key));
    return color ? QColor(color->red, color->green, color->blue) : QColor(fallback);
}

QLabel* formLabel(const QString& label)
{
    // The label is shown as rich text, so characters such as "&" are escaped to appear literally.
    auto* widget = new QLabel(label.toHtmlEscaped() + QLatin1Char(':'));
    widget->setTextFormat(Qt::RichText);
    widget->setFont(applicationFont());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, applicationSecondaryColor());
    widget->setPalette(palette);
    return widget;
}

QAbstractButton* imageButton(const char* role, QWidget* parent)
{
    // The role picks the image and the object name: "ok" gives "button_ok".
    QAbstractButton* button = languageImageButton(QLatin1String(role), parent);
    button->setObjectName(QStringLiteral("button_") + QLatin1String(role));
    return button;
}

}  // namespace kv::confluo_ui
