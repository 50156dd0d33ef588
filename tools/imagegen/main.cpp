// Draws the program's built-in images (icons, dialog buttons and backgrounds,
// toolbar buttons) into a folder, as PNG and JPEG. Images named .gif are drawn
// as PNG beside a list that the build's GIF step converts.
// Usage: kvimagegen OUTPUT_DIR
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/topology/BackPanel.h"
#include "util/Scheduler.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

QString outDir;
QStringList gifs;

bool save(const QImage& image, const QString& name)
{
    // A name in a sub-folder (the report images) is not a built-in image.
    if (name.contains(QLatin1Char('/')))
        QDir().mkpath(outDir + QLatin1Char('/') + name.section(QLatin1Char('/'), 0, -2));
    if (name.endsWith(QLatin1String(".gif"))) {
        const QString png = name + QStringLiteral(".png");
        gifs << name;
        return image.save(outDir + QLatin1Char('/') + png, "PNG");
    }
    return image.save(outDir + QLatin1Char('/') + name, name.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG");
}

// ---- drawing helpers ----

using Draw = std::function<void(QPainter&)>;

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Runs `draw` on the image; the painting has ended when this returns.
void paint(QImage& image, const Draw& draw, QPainter::RenderHints hints = QPainter::Antialiasing)
{
    QPainter p(&image);
    p.setRenderHints(hints);
    draw(p);
}

// An image drawn on a transparent canvas, antialiased unless told otherwise.
QImage drawn(int w, int h, const Draw& draw, QPainter::RenderHints hints = QPainter::Antialiasing)
{
    QImage image = canvas(w, h);
    paint(image, draw, hints);
    return image;
}

// The outline and the fill of the shapes drawn next.
void outline(QPainter& p, const QPen& pen, const QBrush& fill)
{
    p.setPen(pen);
    p.setBrush(fill);
}

QLinearGradient shade(QPointF from, QPointF to, const QColor& start, const QColor& end)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    return g;
}

QFont boldFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

void caption(QPainter& p, const QFont& font, const QColor& colour, const QRect& r, int flags, const QString& text)
{
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// ---- buttons ----

// The plate of a family of buttons. Rollover lightens it, pressed swaps its
// ends and drops the label a pixel, disabled greys it.
struct ButtonStyle {
    QColor top;
    QColor bottom;
    int rolloverBottom;  // lighter() factor of the rollover's lower end
    QColor edge;
    QColor disabledTop;
    QColor disabledBottom;
    QColor disabledText;
    QColor background;  // under the plate; invalid for a transparent image
};

const ButtonStyle kDialogButton{QColor(0x5b, 0x8f, 0xd9), QColor(0x2a, 0x55, 0x9c), 125, QColor(0x1a, 0x2a, 0x4a),
                                QColor(0xa0, 0xa0, 0xa0), QColor(0x70, 0x70, 0x70), QColor(0xd8, 0xd8, 0xd8), QColor()};

const QColor kStripEnd(0x1d, 0x2f, 0x52);

// The launcher's buttons sit on the strip's colour (JPEG has no transparency).
const ButtonStyle kLauncherButton{QColor(0x3c, 0xa0, 0x3c), QColor(0x0f, 0x61, 0x06), 130, QColor(0x0a, 0x1a, 0x0a),
                                  QColor(0x90, 0x90, 0x90), QColor(0x60, 0x60, 0x60), QColor(0xc8, 0xc8, 0xc8),
                                  kStripEnd};

QImage plateButton(const ButtonStyle& style, QSize size, qreal radius, const QFont& font, const QString& label,
                   const char* state)
{
    const QString s = QLatin1String(state);
    QColor top = style.top, bottom = style.bottom, text(Qt::white);
    if (s == QLatin1String("rollover"))
        top = top.lighter(125), bottom = bottom.lighter(style.rolloverBottom);
    else if (s == QLatin1String("pressed"))
        std::swap(top, bottom);
    else if (s == QLatin1String("disabled"))
        top = style.disabledTop, bottom = style.disabledBottom, text = style.disabledText;
    const int w = size.width(), h = size.height();
    QImage image = style.background.isValid() ? QImage(size, QImage::Format_RGB32) : canvas(w, h);
    if (style.background.isValid())
        image.fill(style.background);
    paint(image, [&](QPainter& p) {
        outline(p, QPen(style.edge, 1), shade(QPointF(0, 0), QPointF(0, h), top, bottom));
        p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), radius, radius);
        caption(p, font, text, QRect(0, s == QLatin1String("pressed") ? 1 : 0, w, h), Qt::AlignCenter, label);
    });
    return image;
}

// One state of a dialog button.
QImage button(const QString& label, const QString& family, const char* state)
{
    QFont font = boldFont(family, 14);
    // A long label ("Disconnect") gets a smaller font rather than spilling over the edge.
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(label) > 70)
        font.setPixelSize(font.pixelSize() - 1);
    return plateButton(kDialogButton, QSize(79, 33), 8, font, label, state);
}

using ButtonDrawer = std::function<QImage(const QString& label, const QString& family, const char* state)>;
using States = std::initializer_list<const char*>;

const States kAllStates{"enabled", "rollover", "pressed", "disabled"};
const States kActiveStates{"enabled", "rollover", "pressed"};

// A button's images in both languages, STATE_NAME.EXT after en_btn_ and ja_btn_.
bool saveButtons(const ButtonDrawer& draw, const char* name, const QString& en, const QString& ja, States states,
                 const char* ext = ".png")
{
    bool ok = true;
    for (const char* state : states) {
        const QString tail = QLatin1String(state) + QLatin1Char('_') + QLatin1String(name) + QLatin1String(ext);
        ok &= save(draw(en, QStringLiteral("DejaVu Sans"), state), QStringLiteral("en_btn_") + tail);
        ok &= save(draw(ja, QStringLiteral("IPAGothic"), state), QStringLiteral("ja_btn_") + tail);
    }
    return ok;
}

// A row of the button tables; the labels are UTF-8.
struct ButtonLabel {
    const char* name;
    const char* en;
    const char* ja;
};

