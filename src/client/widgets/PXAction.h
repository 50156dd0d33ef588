#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QToolButton>

namespace kv {

// The UI bundle text of `key`; the key itself when the bundle lacks it, so a
// missing text shows up instead of an empty label.
QString uiText(const QString& key);

// An action named from the UI bundle, with an optional key stroke; the menu
// items and toolbar buttons made from it share its text, state and handler.
class PXAction : public QAction {
public:
    PXAction(const QString& nameKey, QObject* parent, const QKeySequence& stroke = {});
    QKeySequence getStroke() const { return shortcut(); }
};

// A checkable action of a check menu item.
class PXToggleAction : public PXAction {
public:
    PXToggleAction(const QString& nameKey, QObject* parent);
};

// A button drawn from images: enabled, rollover, pressed and, when it exists,
// disabled (else the toolkit greys the enabled image).
class PXImageButton : public QToolButton {
public:
    PXImageButton(const QPixmap& enabled, const QPixmap& rollover, const QPixmap& pressed, const QPixmap& disabled,
                  QWidget* parent = nullptr);
    // A button with two looks (connect and disconnect): the second group is swapped in on demand.
    void setSecondGroup(const QPixmap& enabled, const QPixmap& rollover, const QPixmap& pressed, const QPixmap& disabled);
    void setPrimaryIconGroup();
    void setSecondaryIconGroup();
    bool isPrimaryIconGroup() const { return primary_; }
    bool isSecondaryIconGroup() const { return !primary_; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // A button that takes the focus (a dialog's) shows it with its rollover look.
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void show(const QPixmap& p);
    QPixmap enabled_, rollover_, pressed_, disabled_;
    QPixmap group_[2][4];
    bool primary_ = true;
};

// The dialog button `name` drawn from its images in the interface language
// ("en_btn_enabled_submit.png" and the other states); a plain text button when
// the images are not built in.
QAbstractButton* languageImageButton(const QString& name, QWidget* parent = nullptr);

}  // namespace kv
