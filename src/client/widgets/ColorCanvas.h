#pragma once

#include "client/widgets/PXDialog.h"

#include <QColor>
#include <QFrame>
#include <QLayout>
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
    QAbstractButton* otherButton() const { return otherButton_; }
    QAbstractButton* defaultButton() const { return defaultButton_; }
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
    QAbstractButton* otherButton_ = nullptr;
    QAbstractButton* defaultButton_ = nullptr;
    bool enabled_ = true;
    std::vector<Listener> listeners_;
};

// The red-green-blue dialog: three sliders and three spin boxes kept in step,
// a preview, and OK. There is no cancel: OK and the close box alike return the
// colour shown.
class RGBDialog : public PXDialog {
public:
    // A grid filled row by row from the layout's items in order: each column as
    // wide as its widest cell, each row as high as its highest, gaps between.
    // It holds at most rows x columns items.
    class SmartGridLayout : public QLayout {
    public:
        SmartGridLayout(int rows, int columns, QWidget* parent = nullptr);
        ~SmartGridLayout() override;
        void addItem(QLayoutItem* item) override { items_.append(item); }
        int count() const override { return static_cast<int>(items_.size()); }
        QLayoutItem* itemAt(int index) const override { return items_.value(index); }
        QLayoutItem* takeAt(int index) override;
        QSize sizeHint() const override;
        QSize minimumSize() const override { return sizeHint(); }
        void setGeometry(const QRect& rect) override;
        // The preferred size; throws std::out_of_range when there are more items than cells.
        QSize layoutSize() const;
        int getXGap() const { return xGap_; }
        int getYGap() const { return yGap_; }

    private:
        // Column widths and row heights, at least 1 each.
        void measure(QList<int>& widths, QList<int>& heights) const;
        int rows_;
        int columns_;
        int xGap_ = 2;
        int yGap_ = 2;
        QList<QLayoutItem*> items_;
    };

    // Gives its first item its preferred size, centred; other items are not placed.
    class CenterLayout : public QLayout {
    public:
        explicit CenterLayout(QWidget* parent = nullptr) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
        ~CenterLayout() override;
        void addItem(QLayoutItem* item) override { items_.append(item); }
        int count() const override { return static_cast<int>(items_.size()); }
        QLayoutItem* itemAt(int index) const override { return items_.value(index); }
        QLayoutItem* takeAt(int index) override;
        QSize sizeHint() const override;
        QSize minimumSize() const override { return sizeHint(); }
        void setGeometry(const QRect& rect) override;

    private:
        QList<QLayoutItem*> items_;
    };

    explicit RGBDialog(QWidget* owner);
    // Opens at `start`; OK and the close box alike return the colour shown.
    static QColor showDialog(QWidget* parent, const QColor& start);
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