bool saveButtons(const ButtonDrawer& draw, const ButtonLabel& l, States states, const char* ext = ".png")
{
    return saveButtons(draw, l.name, QString::fromUtf8(l.en), QString::fromUtf8(l.ja), states, ext);
}

// A message icon: a coloured disc or triangle with its mark.
QImage messageIcon(int width, QColor color, const QString& mark, bool triangle)
{
    return drawn(width, 32, [&](QPainter& p) {
        outline(p, QPen(color.darker(150), 1.5), color);
        if (triangle) {
            QPainterPath path;
            path.moveTo(width / 2.0, 2);
            path.lineTo(width - 2, 30);
            path.lineTo(2, 30);
            path.closeSubpath();
            p.drawPath(path);
        } else {
            p.drawEllipse(QRectF(1.5, 1.5, width - 3, 29));
        }
        caption(p, boldFont(QStringLiteral("DejaVu Sans"), 20), triangle ? Qt::black : Qt::white,
                QRect(0, triangle ? 6 : 0, width, 32), Qt::AlignCenter, mark);
    });
}

// A toolbar picture of 24 by 24 pixels in one of its three states.
QImage toolIcon(const Draw& draw, const char* state)
{
    return drawn(24, 24, [&](QPainter& p) {
        const QString s = QLatin1String(state);
        if (s != QLatin1String("enabled")) {
            outline(p, QPen(QColor(0x2a, 0x55, 0x9c), 1),
                    s == QLatin1String("pressed") ? QColor(0xb0, 0xc8, 0xf0) : QColor(0xdd, 0xe8, 0xfa));
            p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
        }
        draw(p);
    });
}

// Saves NAME_enabled/_rollover/_pressed.png of one toolbar button.
bool saveToolStates(const char* name, const Draw& draw)
{
    bool ok = true;
    for (const char* state : kActiveStates)
        ok &= save(toolIcon(draw, state), QLatin1String(name) + QLatin1Char('_') + QLatin1String(state) + QStringLiteral(".png"));
    return ok;
}

// ---- back panels, cable marks and the DCE/DTE buttons ----
// The back panels place every port, the close area and the address or
// configure area at the device models' own rectangles (BackPanel::areas).

struct BackPanelLook {
    std::function<std::unique_ptr<kv::Node>()> make;
    QSize size;
    QColor plate;
    const char* label;
};

void drawSocket(QPainter& p, const QRect& r, bool serial)
{
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    if (serial) {
        // A trapezoid connector shell with two rows of pins.
        QPainterPath shell;
        shell.moveTo(r.left() + 1, r.top() + 2);
        shell.lineTo(r.right() - 1, r.top() + 2);
        shell.lineTo(r.right() - 5, r.bottom() - 1);
        shell.lineTo(r.left() + 5, r.bottom() - 1);
        shell.closeSubpath();
        p.setBrush(QColor(0x9a, 0x9e, 0xa6));
        p.drawPath(shell);
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRoundedRect(QRectF(r.left() + 7.5, r.top() + 5.5, r.width() - 15, r.height() - 10), 2, 2);
        p.setPen(QColor(0xc8, 0xa0, 0x40));
        for (int x = r.left() + 10; x < r.right() - 9; x += 3) {
            p.drawPoint(x, r.top() + 8);
            p.drawPoint(x + 1, r.bottom() - 6);
        }
        return;
    }
    // An RJ-45 socket: a dark opening with its latch notch and contacts.
    p.setBrush(QColor(0xd0, 0xd0, 0xc8));
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
    p.setBrush(QColor(0x18, 0x18, 0x18));
    p.drawRect(QRectF(r.left() + 4.5, r.top() + 6.5, r.width() - 9, r.height() - 9));
    p.drawRect(QRectF(r.center().x() - 4.5, r.top() + 3.5, 9, 3));
    p.setPen(QColor(0xc8, 0xa0, 0x40));
    for (int x = r.left() + 7; x < r.right() - 5; x += 2)
        p.drawLine(x, r.top() + 8, x, r.top() + 10);
}

// A labelled area of a back panel; the panel's ports are drawn without antialiasing, the areas with it.
void drawAreaButton(QPainter& p, const QRect& r, const QString& text, QColor color)
{
    p.setRenderHint(QPainter::Antialiasing);
    outline(p, QPen(color.darker(170), 1), shade(r.topLeft(), r.bottomLeft(), color.lighter(130), color.darker(120)));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    caption(p, boldFont(QStringLiteral("DejaVu Sans"), r.height() >= 18 ? 11 : 9), Qt::white, r, Qt::AlignCenter, text);
    p.setRenderHint(QPainter::Antialiasing, false);
}

QImage backPanel(const BackPanelLook& look)
{
    const std::unique_ptr<kv::Node> device = look.make();
    const int w = look.size.width(), h = look.size.height();
    return drawn(w, h, [&](QPainter& p) {
        outline(p, QPen(look.plate.darker(200), 1),
                shade(QPointF(0, 0), QPointF(0, h), look.plate.lighter(125), look.plate.darker(130)));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 5, 5);
        // Mounting screws in the corners.
        outline(p, QPen(QColor(0x50, 0x50, 0x50), 1), QColor(0xb8, 0xb8, 0xb8));
        for (QPoint c : {QPoint(4, 4), QPoint(w - 5, 4), QPoint(4, h - 5), QPoint(w - 5, h - 5)})
            p.drawEllipse(c, 2, 2);
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(8);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const kv::BackPanelArea& area : kv::BackPanel::areas(*device)) {
            switch (area.kind) {
            case kv::BackPanelArea::Kind::Port: {
                const bool serial = area.rect.width() > area.rect.height() * 2;
                drawSocket(p, area.rect, serial);
                // The port's name just below its socket, or above it at the bottom edge.
                QRect text(area.rect.left() - 6, area.rect.bottom() + 1, area.rect.width() + 12, 9);
                if (text.bottom() >= h - 1)
                    text.moveBottom(area.rect.top() - 1);
                caption(p, small, QColor(0xf0, 0xf0, 0xf0), text, Qt::AlignCenter, area.name);
                break;
            }
            case kv::BackPanelArea::Kind::Close:
                drawAreaButton(p, area.rect, QStringLiteral("Close"), QColor(0xb0, 0x30, 0x30));
                break;
            case kv::BackPanelArea::Kind::Address:
                drawAreaButton(p, area.rect, QStringLiteral("IP Config"), QColor(0x2a, 0x6c, 0xd0));
                break;
            case kv::BackPanelArea::Kind::Configure:
                drawAreaButton(p, area.rect, QStringLiteral("Configure"), QColor(0x2a, 0x9c, 0x50));
                break;
            }
        }
        // The model's name in the free space at the right: above the ports of the
        // flat switch backs, in the bottom corner of the taller ones.
        const int top = h < 72 ? 3 : h - 15;
        caption(p, boldFont(QStringLiteral("DejaVu Sans"), 10), QColor(0xf0, 0xf0, 0xf0, 0xc0),
                QRect(0, top, w - 10, 12), Qt::AlignRight | Qt::AlignVCenter, QLatin1String(look.label));
    });
}

