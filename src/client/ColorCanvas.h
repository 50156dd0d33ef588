#pragma once

#include "client/PXDialog.h"

#include <QColor>
#include <QFrame>
#include <QMap>
#include <QPushButton>

#include <functional>
#include <optional>

class QSlider;
class QSpinBox;

namespace kv {

// A colour choice: eighteen standard swatches, one swatch for a freely chosen
// colour with a button that opens the red-green-blue dialog, and optionally a
// button back to the default. Listeners hear every change as (old, new).
class ColorCanvas : public QWidget {
public:
    using Color = std::optional<QColor>;
    using Listener = std::function<void(const Color& oldColor, const Color& newColor)>;
    static const QList<QColor>& standardColors();

    // A default colour shows the default button; `defaultBackground` is what it chooses.
    explicit ColorCanvas(const Color& defaultColor = std::nullopt, const Color& defaultBackground = std::nullopt,
                         QWidget* parent = nullptr);
    // Selects the colour without notifying anybody.
    void setColor(const Color& c);
    Color getColor() const { return current_; }
    void setCanvasEnabled(bool on);
    void addColorListener(Listener l) { listeners_.push_back(std::move(l)); }
    // The swatch selected: its index among the standard ones, 18 for the other swatch, -1 for none.
    int selectedSwatch() const;
    QPushButton* otherButton() const { return otherButton_; }
    QPushButton* defaultButton() const { return defaultButton_; }
    // A user's click on a swatch (index as selectedSwatch).
    void clickSwatch(int index);

    class Swatch : public QFrame {
    public:
        Swatch(const QColor& c, ColorCanvas* canvas, int index);
        QColor colorChoice;
        bool selected = false;
        void setSelected(bool on);

    protected:
        void paintEvent(QPaintEvent* e) override;
        void mousePressEvent(QMouseEvent* e) override;

    private:
        ColorCanvas* canvas_;
        int index_;
    };

private:
    void choose(const Color& c);
    QList<Swatch*> standard_;
    Swatch* other_ = nullptr;
    Swatch* currentSwatch_ = nullptr;
    Color current_;
    Color old_;
    Color defaultBackground_;
    QPushButton* otherButton_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    bool enabled_ = true;
    std::vector<Listener> listeners_;
};

// The red-green-blue dialog: three sliders and three spin boxes kept in step,
// a preview, and OK. OK returns the colour shown; the close box cancels.
class RGBDialog : public PXDialog {
public:
    explicit RGBDialog(QWidget* owner);
    static std::optional<QColor> showDialog(QWidget* parent);
    QColor getSelectedColor() const { return color_; }
    void setSelectedColor(const QColor& c);

private:
    void updateChooser();
    QColor color_{Qt::white};
    QSlider* sliders_[3] = {};
    QSpinBox* fields_[3] = {};
    QWidget* preview_ = nullptr;
    bool adjusting_ = false;
};

}  // namespace kv
