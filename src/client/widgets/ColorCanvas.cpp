/*
 * Provides a swatch-based colour picker and the red-green-blue dialog behind its other-colour
 * button, along with the two layouts that dialog uses. In the picker a user's choice saves
 * current_ in old_, moves the selection with setColor() and then reports through choose(). In the
 * dialog, sliders and spin boxes feed setSelectedColor(), and updateChooser() writes the colour
 * back to all of them while adjusting_ blocks their signals from feeding in again.
 * RGBDialog::showDialog() joins the halves: it takes the picker's start colour and returns the
 * final one.
 */
#include "client/widgets/ColorCanvas.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace kv {

namespace {

// An image button with the enabled, rollover and pressed images of `name` in
// the interface language; a text button if the images are not built in.
QAbstractButton* imageButton(const QString& name)
{
    QAbstractButton* button = languageImageButton(name);
    // "ok" becomes button_ok, while other names take a suffix: "default" becomes defaultButton.
    button->setObjectName(name == QLatin1String("ok") ? QStringLiteral("button_ok") : name + QStringLiteral("Button"));
    return button;
}

}  // namespace

// The position in this list is the swatch index used throughout the picker. The other swatch has
// the fixed index 18, just past these eighteen entries, so adding or removing a colour means
// changing that number too.
const QList<QColor>& ColorCanvas::standardColors()
{
    static const QList<QColor> colors = [] {
        QList<QColor> c;
        for (unsigned rgb : {0xFFFFFFu, 0x000000u, 0x0000FFu, 0x00FFFFu, 0xCCCCFFu, 0x404040u, 0x808080u, 0x009933u,
                             0x00FF00u, 0xC0C0C0u, 0xFF00FFu, 0xFFC800u, 0xFFAFAFu, 0xFF0000u, 0xFFFF00u, 0xFFFFCCu,
                             0xCCFFCCu, 0x009999u})
            c << QColor::fromRgb(rgb);
        return c;
    }();
    return colors;
}

// `index` is what a click reports back to the canvas: the place in standardColors(), or 18 for the
// other swatch.
ColorCanvas::Swatch::Swatch(const QColor& c, ColorCanvas* canvas, int index)
    : colorChoice(c), canvas_(canvas), index_(index)
{
    setFixedSize(32, 32);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void ColorCanvas::Swatch::setSelected(bool on)
{
    selected = on;
    update();
}

void ColorCanvas::Swatch::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    if (selected) {
        p.setPen(QPen(Qt::black, 5));
        // The 5-pixel pen is centred on the rectangle's edge, so an inset of 2.5 makes the ring
        // cover exactly the outer 5 pixels of the 32. The colour starts at 7, which leaves a
        // 2-pixel gap inside the ring.
        p.drawRect(QRectF(2.5, 2.5, 27, 27));
    }
    p.fillRect(7, 7, 18, 18, colorChoice);
}

void ColorCanvas::Swatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        canvas_->clickSwatch(index_);
}

ColorCanvas::ColorCanvas(const Color& defaultColor, const Color& defaultBackground, QWidget* parent)
    : QWidget(parent), defaultBackground_(defaultBackground)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    for (int i = 0; i < standardColors().size(); ++i) {
        auto* s = new Swatch(standardColors().at(i), this, i);
        standard_ << s;
        // Six swatches to a row: index 13 lands in row 2, column 1, counting from 0.
        grid->addWidget(s, i / 6, i % 6);
    }
    layout->addLayout(grid);
    // Right-aligned, left to right: the default button, the other-colour button, the other swatch.
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(5, 5, 5, 5);
    row->addStretch();
    const auto user = Resources::getInstance().getColor(Resources::KV_USER_BACKGROUND_COLOR);
    // The other swatch starts with the user's stored background colour, else the default
    // background, else white.
    const QColor start = user ? QColor(user->red, user->green, user->blue) : defaultBackground.value_or(QColor(Qt::white));
    other_ = new Swatch(start, this, 18);
    // Without a default colour the button is not created and defaultButton() returns null.
    if (defaultColor) {
        defaultButton_ = imageButton(QStringLiteral("default"));
        connect(defaultButton_, &QAbstractButton::clicked, this, [this] {
            // With no default background the click is ignored; passing the empty value on would
            // clear the selection.
            if (!defaultBackground_)
                return;
            old_ = current_;
            setColor(defaultBackground_);
            choose(current_);
        });
        row->addWidget(defaultButton_);
    }
    otherButton_ = imageButton(QStringLiteral("other"));
    connect(otherButton_, &QAbstractButton::clicked, this, [this] {
        // The dialog opens at the colour in use, so closing it unchanged changes nothing.
        const QColor start = current_.value_or(defaultBackground_.value_or(other_->colorChoice));
        const QColor c = RGBDialog::showDialog(this, start);
        if (c.rgb() == start.rgb())
            return;
        old_ = current_;
        other_->colorChoice = c;
        setColor(c);
        choose(current_);
    });
    row->addWidget(otherButton_);
    row->addWidget(other_);
    layout->addLayout(row);
}