bool drawBackPanels()
{
    // Building the models starts their timers: they go to a clock that never runs.
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    auto make = [](auto maker) { return std::function<std::unique_ptr<kv::Node>()>(maker); };
    const std::pair<const char*, BackPanelLook> panels[] = {
        {"2621router_large.png",
         {make([] { return std::make_unique<kv::Router2600>(); }), QSize(320, 80), QColor(0x3c, 0x5a, 0x8a), "2600"}},
        {"1900switch_large.png",
         {make([] { return std::make_unique<kv::Switch1900>(); }), QSize(570, 64), QColor(0x4a, 0x6a, 0x5a), "1900"}},
        {"2950switch_large.png",
         {make([] { return std::make_unique<kv::Switch2950>(); }), QSize(480, 64), QColor(0x3c, 0x4e, 0x70), "2950"}},
        {"3550switch_large.png",
         {make([] { return std::make_unique<kv::Switch3550>(); }), QSize(420, 64), QColor(0x55, 0x4a, 0x70), "3550"}},
        {"4000switch_large.gif",
         {make([] { return std::make_unique<kv::Switch4000>(); }), QSize(610, 64), QColor(0x5a, 0x5a, 0x5a), "4000"}},
        {"host_large.png",
         {make([] { return std::make_unique<kv::Host>(); }), QSize(290, 72), QColor(0x6a, 0x6a, 0x78), "Host"}},
        {"confluo_large.png",
         {make([] { return std::make_unique<kv::Confluo>(); }), QSize(310, 80), QColor(0x7a, 0x50, 0x30), "Confluo"}},
    };
    bool ok = true;
    for (const auto& [name, look] : panels)
        ok &= save(backPanel(look), QLatin1String(name));
    kv::Scheduler::setInstance(nullptr);
    return ok;
}

// The plug over a cabled serial port, drawn 12 left and 9 above the port's point.
QImage closeSerialMark()
{
    return drawn(82, 38, [](QPainter& p) {
        outline(p, QPen(QColor(0x50, 0x10, 0x10), 1), QColor(0xd0, 0x30, 0x30));
        p.drawRoundedRect(QRectF(8.5, 6.5, 66, 26), 4, 4);
        p.setBrush(QColor(0xe8, 0xe8, 0xe8));
        p.drawEllipse(QPointF(14, 19.5), 3, 3);
        p.drawEllipse(QPointF(69, 19.5), 3, 3);
        p.setBrush(QColor(0x90, 0x18, 0x18));
        p.drawRect(QRectF(34.5, 32.5, 14, 5));
    });
}

// The plug in a cabled Ethernet port, drawn at the port's point.
QImage occupiedPortMark()
{
    return drawn(30, 23, [](QPainter& p) {
        outline(p, QPen(QColor(0x10, 0x40, 0x10), 1), QColor(0x40, 0xc0, 0x40));
        p.drawRoundedRect(QRectF(2.5, 3.5, 25, 18), 2, 2);
        p.setBrush(QColor(0x20, 0x80, 0x20));
        p.drawRect(QRectF(10.5, 0.5, 9, 4));
    });
}

bool drawDeviceBacks()
{
    // Back panels, the cable marks on them and the DCE/DTE buttons of the serial question.
    bool ok = drawBackPanels();
    ok &= save(closeSerialMark(), QStringLiteral("closeserial.gif"));
    ok &= save(occupiedPortMark(), QStringLiteral("occupiedport.gif"));
    for (const char* role : {"dce", "dte"}) {
        const QString label = QString::fromLatin1(role).toUpper();
        ok &= saveButtons(button, role, label, label, kAllStates);
    }
    return ok;
}

// ---- topology window toolbar ----

// The disabled look of a toolbar picture: its grey shade at half strength, no plate.
QImage disabledToolIcon(const Draw& draw)
{
    QImage image = drawn(24, 24, draw);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int grey = 128 + qGray(c.rgb()) / 2;
            image.setPixelColor(x, y, QColor(grey, grey, grey, c.alpha() / 2));
        }
    }
    return image;
}

// Saves the four states of one toolbar button: NAME_enabled/_rollover/_pressed/_disabled.png.
bool saveToolbarSet(const char* name, const Draw& draw)
{
    bool ok = saveToolStates(name, draw);
    ok &= save(disabledToolIcon(draw), QLatin1String(name) + QStringLiteral("_disabled.png"));
    return ok;
}

// A sheet of paper with a folded top right corner.
void drawSheet(QPainter& p, QColor ink, QRectF r)
{
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 5, r.top());
    page.lineTo(r.right(), r.top() + 5);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    outline(p, QPen(ink, 1), Qt::white);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5),
                              QPointF(r.right(), r.top() + 5)}));
}

// The short model number under a toolbar device.
void modelNumber(QPainter& p, QColor ink, int top, int height, const QString& model)
{
    caption(p, boldFont(QStringLiteral("DejaVu Sans"), 7), ink, QRect(0, top, 24, height), Qt::AlignCenter, model);
}

