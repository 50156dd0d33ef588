// Draws the program's built-in images (icons, dialog buttons and backgrounds,
// toolbar buttons) into a folder, as PNG and JPEG. Images named .gif are drawn
// as PNG beside a list that the build's GIF step converts.
// Usage: kvimagegen OUTPUT_DIR
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString outDir;
QStringList gifs;

bool save(const QImage& image, const QString& name)
{
    if (name.endsWith(QLatin1String(".gif"))) {
        const QString png = name + QStringLiteral(".png");
        gifs << name;
        return image.save(outDir + QLatin1Char('/') + png, "PNG");
    }
    return image.save(outDir + QLatin1Char('/') + name, name.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG");
}

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// One state of a dialog button: a rounded plate with its label.
QImage button(const QString& label, const QString& family, const char* state)
{
    QImage image = canvas(79, 33);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QString s = QLatin1String(state);
    QColor top(0x5b, 0x8f, 0xd9), bottom(0x2a, 0x55, 0x9c), text(Qt::white);
    if (s == QLatin1String("rollover"))
        top = top.lighter(125), bottom = bottom.lighter(125);
    else if (s == QLatin1String("pressed"))
        std::swap(top, bottom);
    else if (s == QLatin1String("disabled"))
        top = QColor(0xa0, 0xa0, 0xa0), bottom = QColor(0x70, 0x70, 0x70), text = QColor(0xd8, 0xd8, 0xd8);
    QLinearGradient g(0, 0, 0, 33);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(QColor(0x1a, 0x2a, 0x4a), 1));
    p.drawRoundedRect(QRectF(1.5, 1.5, 76, 30), 8, 8);
    QFont font(family);
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRect(0, s == QLatin1String("pressed") ? 1 : 0, 79, 33), Qt::AlignCenter, label);
    return image;
}

// A message icon: a coloured disc or triangle with its mark.
QImage messageIcon(int width, QColor color, const QString& mark, bool triangle)
{
    QImage image = canvas(width, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(150), 1.5));
    p.setBrush(color);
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
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(triangle ? Qt::black : Qt::white);
    p.drawText(QRect(0, triangle ? 6 : 0, width, 32), Qt::AlignCenter, mark);
    return image;
}

// A toolbar picture of 24 by 24 pixels in one of its three states.
QImage toolIcon(const std::function<void(QPainter&)>& draw, const char* state)
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QString s = QLatin1String(state);
    if (s != QLatin1String("enabled")) {
        p.setPen(QPen(QColor(0x2a, 0x55, 0x9c), 1));
        p.setBrush(s == QLatin1String("pressed") ? QColor(0xb0, 0xc8, 0xf0) : QColor(0xdd, 0xe8, 0xfa));
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
    }
    draw(p);
    return image;
}

}  // namespace

// ---- topology canvas: the small device images and the console mark ----

// A device front: a shaded plate with a row of port marks along its middle.
QImage devicePlate(int w, int h, QColor body, int ports, const QString& badge)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, body.lighter(140));
    g.setColorAt(1, body.darker(130));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.drawRoundedRect(QRectF(0.5, 4.5, w - 1, h - 9), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x10, 0x10));
    const int room = w - 16;
    for (int i = 0; i < ports; ++i)
        p.drawRect(8 + i * room / ports, h / 2 - 2, std::max(2, room / ports - 2), 6);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(4, 5, w - 8, 10), Qt::AlignLeft | Qt::AlignTop, badge);
    return image;
}

QImage hostImage(int h, bool wireless)
{
    QImage image = canvas(50, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int top = wireless ? 12 : 4;
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.setBrush(QColor(0xd8, 0xd8, 0xd0));
    p.drawRoundedRect(QRectF(6.5, top + 0.5, 37, 28), 3, 3);
    p.setBrush(QColor(0x30, 0x60, 0xa0));
    p.drawRect(QRectF(10.5, top + 4.5, 29, 19));
    p.setBrush(QColor(0xc0, 0xc0, 0xb8));
    p.drawRect(QRectF(20.5, top + 29.5, 9, 5));
    p.drawRoundedRect(QRectF(3.5, top + 35.5, 43, 9), 2, 2);
    if (wireless) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 1.5));
        for (int r = 3; r <= 9; r += 3)
            p.drawArc(QRectF(25 - r, 8 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    }
    return image;
}