// Selects the standard swatch with the same RGB value, or else loads the colour into the other
// swatch and selects that. For example, 0xFF0000 selects index 13, while 0x123456 goes to the
// other swatch. An empty value leaves no swatch selected.
void ColorCanvas::setColor(const Color& c)
{
    Swatch* swatch = nullptr;
    if (c) {
        for (Swatch* s : standard_) {
            if (s->colorChoice.rgb() == c->rgb())
                swatch = s;
        }
        if (!swatch) {
            other_->colorChoice = *c;
            swatch = other_;
            other_->update();
        }
    }
    current_ = c;
    // When one free colour replaces another, the other swatch stays selected and this block is
    // skipped; the update() above repaints it.
    if (swatch != currentSwatch_) {
        if (currentSwatch_)
            currentSwatch_->setSelected(false);
        if (swatch)
            swatch->setSelected(true);
        currentSwatch_ = swatch;
    }
}

int ColorCanvas::selectedSwatch() const
{
    if (!currentSwatch_)
        return -1;
    return currentSwatch_ == other_ ? 18 : static_cast<int>(standard_.indexOf(currentSwatch_));
}

void ColorCanvas::setCanvasEnabled(bool on)
{
    // clickSwatch() tests this flag itself, so a direct call is ignored as well while the canvas
    // is disabled.
    enabled_ = on;
    setEnabled(on);
    otherButton_->setEnabled(on);
}

void ColorCanvas::clickSwatch(int index)
{
    if (!enabled_)
        return;
    // The old colour must be saved before setColor() overwrites current_, because choose()
    // compares the two.
    old_ = current_;
    setColor(index == 18 ? other_->colorChoice : standard_.at(index)->colorChoice);
    choose(current_);
}

void ColorCanvas::choose(const Color& c)
{
    // Choosing the colour already in use, such as a second click on the same swatch, notifies
    // nobody.
    if (old_ == c)
        return;
    for (const Listener& l : listeners_)
        l(old_, c);
}

// ---- the red-green-blue dialog's layouts ----

namespace {
// Places a component at exactly the rectangle, even one larger than the container.
void place(QLayoutItem* item, const QRect& r)
{
    // Setting the widget's geometry directly goes past the layout item, which would cap it at the
    // widget's maximum size and apply its alignment.
    if (QWidget* w = item->widget())
        w->setGeometry(r);
    else
        item->setGeometry(r);
}
}  // namespace

RGBDialog::SmartGridLayout::SmartGridLayout(int rows, int columns, QWidget* parent)
    : QLayout(parent), rows_(rows), columns_(columns)
{
    setContentsMargins(0, 0, 0, 0);
}