// A switch front: a flat box with two pairs of opposed arrows and the model's short number.
void drawSwitch(QPainter& p, QColor ink, const QString& model)
{
    outline(p, QPen(ink, 1), QColor(0x3c, 0x78, 0xc8));
    p.drawRect(QRectF(2.5, 6.5, 19, 11));
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(5, 9), QPointF(11, 9));
    p.drawLine(QPointF(9, 7.5), QPointF(11, 9));
    p.drawLine(QPointF(19, 15), QPointF(13, 15));
    p.drawLine(QPointF(15, 16.5), QPointF(13, 15));
    modelNumber(p, ink, 17, 7, model);
}

// The 16 buttons of the topology window's toolbar; printer and traceletmon
// already have three states from the console's set and get their disabled look here.
bool drawTopologyToolbar(const Draw& printer, const Draw& tracelet)
{
    const QColor ink(0x30, 0x30, 0x30);
    bool ok = save(disabledToolIcon(printer), QStringLiteral("printer_disabled.png"));
    ok &= save(disabledToolIcon(tracelet), QStringLiteral("traceletmon_disabled.png"));
    const std::pair<const char*, Draw> sets[] = {
        {"newkovrel",
         [&](QPainter& p) {
             drawSheet(p, ink, QRectF(4.5, 2.5, 14, 19));
             p.setPen(QPen(QColor(0x2a, 0x55, 0x9c), 1));
             p.drawLine(QPointF(8, 16), QPointF(11.5, 9));
             p.drawLine(QPointF(11.5, 9), QPointF(15, 16));
             p.setBrush(QColor(0xf0, 0x90, 0x20));
             for (QPointF c : {QPointF(8, 16), QPointF(11.5, 9), QPointF(15, 16)})
                 p.drawEllipse(c, 2, 2);
         }},
        {"open",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0xe8, 0xc0, 0x50));
             p.drawPolygon(QPolygonF({QPointF(2.5, 6.5), QPointF(8.5, 6.5), QPointF(10.5, 8.5), QPointF(18.5, 8.5),
                                      QPointF(18.5, 19.5), QPointF(2.5, 19.5)}));
             p.setBrush(QColor(0xf8, 0xd8, 0x78));
             p.drawPolygon(QPolygonF({QPointF(5.5, 11.5), QPointF(22.5, 11.5), QPointF(18.5, 19.5), QPointF(2.5, 19.5)}));
         }},
        {"save",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0x40, 0x50, 0x90));
             p.drawRect(QRectF(3.5, 3.5, 17, 17));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6.5, 3.5, 11, 7));
             p.setBrush(QColor(0xc0, 0xc0, 0xc0));
             p.drawRect(QRectF(7.5, 14.5, 9, 6));
         }},
        {"clear",
         [&](QPainter& p) {
             drawSheet(p, ink, QRectF(3.5, 2.5, 14, 19));
             p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9, 10), QPointF(20, 21));
             p.drawLine(QPointF(20, 10), QPointF(9, 21));
         }},
        {"file",
         [&](QPainter& p) {
             drawSheet(p, ink, QRectF(5.5, 2.5, 14, 19));
             p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
             for (int y = 9; y <= 17; y += 4)
                 p.drawLine(QPointF(8, y), QPointF(17, y));
             outline(p, QPen(QColor(0x2a, 0x55, 0x9c), 1.5), Qt::NoBrush);
             p.drawRoundedRect(QRectF(3, 4, 4, 11), 2, 2);
         }},
        {"host",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0xd8, 0xd8, 0xd0));
             p.drawRect(QRectF(3.5, 3.5, 17, 13));
             p.setBrush(QColor(0x30, 0x60, 0xa0));
             p.drawRect(QRectF(5.5, 5.5, 13, 9));
             p.setBrush(QColor(0xd8, 0xd8, 0xd0));
             p.drawRect(QRectF(9.5, 16.5, 5, 2));
             p.drawRect(QRectF(5.5, 18.5, 13, 3));
         }},
        {"confluo",
         [&](QPainter& p) {
             outline(p, QPen(QColor(0x2a, 0x9c, 0x50), 2.5), Qt::NoBrush);
             p.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3.5, 3.5);
             p.drawRoundedRect(QRectF(10.5, 8.5, 11, 7), 3.5, 3.5);
         }},
        {"router2600",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0x3c, 0x78, 0xc8));
             p.drawRect(QRectF(2.5, 9.5, 19, 6));
             p.drawEllipse(QRectF(2.5, 12.5, 19, 6));
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(3, 10, 18, 5.5));
             outline(p, QPen(ink, 1), QColor(0x6c, 0xa0, 0xe8));
             p.drawEllipse(QRectF(2.5, 6.5, 19, 6));
             p.setPen(QPen(Qt::white, 1.2));
             p.drawLine(QPointF(7, 9.5), QPointF(17, 9.5));
             p.drawLine(QPointF(12, 7.5), QPointF(12, 11.5));
             modelNumber(p, ink, 18, 6, QStringLiteral("2600"));
         }},
        {"switch1900", [&](QPainter& p) { drawSwitch(p, ink, QStringLiteral("1900")); }},
        {"switch2950", [&](QPainter& p) { drawSwitch(p, ink, QStringLiteral("2950")); }},
        {"switch3550", [&](QPainter& p) { drawSwitch(p, ink, QStringLiteral("3550")); }},
        {"examora",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0xc8, 0x96, 0x50));
             p.drawRect(QRectF(4.5, 3.5, 15, 18));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6.5, 6.5, 11, 13));
             p.setBrush(QColor(0x90, 0x90, 0x90));
             p.drawRect(QRectF(9.5, 2.5, 5, 3));
             p.setPen(QPen(QColor(0x2a, 0x9c, 0x50), 2, Qt::SolidLine, Qt::RoundCap));
             p.drawPolyline(QPolygonF({QPointF(8.5, 13), QPointF(11, 16), QPointF(16, 9)}));
         }},
        {"cfgvault",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0x90, 0x98, 0xa8));
             p.drawRect(QRectF(3.5, 3.5, 17, 17));
             p.setBrush(QColor(0xd0, 0xd4, 0xdc));
             p.drawEllipse(QPointF(12, 12), 5, 5);
             p.drawLine(QPointF(12, 8), QPointF(12, 12));
             p.drawLine(QPointF(12, 12), QPointF(15, 14));
             p.setBrush(ink);
             p.drawRect(QRectF(18.5, 9.5, 2, 5));
         }},
        {"confluomgr",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0x2a, 0x9c, 0x50));
             p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
             p.drawChord(QRectF(2.5, 12.5, 11, 12), 0, 180 * 16);
             p.setBrush(QColor(0x2a, 0x6c, 0xd0));
             p.drawEllipse(QPointF(16, 9), 3.5, 3.5);
             p.drawChord(QRectF(10.5, 13.5, 11, 12), 0, 180 * 16);
         }},
    };
    for (const auto& [name, draw] : sets)
        ok &= saveToolbarSet(name, draw);
    return ok;
}

