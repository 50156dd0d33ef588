/*
 * Turns tree rows into text, icon, font and colours, and answers tooltip requests. Both overridden
 * entry points read the contact pointer from the item data under ContactRole; a null pointer marks
 * a group row. Painting goes through initStyleOption, which asks contactRow or groupRow for a Row
 * and copies it over what the base class put in the option. The contact is not owned here, so it
 * must outlive the row that points to it.
 */
#include "client/sharing/ContactRenderer.h"

#include "client/sharing/ConfluoImageCache.h"
#include "client/widgets/Helpers.h"
#include "util/ConfluoResources.h"
#include "util/Resources.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace kv {

namespace {

QString bundleText(const char* key, const char* fallback)
{
    const QString text = ConfluoResources::getInstance().get(QLatin1String(key));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

}  // namespace

ContactRenderer::ContactRenderer(QObject* parent) : QStyledItemDelegate(parent) {}

void ContactRenderer::setSelectionColors(const QColor& background, const QColor& text)
{
    selectedBackground_ = background;
    selectedText_ = text;
}

QString ContactRenderer::toolTipOf(const ContactStatus& contact)
{
    QString html = QStringLiteral("<html><table border='0'><tr><td colspan='2'><b><font size='-1'>")
                   + QString(contact.getUser()).replace(QLatin1Char('%'), QLatin1Char('@')).toHtmlEscaped()
                   + QStringLiteral("</font></b><table border='0' cellpadding='1' cellspacing='1'>");
    const QString status = contact.getStatusMessage(contact.getHighestResource());
    if (!status.isEmpty())
        html += QStringLiteral("<tr><td nowrap><b>") + bundleText("status", "Status").toHtmlEscaped()
                + QStringLiteral(":</b></td><td nowrap>") + status.toHtmlEscaped() + QStringLiteral("</td></tr>");
    const QString version = contact.getVersionInfo();
    if (!version.isNull())
        html += QStringLiteral("<tr><td nowrap><b>") + bundleText("using", "Using").toHtmlEscaped()
                + QStringLiteral(":</b></td><td nowrap>") + version.toHtmlEscaped() + QStringLiteral("</td></tr>");
    return html + QStringLiteral("</table></td></tr></table></html>");
}

ContactRenderer::Row ContactRenderer::contactRow(const ContactStatus& contact, bool selected)
{
    Row row;
    const QString label = contact.getName().isNull() ? contact.getUser() : contact.getName();
    row.toolTip = toolTipOf(contact);
    row.font = applicationFont();
    const PresenceModeOpt mode = contact.getPresence();
    const Status& status = StatusFactory::getStatus(mode);
    const qsizetype at = label.indexOf(QLatin1Char('@'));
    const QString user = at > 0 ? label.left(at) : QString();
    row.text = user + QLatin1Char('(') + status.getTitle() + QLatin1Char(')');
    // The grey depends on there being no resources, not on the mode: a contact with resources
    // whose highest one has no mode reads as offline but keeps the style's colour.
    if (contact.size() == 0) {
        row.color = selected ? applicationSecondaryColor() : QColor(128, 128, 128);
        row.icon = presenceModeIcon(std::nullopt);
        row.iconName = StatusFactory::getStatus(std::nullopt).getShortcut();
    } else {
        row.icon = presenceModeIcon(mode);
        row.iconName = status.getShortcut();
    }
    return row;
}

ContactRenderer::Row ContactRenderer::groupRow(const QString& group)
{
    Row row;
    Resources& r = Resources::getInstance();
    QString family = r.get(QStringLiteral("applicationFont"));
    if (family.isEmpty())
        family = QStringLiteral("MS Sans Serif");
    bool ok = false;
    // Text that is not a number, or a size of zero or less, falls back to 12.
    int size = r.get(QStringLiteral("applicationFontSize")).toInt(&ok);
    if (!ok || size <= 0)
        size = 12;
    row.font = QFont(family);
    setLayoutPointSize(row.font, size);
    row.font.setBold(true);
    row.text = group;
    return row;
}

void ContactRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class has to run first: it fills the same fields from the item data and would
    // otherwise overwrite the row.
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state & QStyle::State_Selected;
    const auto* contact = static_cast<const ContactStatus*>(index.data(ContactRole).value<void*>());
    const Row row = contact ? contactRow(*contact, selected) : groupRow(index.data(Qt::DisplayRole).toString());
    option->text = row.text;
    option->font = row.font;
    option->icon = row.icon;
    // The base class sets this flag from the item's own decoration data, so it has to be brought
    // in line with the row's icon here, or the icon is not drawn.
    if (!row.icon.isNull())
        option->features |= QStyleOptionViewItem::HasDecoration;
    else
        option->features &= ~QStyleOptionViewItem::HasDecoration;
    if (selectedBackground_.isValid())
        option->palette.setColor(QPalette::Highlight, selectedBackground_);
    if (selectedText_.isValid())
        option->palette.setColor(QPalette::HighlightedText, selectedText_);
    // Applied after the selection colours, so an offline contact's colour wins whether or not the
    // row is selected.
    if (row.color) {
        option->palette.setColor(QPalette::Text, *row.color);
        option->palette.setColor(QPalette::HighlightedText, *row.color);
    }
}

bool ContactRenderer::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip) {
        const auto* contact = static_cast<const ContactStatus*>(index.data(ContactRole).value<void*>());
        if (!contact) {
            // A group row has no tooltip: one left over from a contact row is hidden, and
            // returning true keeps the base class from handling the event.
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), toolTipOf(*contact), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace kv