RGBDialog::SmartGridLayout::~SmartGridLayout()
{
    // A QLayout subclass owns the items given to addItem() and must delete them itself. The
    // widgets inside belong to their parent widget and are not deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QLayoutItem* RGBDialog::SmartGridLayout::takeAt(int index)
{
    // Null for an index out of range is what ends the destructor's loop.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Items fill the cells row by row, so with three columns item 4 counts towards row 1, column 1.
// Sizes start at 1, which keeps an empty row or column one pixel wide.
void RGBDialog::SmartGridLayout::measure(QList<int>& widths, QList<int>& heights) const
{
    if (items_.size() > rows_ * columns_)
        throw std::out_of_range("more components than grid cells");
    widths = QList<int>(columns_, 1);
    heights = QList<int>(rows_, 1);
    for (int i = 0; i < items_.size(); ++i) {
        const QSize pref = items_.at(i)->sizeHint();
        widths[i % columns_] = qMax(widths[i % columns_], pref.width());
        heights[i / columns_] = qMax(heights[i / columns_], pref.height());
    }
}

// Widths of 40, 100 and 60 with two gaps of 2 and no margins add up to 204.
QSize RGBDialog::SmartGridLayout::layoutSize() const
{
    QList<int> widths, heights;
    measure(widths, heights);
    const QMargins m = contentsMargins();
    int w = m.left() + m.right() + (columns_ - 1) * xGap_;
    int h = m.top() + m.bottom() + (rows_ - 1) * yGap_;
    for (int x : widths)
        w += x;
    for (int y : heights)
        h += y;
    return QSize(w, h);
}

QSize RGBDialog::SmartGridLayout::sizeHint() const
{
    // Qt calls this during its own layout work, where an exception must not escape, so an
    // over-full grid reports an invalid size instead.
    try {
        return layoutSize();
    } catch (const std::out_of_range&) {
        return QSize();
    }
}

void RGBDialog::SmartGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QList<int> widths, heights;
    try {
        measure(widths, heights);
    } catch (const std::out_of_range&) {
        return;  // an over-full grid places nothing
    }
    const QMargins m = contentsMargins();
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    // x is the left edge of the next column, or in right-to-left order its right edge, hence the
    // width is subtracted before placing. In a width of 204 from x 0, columns of 40, 100 and 60
    // then start at 164, 62 and 0.
    int x = rightToLeft ? rect.x() + rect.width() - m.right() : rect.x() + m.left();
    for (int c = 0; c < columns_; ++c) {
        if (rightToLeft)
            x -= widths[c];
        int y = rect.y() + m.top();
        for (int r = 0; r < rows_; ++r) {
            const int i = r * columns_ + c;
            // The last rows may have no items; their cells are passed over but y still advances.
            if (i < items_.size())
                place(items_.at(i), QRect(x, y, widths[c], heights[r]));
            y += heights[r] + yGap_;
        }
        x += rightToLeft ? -xGap_ : widths[c] + xGap_;
    }
}

RGBDialog::CenterLayout::~CenterLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QLayoutItem* RGBDialog::CenterLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize RGBDialog::CenterLayout::sizeHint() const
{
    if (items_.isEmpty())
        return QSize(0, 0);
    const QMargins m = contentsMargins();
    return items_.first()->sizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void RGBDialog::CenterLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (items_.isEmpty())
        return;
    const QMargins m = contentsMargins();
    const QSize child = items_.first()->sizeHint();
    // Integer division rounds toward zero; a small container gives negative offsets.
    const int x = m.left() + (rect.width() - m.left() - m.right() - child.width()) / 2;
    // With no margins, a 30-pixel child in a 20-pixel container gets -5 and sticks out equally
    // above and below.
    const int y = m.top() + (rect.height() - m.top() - m.bottom() - child.height()) / 2;
    place(items_.first(), QRect(rect.topLeft() + QPoint(x, y), child));
}

// ---- the red-green-blue dialog ----

RGBDialog::RGBDialog(QWidget* owner) : PXDialog(owner, uiText(QStringLiteral("rgbDialogTitle")))
{
    auto* layout = new QVBoxLayout(mainPanel());
    layout->setContentsMargins(10, 10, 10, 5);
    auto* gridPanel = new QWidget;
    auto* grid = new SmartGridLayout(3, 3, gridPanel);
    const char* names[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        // The grid has no explicit cell positions: adding label, slider and field in this order on
        // each pass is what makes one row per colour part.
        grid->addWidget(new QLabel(QLatin1String(names[i])));
        sliders_[i] = new QSlider(Qt::Horizontal);
        sliders_[i]->setRange(0, 255);
        sliders_[i]->setTickInterval(85);
        sliders_[i]->setTickPosition(QSlider::TicksBelow);
        sliders_[i]->setObjectName(QStringLiteral("slider%1").arg(i));
        fields_[i] = new QSpinBox;
        fields_[i]->setRange(0, 255);
        fields_[i]->setObjectName(QStringLiteral("field%1").arg(i));
        grid->addWidget(sliders_[i]);
        // The grid stretches an item to its whole cell, so the spin box sits in a cell of its own
        // whose layout keeps it at its preferred size.
        auto* fieldCell = new QWidget;
        (new CenterLayout(fieldCell))->addWidget(fields_[i]);
        grid->addWidget(fieldCell);
        connect(sliders_[i], &QSlider::valueChanged, this, [this] {
            if (!adjusting_)
                setSelectedColor(QColor(sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value()));
        });
        connect(fields_[i], &QSpinBox::valueChanged, this, [this] {
            if (!adjusting_)
                setSelectedColor(QColor(fields_[0]->value(), fields_[1]->value(), fields_[2]->value()));
        });
    }
    layout->addWidget(gridPanel);
    preview_ = new QWidget;
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setMinimumHeight(30);
    preview_->setAutoFillBackground(true);
    layout->addWidget(preview_);
    QAbstractButton* ok = imageButton(QStringLiteral("ok"));
    connect(ok, &QAbstractButton::clicked, this, [this] { accept(); });
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // This needs the sliders, fields and preview to exist. It brings the controls, which start at
    // 0, to the initial white.
    updateChooser();
    adjustSize();
    setFixedSize(sizeHint());
    // Centring comes after the size is final.
    GUIHelper::center(this);
}

void RGBDialog::setSelectedColor(const QColor& c)
{
    color_ = c;
    updateChooser();
}

void RGBDialog::updateChooser()
{
    if (adjusting_)
        return;
    // Each setValue() below emits valueChanged at once. Going from (10, 20, 30) to (200, 100, 50),
    // the red slider's signal would otherwise read back the half-updated (200, 20, 30) and
    // overwrite color_.
    adjusting_ = true;
    const int parts[] = {color_.red(), color_.green(), color_.blue()};
    for (int i = 0; i < 3; ++i) {
        if (sliders_[i]->value() != parts[i])
            sliders_[i]->setValue(parts[i]);
        if (fields_[i]->value() != parts[i])
            fields_[i]->setValue(parts[i]);
    }
    adjusting_ = false;
    QPalette p = preview_->palette();
    p.setColor(QPalette::Window, color_);
    preview_->setPalette(p);
}

QColor RGBDialog::showDialog(QWidget* parent, const QColor& start)
{
    RGBDialog dialog(parent);
    dialog.setSelectedColor(start);
    // OK and the close box alike: the colour shown when the dialog closes.
    dialog.exec();
    // The result of exec() is not consulted, so a dialog closed without a change returns `start`,
    // which the picker takes as no choice.
    return dialog.getSelectedColor();
}

}  // namespace kv