// ---- topology canvas: the small device images and the console mark ----

// A device front: a shaded plate with a row of port marks along its middle.
QImage devicePlate(int w, int h, QColor body, int ports, const QString& badge)
{
    return drawn(w, h, [&](QPainter& p) {
        outline(p, QPen(QColor(0x20, 0x20, 0x20), 1),
                shade(QPointF(0, 0), QPointF(0, h), body.lighter(140), body.darker(130)));
        p.drawRoundedRect(QRectF(0.5, 4.5, w - 1, h - 9), 4, 4);
        outline(p, Qt::NoPen, QColor(0x10, 0x10, 0x10));
        const int room = w - 16;
        for (int i = 0; i < ports; ++i)
            p.drawRect(8 + i * room / ports, h / 2 - 2, std::max(2, room / ports - 2), 6);
        caption(p, boldFont(QStringLiteral("DejaVu Sans"), 8), Qt::white, QRect(4, 5, w - 8, 10),
                Qt::AlignLeft | Qt::AlignTop, badge);
    });
}

QImage hostImage(int h, bool wireless)
{
    return drawn(50, h, [&](QPainter& p) {
        // The keyboard's lower edge is the picture's last row, and the aerial's
        // outer arc just clears the first: nothing is cut off.
        const int top = h - 45;
        outline(p, QPen(QColor(0x20, 0x20, 0x20), 1), QColor(0xd8, 0xd8, 0xd0));
        p.drawRoundedRect(QRectF(6.5, top + 0.5, 37, 28), 3, 3);
        p.setBrush(QColor(0x30, 0x60, 0xa0));
        p.drawRect(QRectF(10.5, top + 4.5, 29, 19));
        p.setBrush(QColor(0xc0, 0xc0, 0xb8));
        p.drawRect(QRectF(20.5, top + 29.5, 9, 5));
        p.drawRoundedRect(QRectF(3.5, top + 35.5, 43, 9), 2, 2);
        if (wireless) {
            outline(p, QPen(QColor(0xf0, 0xf0, 0xf0), 1.5), Qt::NoBrush);
            for (int r = 3; r <= 9; r += 3)
                p.drawArc(QRectF(25 - r, 11 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
        }
    });
}

QImage confluoImage(bool linked)
{
    return drawn(50, 50, [&](QPainter& p) {
        outline(p, QPen(QColor(0x20, 0x20, 0x20), 1), QColor(0x70, 0x50, 0xa0));
        p.drawRoundedRect(QRectF(2.5, 10.5, 45, 30), 6, 6);
        p.setPen(QPen(linked ? QColor(0x30, 0xe0, 0x30) : QColor(0xe0, 0x30, 0x30), 3));
        p.drawLine(10, 25, 20, 25);
        p.drawLine(30, 25, 40, 25);
        if (linked)
            p.drawLine(20, 25, 30, 25);
    });
}

// The mark of a device whose console is open.
QImage consoleIndicator()
{
    return drawn(10, 10, [](QPainter& p) {
        outline(p, QColor(0x10, 0x10, 0x10), QColor(0x20, 0xd0, 0x20));
        p.drawRect(0, 0, 9, 9);
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.drawLine(2, 3, 4, 5);
        p.drawLine(4, 5, 2, 7);
        p.drawLine(5, 7, 7, 7);
    }, {});
}

bool drawTopologyImages()
{
    struct Plate {
        const char* name;
        int w;
        int h;
        QColor body;
        int ports;
        const char* badge;
    };
    const Plate plates[] = {
        {"2621router.png", 108, 46, QColor(0x2a, 0x55, 0x9c), 4, "2600"},
        {"3200router.png", 108, 46, QColor(0x2a, 0x7c, 0x8c), 4, "3200"},
        {"1900switch.png", 150, 40, QColor(0x4a, 0x70, 0x40), 12, "1900"},
        {"2950switch.png", 150, 40, QColor(0x3c, 0x6c, 0x74), 12, "2950"},
        {"3550switch.png", 150, 44, QColor(0x56, 0x5c, 0x8c), 12, "3550"},
        {"4000switch_small.gif", 150, 40, QColor(0x6c, 0x5c, 0x3c), 12, "4000"},
    };
    bool ok = true;
    for (const Plate& d : plates)
        ok &= save(devicePlate(d.w, d.h, d.body, d.ports, QLatin1String(d.badge)), QLatin1String(d.name));
    ok &= save(hostImage(48, false), QStringLiteral("host.gif"));
    ok &= save(hostImage(56, true), QStringLiteral("wirelesshost.png"));
    ok &= save(confluoImage(true), QStringLiteral("confluo_connected.png"));
    ok &= save(confluoImage(false), QStringLiteral("confluo_notconnected.png"));
    ok &= save(consoleIndicator(), QStringLiteral("consoleindicator.gif"));
    return ok;
}

// ---- launcher strip: the product picture, its buttons, and the report images ----

// The product picture: a network drawing and the product's name; its right
// end is plain, for the buttons that sit over it.
QImage launcherBackground()
{
    const int w = 700, h = 48;
    QImage image(w, h, QImage::Format_RGB32);
    paint(image, [&](QPainter& p) {
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, QColor(0x2a, 0x55, 0x9c));
        g.setColorAt(0.5, kStripEnd);
        g.setColorAt(1, kStripEnd);
        p.fillRect(image.rect(), g);
        p.setPen(QPen(QColor(0xf0, 0x90, 0x20), 2));
        const QPointF nodes[] = {QPointF(14, 36), QPointF(30, 12), QPointF(46, 36), QPointF(62, 16)};
        for (int i = 0; i + 1 < 4; ++i)
            p.drawLine(nodes[i], nodes[i + 1]);
        p.drawLine(nodes[0], nodes[2]);
        outline(p, QPen(Qt::white, 1), QColor(0x30, 0xe0, 0x30));
        for (const QPointF& c : nodes)
            p.drawEllipse(c, 5, 5);
        caption(p, boldFont(QStringLiteral("DejaVu Sans"), 24), Qt::white, QRect(80, 0, 300, h),
                Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Meshdraft"));
    });
    return image;
}

// One state of a launcher button.
QImage launcherButton(const QString& label, const QString& family, const char* state)
{
    // A long Japanese label still fits the plate.
    return plateButton(kLauncherButton, QSize(96, 30), 7, boldFont(family, label.size() > 6 ? 11 : 13), label, state);
}

// A report mark: a green tick or a red cross on a round plate.
QImage reportMark(bool correct)
{
    return drawn(16, 16, [&](QPainter& p) {
        outline(p, Qt::NoPen, correct ? QColor(0x20, 0xa0, 0x30) : QColor(0xd0, 0x20, 0x20));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (correct) {
            p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)}));
        } else {
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
        }
    });
}

