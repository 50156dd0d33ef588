/*
 * Stateless helpers for the assessment editor: one checks typed addresses, the others build
 * buttons, labels and tool tips whose images follow the current language and whose text is never
 * read as markup.
 */
#include "client/assessment/AssessmentEditorSupport.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "util/ApplicationManager.h"

#include <QLabel>

namespace kv::assessmenteditor {

bool isDottedQuad(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('.'));
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // Catches inner gaps: "1..2.3" also splits into four parts.
        if (part.isEmpty())
            return false;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
            // Checked after each digit, so value never passes 2559 and a long digit run cannot
            // overflow; leading zeros pass, "007" counting as 7.
            if (value > 255)
                return false;
        }
    }
    return true;
}

QString languageCode()
{
    return ApplicationManager::getLanguage() == QLatin1String("ja") ? QStringLiteral("ja") : QStringLiteral("en");
}

PXImageButton* imageButton(const QString& name, bool withRollover, bool withDisabled)
{
    const QString lang = languageCode();
    auto image = [&](const char* state) {
        return DeviceImageRetriever::getInstance().findImage(lang + QStringLiteral("_btn_") + QLatin1String(state)
                                                             + QLatin1Char('_') + name + QStringLiteral(".png"));
    };
    // Created without a parent, so the caller must give it an owner.
    auto* button = new PXImageButton(image("enabled"), withRollover ? image("rollover") : QPixmap(), image("pressed"),
                                     withDisabled ? image("disabled") : QPixmap());
    button->setObjectName(QStringLiteral("button_") + name);
    if (button->icon().isNull())
        button->setText(name);
    return button;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // QLabel's default format guesses, and would show "<b>x</b>" as a bold x.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainToolTip(const QString& text)
{
    // Qt shows no tip for empty text, but an empty span would count as text.
    if (text.isEmpty())
        return text;
    return QStringLiteral("<span style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</span>");
}

}  // namespace kv::assessmenteditor
