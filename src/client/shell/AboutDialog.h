#pragma once

#include <QDialog>

class QAbstractButton;
class QLabel;

namespace kv {

// The About box: the program's name with its edition and version, the full
// version and the build. Not modal; every call makes a new one.
class AboutDialog : public QDialog {
public:
    // Builds a box owned by `owner` (none: a window of its own), shows it and returns at once.
    static AboutDialog* showDialog(QWidget* owner);

    explicit AboutDialog(QWidget* owner);

    QAbstractButton* okButton() const { return okBtn_; }
    // The three lines, top to bottom.
    QList<QLabel*> lines() const { return lines_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    QWidget* createCenterPanel();
    QWidget* createButtonPanel();

    QAbstractButton* okBtn_ = nullptr;
    QList<QLabel*> lines_;
};

}  // namespace kv