// The assessment reports' heading picture.
QImage reportHeading()
{
    return drawn(160, 40, [](QPainter& p) {
        outline(p, QPen(QColor(0x1a, 0x2a, 0x4a), 1), QColor(0x2a, 0x55, 0x9c));
        p.drawRoundedRect(QRectF(0.5, 0.5, 159, 39), 6, 6);
        outline(p, QPen(Qt::white, 2), Qt::NoBrush);
        p.drawRect(QRectF(10, 9, 16, 22));
        p.drawPolyline(QPolygonF({QPointF(13, 20), QPointF(17, 25), QPointF(24, 14)}));
        // The name is written with the tick's pen.
        p.setFont(boldFont(QStringLiteral("DejaVu Sans"), 16));
        p.drawText(QRect(34, 0, 120, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Examora"));
    });
}

bool drawLauncherImages()
{
    bool ok = save(launcherBackground(), QStringLiteral("plexavianbrevo_main_background.jpg"));
    ok &= saveButtons(launcherButton,
                      {"kovrel", "Meshdraft", "\u30e1\u30c3\u30b7\u30e5\u30c9\u30e9\u30d5\u30c8"}, kAllStates, ".jpg");
    ok &= saveButtons(launcherButton, {"help", "Help", "\u30d8\u30eb\u30d7"}, kActiveStates, ".jpg");
    ok &= saveButtons(launcherButton, {"exit", "Exit", "\u7d42\u4e86"}, kActiveStates, ".jpg");
    // The report images lie in docs/images, not among the built-ins, where the
    // heading's name is the toolbar's Examora button.
    ok &= save(reportMark(false), QStringLiteral("report/redx.gif"));
    ok &= save(reportMark(true), QStringLiteral("report/greencheck.gif"));
    ok &= save(reportHeading(), QStringLiteral("report/examora_enabled.png"));
    return ok;
}

// ---- assessment template and value editor ----
// Its dialog buttons are wider than the message buttons ("Reset Values"), and
// the access-list rows carry a small edit button beside the entry's text.
ButtonDrawer sizedButton(int w, int h, int pixels)
{
    return [=](const QString& label, const QString& family, const char* state) {
        return plateButton(kDialogButton, QSize(w, h), h / 4.0, boldFont(family, pixels), label, state);
    };
}

bool drawAssessmentEditorButtons()
{
    const ButtonLabel labels[] = {{"save", "Save", "\u4fdd\u5b58"},
                                  {"savevalues", "Save Values", "\u5024\u3092\u4fdd\u5b58"},
                                  {"createtest", "Create Test", "\u30c6\u30b9\u30c8\u4f5c\u6210"},
                                  {"resetvalues", "Reset Values", "\u5024\u3092\u30ea\u30bb\u30c3\u30c8"}};
    bool ok = true;
    for (const ButtonLabel& l : labels)
        ok &= saveButtons(sizedButton(109, 33, 13), l, kAllStates);
    ok &= saveButtons(sizedButton(40, 20, 11), {"edit_small", "Edit", "\u7de8\u96c6"}, {"enabled", "pressed", "disabled"});
    return ok;
}

// ---- attachments ----
// The picture of an attached file on the canvas: a sheet with text lines and a
// paper clip over its left edge, large enough to read on the dark canvas.
bool drawInsertFile()
{
    return save(drawn(40, 44,
                      [](QPainter& p) {
                          drawSheet(p, QColor(0x30, 0x30, 0x30), QRectF(8.5, 3.5, 27, 37));
                          p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
                          for (int y = 15; y <= 33; y += 6)
                              p.drawLine(QPointF(14, y), QPointF(31, y));
                          outline(p, QPen(QColor(0x2a, 0x55, 0x9c), 2), Qt::NoBrush);
                          p.drawRoundedRect(QRectF(4, 6, 8, 20), 4, 4);
                          p.drawLine(QPointF(8, 11), QPointF(8, 22));
                      }),
                QStringLiteral("insertfile.png"));
}

// ---- assessment window buttons ----
// As wide as the label needs, never narrower than the dialog buttons.
QImage examoraButton(const QString& label, const QString& family, const char* state)
{
    const QFont font = boldFont(family, 14);
    const int width = std::max(79, QFontMetrics(font).horizontalAdvance(label) + 24);
    return plateButton(kDialogButton, QSize(width, 33), 8, font, label, state);
}

// ---- small pictures of the windows ----

// Window icon: a small network of three nodes.
QImage windowIcon()
{
    return drawn(24, 24, [](QPainter& p) {
        p.setPen(QPen(QColor(0x2a, 0x55, 0x9c), 2));
        p.drawLine(5, 18, 12, 5);
        p.drawLine(12, 5, 19, 18);
        p.drawLine(5, 18, 19, 18);
        p.setBrush(QColor(0xf0, 0x90, 0x20));
        for (QPoint c : {QPoint(5, 18), QPoint(12, 5), QPoint(19, 18)})
            p.drawEllipse(c, 4, 4);
    });
}

// Dialog background tile, 104 by 72.
QImage dialogBackground()
{
    QImage image(104, 72, QImage::Format_RGB32);
    paint(image, [&](QPainter& p) {
        QLinearGradient g(0, 0, 104, 72);
        g.setColorAt(0, QColor(0x2c, 0x44, 0x70));
        g.setColorAt(1, QColor(0x3a, 0x58, 0x8c));
        p.fillRect(image.rect(), g);
        p.setPen(QColor(0x44, 0x62, 0x98));
        for (int x = -72; x < 104; x += 12)
            p.drawLine(x, 72, x + 72, 0);
    }, {});
    return image;
}

// Configuration overview rows (24 by 16). A network row: three linked nodes.
QImage overviewNetworkRow()
{
    return drawn(24, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(0x2a, 0x55, 0x9c), 1.5));
        p.drawLine(QPointF(5, 12), QPointF(12, 4));
        p.drawLine(QPointF(12, 4), QPointF(19, 12));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.setBrush(QColor(0x30, 0x9c, 0x50));
        for (QPointF c : {QPointF(5, 12), QPointF(12, 4), QPointF(19, 12)})
            p.drawEllipse(c, 3, 3);
    });
}