QImage confluoImage(bool linked)
{
    QImage image = canvas(50, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.setBrush(QColor(0x70, 0x50, 0xa0));
    p.drawRoundedRect(QRectF(2.5, 10.5, 45, 30), 6, 6);
    p.setPen(QPen(linked ? QColor(0x30, 0xe0, 0x30) : QColor(0xe0, 0x30, 0x30), 3));
    p.drawLine(10, 25, 20, 25);
    p.drawLine(30, 25, 40, 25);
    if (linked)
        p.drawLine(20, 25, 30, 25);
    return image;
}

bool drawTopologyImages()
{
    bool ok = true;
    ok &= save(devicePlate(108, 46, QColor(0x2a, 0x55, 0x9c), 4, QStringLiteral("2600")), QStringLiteral("2621router.png"));
    ok &= save(devicePlate(108, 46, QColor(0x2a, 0x7c, 0x8c), 4, QStringLiteral("3200")), QStringLiteral("3200router.png"));
    ok &= save(devicePlate(150, 40, QColor(0x4a, 0x70, 0x40), 12, QStringLiteral("1900")), QStringLiteral("1900switch.png"));
    ok &= save(devicePlate(150, 40, QColor(0x3c, 0x6c, 0x74), 12, QStringLiteral("2950")), QStringLiteral("2950switch.png"));
    ok &= save(devicePlate(150, 44, QColor(0x56, 0x5c, 0x8c), 12, QStringLiteral("3550")), QStringLiteral("3550switch.png"));
    ok &= save(devicePlate(150, 40, QColor(0x6c, 0x5c, 0x3c), 12, QStringLiteral("4000")), QStringLiteral("4000switch_small.gif"));
    ok &= save(hostImage(48, false), QStringLiteral("host.gif"));
    ok &= save(hostImage(56, true), QStringLiteral("wirelesshost.png"));
    ok &= save(confluoImage(true), QStringLiteral("confluo_connected.png"));
    ok &= save(confluoImage(false), QStringLiteral("confluo_notconnected.png"));
    {
        QImage image = canvas(10, 10);
        QPainter p(&image);
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.setBrush(QColor(0x20, 0xd0, 0x20));
        p.drawRect(0, 0, 9, 9);
        p.setPen(QColor(0x10, 0x10, 0x10));
        p.drawLine(2, 3, 4, 5);
        p.drawLine(4, 5, 2, 7);
        p.drawLine(5, 7, 7, 7);
        p.end();
        ok &= save(image, QStringLiteral("consoleindicator.gif"));
    }
    return ok;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvimagegen OUTPUT_DIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    // Window icon: a small network of three nodes.
    {
        QImage image = canvas(24, 24);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x2a, 0x55, 0x9c), 2));
        p.drawLine(5, 18, 12, 5);
        p.drawLine(12, 5, 19, 18);
        p.drawLine(5, 18, 19, 18);
        p.setBrush(QColor(0xf0, 0x90, 0x20));
        for (QPoint c : {QPoint(5, 18), QPoint(12, 5), QPoint(19, 18)})
            p.drawEllipse(c, 4, 4);
        p.end();
        ok &= save(image, QStringLiteral("plexavian24.gif"));
    }
    // Dialog background tile, 104 by 72.
    {
        QImage image(104, 72, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 104, 72);
        g.setColorAt(0, QColor(0x2c, 0x44, 0x70));
        g.setColorAt(1, QColor(0x3a, 0x58, 0x8c));
        p.fillRect(image.rect(), g);
        p.setPen(QColor(0x44, 0x62, 0x98));
        for (int x = -72; x < 104; x += 12)
            p.drawLine(x, 72, x + 72, 0);
        p.end();
        ok &= save(image, QStringLiteral("dialog_background.jpg"));
    }
    ok &= save(messageIcon(32, QColor(0x2a, 0x6c, 0xd0), QStringLiteral("i"), false), QStringLiteral("info.gif"));
    ok &= save(messageIcon(32, QColor(0xf5, 0xc8, 0x20), QStringLiteral("!"), true), QStringLiteral("warn.gif"));
    ok &= save(messageIcon(31, QColor(0xd0, 0x20, 0x20), QStringLiteral("x"), false), QStringLiteral("error.gif"));
    ok &= save(messageIcon(32, QColor(0x2a, 0x9c, 0x50), QStringLiteral("?"), false), QStringLiteral("question.gif"));

    // Dialog buttons in both languages; disabled images only where a dialog disables one.
    struct Label {
        const char* name;
        const char* en;
        const char* ja;
        bool disabled;
    };
    const Label labels[] = {{"ok", "OK", "OK", true},
                            {"cancel", "Cancel", "\u30ad\u30e3\u30f3\u30bb\u30eb", true},
                            {"yes", "Yes", "\u306f\u3044", false},
                            {"no", "No", "\u3044\u3044\u3048", false},
                            {"close", "Close", "\u9589\u3058\u308b", false},
                            {"clear", "Clear", "\u30af\u30ea\u30a2", false},
                            {"connect", "Connect", "\u63a5\u7d9a", true},
                            // The colour chooser's buttons.
                            {"other", "Other...", "\u305d\u306e\u4ed6...", false},
                            {"default", "Default", "\u30c7\u30d5\u30a9\u30eb\u30c8", false}};
    for (const Label& l : labels) {
        for (const char* state : {"enabled", "rollover", "pressed", "disabled"}) {
            if (!l.disabled && QLatin1String(state) == QLatin1String("disabled"))
                continue;
            const QString tail = QLatin1String(state) + QLatin1Char('_') + QLatin1String(l.name) + QStringLiteral(".png");
            ok &= save(button(QString::fromUtf8(l.en), QStringLiteral("DejaVu Sans"), state), QStringLiteral("en_btn_") + tail);
            ok &= save(button(QString::fromUtf8(l.ja), QStringLiteral("IPAGothic"), state), QStringLiteral("ja_btn_") + tail);
        }
    }

    // Console toolbar buttons; none of them has a disabled image.
    const QColor ink(0x30, 0x30, 0x30);
    const std::pair<const char*, std::function<void(QPainter&)>> tools[] = {
        {"printer",
         [&](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::white);
             p.drawRect(7, 3, 10, 7);
             p.setBrush(QColor(0x90, 0x90, 0x90));
             p.drawRect(3, 10, 18, 8);
             p.setBrush(Qt::white);
             p.drawRect(7, 15, 10, 6);
         }},
        {"copy",
         [&](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::white);
             p.drawRect(4, 3, 11, 14);
             p.drawRect(9, 7, 11, 14);
         }},
        {"paste",
         [&](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(QColor(0xc8, 0x96, 0x50));
             p.drawRect(4, 4, 14, 17);
             p.setBrush(Qt::white);
             p.drawRect(9, 9, 11, 12);
         }},
        {"sleuthix",
         [&](QPainter& p) {
             p.setPen(QPen(ink, 2));
             p.setBrush(QColor(0xcc, 0xe0, 0xff));
             p.drawEllipse(QPointF(10, 10), 6, 6);
             p.drawLine(14, 14, 20, 20);
         }},
        {"traceletmon",
         [&](QPainter& p) {
             p.setPen(QPen(ink, 1));
             p.setBrush(Qt::black);
             p.drawRect(3, 4, 18, 14);
             p.setPen(QPen(QColor(0x30, 0xe0, 0x30), 1.5));
             p.drawPolyline(QPolygonF({QPointF(4, 12), QPointF(8, 12), QPointF(10, 7), QPointF(13, 16), QPointF(15, 11),
                                       QPointF(20, 11)}));
         }},
    };
    for (const auto& [name, draw] : tools) {
        for (const char* state : {"enabled", "rollover", "pressed"})
            ok &= save(toolIcon(draw, state), QLatin1String(name) + QLatin1Char('_') + QLatin1String(state)
                                                 + QStringLiteral(".png"));
    }

    ok &= drawTopologyImages();

    QFile list(outDir + QStringLiteral("/gifs.txt"));
    ok &= list.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream(&list) << gifs.join(QLatin1Char('\n')) << '\n';
    if (!ok) {
        std::fprintf(stderr, "kvimagegen: could not write every image into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
