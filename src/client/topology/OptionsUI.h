#pragma once

#include <QColor>
#include <QDialog>

#include <optional>

class QAbstractButton;
class QCheckBox;

namespace kv {

class ColorCanvas;
class TopologyWindow;

// The Preferences dialog of a topology window: the canvas background colour,
// applied at once to the owning window, and the two options read when later
// windows open. There is no cancel: the close button and the close box both
// store the two check boxes.
class OptionsUI : public QDialog {
public:
    explicit OptionsUI(TopologyWindow* owner);

    // Selects the colour in the colour chooser without applying it.
    virtual void setDefaultColor(const std::optional<QColor>& colour);

    ColorCanvas* colorPanel() const { return colorPanel_; }
    QCheckBox* devListCheckbox() const { return devListCheckbox_; }
    QCheckBox* autosizeKovrelCheckbox() const { return autosizeKovrelCheckbox_; }
    QAbstractButton* closeButton() const { return closeButton_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildFrame();
    QWidget* createOptionsPanel();
    QWidget* createButtonPanel();
    void closeDown();

    TopologyWindow* meshFrame_;
    ColorCanvas* colorPanel_ = nullptr;
    QCheckBox* devListCheckbox_ = nullptr;
    QCheckBox* autosizeKovrelCheckbox_ = nullptr;
    QAbstractButton* closeButton_ = nullptr;
    bool closedDown_ = false;
};

// The program-wide tooltip switch: while off, no widget shows a tooltip.
class ToolTipSwitch {
public:
    static void setEnabled(bool on);
    static bool isEnabled();
};

}  // namespace kv