// A device row: a small device box with its lamps.
QImage overviewDeviceRow()
{
    return drawn(24, 16, [](QPainter& p) {
        outline(p, QPen(QColor(0x1a, 0x2a, 0x4a), 1), QColor(0x5b, 0x8f, 0xd9));
        p.drawRoundedRect(QRectF(2.5, 4.5, 19, 8), 2, 2);
        outline(p, Qt::NoPen, QColor(0x30, 0xe0, 0x30));
        for (int x : {6, 10, 14})
            p.drawRect(x, 8, 2, 2);
        p.setBrush(QColor(0xf0, 0x90, 0x20));
        p.drawRect(18, 8, 2, 2);
    });
}

// Window icon of the Tracelet Monitor: a table whose rows carry the swatch
// colours of the monitored packet types.
QImage traceletIcon(QColor ink)
{
    return drawn(24, 24, [&](QPainter& p) {
        outline(p, QPen(ink, 1), Qt::white);
        p.drawRect(2, 2, 19, 19);
        p.fillRect(3, 3, 18, 4, QColor(0xc0, 0xc8, 0xd8));
        const QColor rows[] = {QColor(238, 130, 238), QColor(160, 32, 240), QColor(255, 0, 0), QColor(255, 165, 0)};
        for (int i = 0; i < 4; ++i) {
            p.fillRect(5, 8 + i * 3, 8, 2, QColor(0x60, 0x60, 0x60));
            p.fillRect(15, 8 + i * 3, 4, 2, rows[i]);
        }
    }, {});
}

// ---- sharing feature ----

// The five status icons (16 by 16).
bool drawStatusIcons()
{
    enum class Mark { None, Bar, Clock, Arrow, Hollow };
    struct StatusIcon {
        const char* name;
        QColor fill;
        Mark mark;
    };
    const StatusIcon icons[] = {
        {"online", QColor(0x2e, 0xa0, 0x3c), Mark::None},       {"busy", QColor(0xd0, 0x2a, 0x2a), Mark::Bar},
        {"beRightBack", QColor(0xe8, 0x8a, 0x1a), Mark::Arrow}, {"away", QColor(0xe8, 0xc0, 0x20), Mark::Clock},
        {"offline", QColor(0x9a, 0x9a, 0x9a), Mark::Hollow},
    };
    bool ok = true;
    for (const StatusIcon& s : icons) {
        const QImage image = drawn(16, 16, [&](QPainter& p) {
            outline(p, QPen(s.fill.darker(150), 1), s.mark == Mark::Hollow ? QColor(0xe8, 0xe8, 0xe8) : s.fill);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            switch (s.mark) {
            case Mark::None:
                break;
            case Mark::Bar:
                p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
                break;
            case Mark::Clock:
                p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
                p.drawLine(QPointF(8, 8), QPointF(10.5, 10));
                break;
            case Mark::Arrow:
                p.drawLine(QPointF(5, 8), QPointF(11, 8));
                p.drawLine(QPointF(5, 8), QPointF(7.5, 5.5));
                p.drawLine(QPointF(5, 8), QPointF(7.5, 10.5));
                break;
            case Mark::Hollow:
                p.setPen(QPen(s.fill.darker(130), 1.5));
                p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
                p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
                break;
            }
        });
        ok &= save(image, QStringLiteral("confluo/images/") + QLatin1String(s.name) + QStringLiteral(".png"));
    }
    return ok;
}

// The multi-user manager's arrow that opens the status popup (12 by 12).
QImage downArrow()
{
    return drawn(12, 12, [](QPainter& p) {
        outline(p, Qt::NoPen, QColor(0x30, 0x30, 0x30));
        const QPointF tip[] = {QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)};
        p.drawPolygon(tip, 3);
    });
}

