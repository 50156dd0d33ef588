#pragma once

#include "client/sharing/ContactStatus.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStyledItemDelegate>

#include <optional>

namespace kv {

// Draws the rows of the contact tree: a contact as its user part and shown
// status ("alice(Online)") with the status icon, grey while offline, and an
// HTML tooltip with the full id; a group as its name in bold. The row is
// worked out from the contact at every paint, so a presence change needs only
// that row repainted.
class ContactRenderer : public QStyledItemDelegate {
public:
    // The item data role that holds a row's ContactStatus* (absent on group rows).
    static constexpr int ContactRole = Qt::UserRole + 1;

    struct Row {
        QString text;
        QIcon icon;
        QString iconName;  // the status shortcut of the icon; empty for a group
        std::optional<QColor> color;  // none: the colour the style gives
        QFont font;
        QString toolTip;  // empty for a group
    };

    explicit ContactRenderer(QObject* parent = nullptr);

    static Row contactRow(const ContactStatus& contact, bool selected);
    static Row groupRow(const QString& group);
    // The tooltip document of a contact; every text put into it is escaped.
    static QString toolTipOf(const ContactStatus& contact);

    void setSelectionColors(const QColor& background, const QColor& text);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QColor selectedBackground_;
    QColor selectedText_;
};

}  // namespace kv