// The chat send button (disabled, up, down), 32 by 32.
bool drawSendButtons()
{
    struct SendImage {
        const char* name;
        QColor fill;
        int offset;
    };
    const SendImage images[] = {{"sendButton_disabled", QColor(0xc8, 0xc8, 0xc8), 0},
                                {"sendButton_up", QColor(0x16, 0x56, 0x9e), 0},
                                {"sendButton_down", QColor(0x0e, 0x3a, 0x6c), 1}};
    bool ok = true;
    for (const SendImage& i : images) {
        const QImage image = drawn(32, 32, [&](QPainter& p) {
            p.translate(i.offset, i.offset);
            outline(p, QPen(i.fill.darker(130), 1), i.fill);
            p.drawRoundedRect(QRectF(1.5, 1.5, 28, 28), 6, 6);
            // A paper plane pointing right.
            QPolygonF plane;
            plane << QPointF(7, 9) << QPointF(25, 16) << QPointF(7, 23) << QPointF(10, 16);
            outline(p, Qt::NoPen, Qt::white);
            p.drawPolygon(plane);
        });
        ok &= save(image, QStringLiteral("confluo/images/") + QLatin1String(i.name) + QStringLiteral(".png"));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvimagegen OUTPUT_DIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);

    bool ok = save(windowIcon(), QStringLiteral("plexavian24.gif"));
    ok &= save(dialogBackground(), QStringLiteral("dialog_background.jpg"));
    ok &= save(messageIcon(32, QColor(0x2a, 0x6c, 0xd0), QStringLiteral("i"), false), QStringLiteral("info.gif"));
    ok &= save(messageIcon(32, QColor(0xf5, 0xc8, 0x20), QStringLiteral("!"), true), QStringLiteral("warn.gif"));
    ok &= save(messageIcon(31, QColor(0xd0, 0x20, 0x20), QStringLiteral("x"), false), QStringLiteral("error.gif"));
    ok &= save(messageIcon(32, QColor(0x2a, 0x9c, 0x50), QStringLiteral("?"), false), QStringLiteral("question.gif"));

    // Dialog buttons in both languages; disabled images only where a dialog disables one.
    struct DialogLabel {
        ButtonLabel label;
        bool disabled;
    };
    const DialogLabel labels[] = {{{"ok", "OK", "OK"}, true},
                                  {{"cancel", "Cancel", "\u30ad\u30e3\u30f3\u30bb\u30eb"}, true},
                                  {{"yes", "Yes", "\u306f\u3044"}, false},
                                  {{"no", "No", "\u3044\u3044\u3048"}, false},
                                  {{"close", "Close", "\u9589\u3058\u308b"}, false},
                                  {{"clear", "Clear", "\u30af\u30ea\u30a2"}, false},
                                  {{"connect", "Connect", "\u63a5\u7d9a"}, true},
                                  {{"disconnect", "Disconnect", "\u5207\u65ad"}, true},
                                  // The colour chooser's buttons.
                                  {{"other", "Other...", "\u305d\u306e\u4ed6..."}, false},
                                  {{"default", "Default", "\u30c7\u30d5\u30a9\u30eb\u30c8"}, false},
                                  // The problem report form's buttons.
                                  {{"submit", "Submit", "\u9001\u4fe1"}, false},
                                  {{"add", "Add", "\u8ffd\u52a0"}, true},
                                  {{"remove", "Remove", "\u524a\u9664"}, true}};
    for (const DialogLabel& l : labels)
        ok &= saveButtons(button, l.label, l.disabled ? kAllStates : kActiveStates);
    // The report viewer's Print and Save buttons.
    ok &= saveButtons(button, {"print", "Print", "\u5370\u5237"}, kActiveStates);
    ok &= saveButtons(button, {"save", "Save", "\u4fdd\u5b58"}, kActiveStates);

    // Console toolbar buttons; the console disables none of them (the topology set below adds disabled looks).
    const QColor ink(0x30, 0x30, 0x30);
    const std::pair<const char*, Draw> tools[] = {
        {"printer",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), Qt::white);
             p.drawRect(7, 3, 10, 7);
             p.setBrush(QColor(0x90, 0x90, 0x90));
             p.drawRect(3, 10, 18, 8);
             p.setBrush(Qt::white);
             p.drawRect(7, 15, 10, 6);
         }},
        {"copy",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), Qt::white);
             p.drawRect(4, 3, 11, 14);
             p.drawRect(9, 7, 11, 14);
         }},
        {"paste",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), QColor(0xc8, 0x96, 0x50));
             p.drawRect(4, 4, 14, 17);
             p.setBrush(Qt::white);
             p.drawRect(9, 9, 11, 12);
         }},
        {"sleuthix",
         [&](QPainter& p) {
             outline(p, QPen(ink, 2), QColor(0xcc, 0xe0, 0xff));
             p.drawEllipse(QPointF(10, 10), 6, 6);
             p.drawLine(14, 14, 20, 20);
         }},
        {"traceletmon",
         [&](QPainter& p) {
             outline(p, QPen(ink, 1), Qt::black);
             p.drawRect(3, 4, 18, 14);
             p.setPen(QPen(QColor(0x30, 0xe0, 0x30), 1.5));
             p.drawPolyline(QPolygonF({QPointF(4, 12), QPointF(8, 12), QPointF(10, 7), QPointF(13, 16), QPointF(15, 11),
                                       QPointF(20, 11)}));
         }},
    };
    for (const auto& [name, draw] : tools)
        ok &= saveToolStates(name, draw);
    // The topology window's toolbar shares the console's printer and monitor pictures.
    ok &= drawTopologyToolbar(tools[0].second, tools[4].second);

    ok &= drawTopologyImages();
    ok &= drawDeviceBacks();
    ok &= drawLauncherImages();
    ok &= drawAssessmentEditorButtons();
    ok &= save(overviewNetworkRow(), QStringLiteral("kovrelicon.gif"));
    ok &= save(overviewDeviceRow(), QStringLiteral("cfgvault_device.gif"));
    ok &= save(traceletIcon(ink), QStringLiteral("tracelet24.png"));

    // The cable thickness marks of the Line Thickness menus.
    for (int t = 1; t <= 3; ++t) {
        const QImage mark = drawn(32, 16, [t](QPainter& p) {
            p.fillRect(QRect(3, 8 - t / 2, 26, t), QColor(0x20, 0x20, 0x20));
        }, {});
        ok &= save(mark, QStringLiteral("line%1.gif").arg(t));
    }

    ok &= drawStatusIcons();
    ok &= drawInsertFile();
    ok &= save(downArrow(), QStringLiteral("confluo/images/downArrow.gif"));
    ok &= drawSendButtons();

    // ---- assessment window buttons (add, remove and createtest are the dialogs' own) ----
    for (const ButtonLabel& l : {ButtonLabel{"edit", "Edit", "\u7de8\u96c6"},
                                 ButtonLabel{"editvalues", "Edit Values", "\u5024\u306e\u7de8\u96c6"},
                                 ButtonLabel{"assess", "Assess", "\u8a55\u4fa1"},
                                 ButtonLabel{"view", "View", "\u8868\u793a"}})
        ok &= saveButtons(examoraButton, l, kAllStates);

    QFile list(outDir + QStringLiteral("/gifs.txt"));
    ok &= list.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream(&list) << gifs.join(QLatin1Char('\n')) << '\n';
    if (!ok) {
        std::fprintf(stderr, "kvimagegen: could not write every image into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
