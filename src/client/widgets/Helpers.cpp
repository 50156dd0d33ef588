#include "client/widgets/Helpers.h"


#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

// Outside the namespace: the resource initialiser is a global function.
static void initImages()
{
#ifdef KV_HAVE_IMAGES
    Q_INIT_RESOURCE(kvimages);
#endif
}

namespace kv {

namespace {

QSize screenSize()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

}  // namespace

void setLayoutPointSize(QFont& font, int points) { font.setPixelSize(points); }

QFont applicationFont()
{
    const FontSpec wanted = ApplicationManager::getFont();
    QFont font;
    QStringList families;
    if (!wanted.family.isEmpty())
        families << wanted.family;
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("IPAGothic");
    font.setFamilies(families);
    setLayoutPointSize(font, wanted.pointSize > 0 ? wanted.pointSize : 12);
    font.setBold(wanted.style == FontSpec::Bold || wanted.style == FontSpec::BoldItalic);
    font.setItalic(wanted.style == FontSpec::Italic || wanted.style == FontSpec::BoldItalic);
    return font;
}

void installApplicationFont() { QApplication::setFont(applicationFont()); }

namespace {

std::atomic<bool> tipsOn{true};
std::atomic<int> tipDelay{-1};

// Drops every tool-tip request while tool tips are off.
class ToolTipSwitch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip && !tipsOn; }
};

// The platform's style with the program's tool-tip delay.
class ToolTipDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay && tipDelay >= 0)
            return tipDelay;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

void installToolTipBehaviour(bool enabled, int delayMs)
{
    tipsOn = enabled;
    tipDelay = delayMs;
    if (!qApp)
        return;
    static ToolTipSwitch* filter = nullptr;
    if (!filter) {
        filter = new ToolTipSwitch(qApp);
        qApp->installEventFilter(filter);
    }
    if (!dynamic_cast<ToolTipDelayStyle*>(QApplication::style()))
        QApplication::setStyle(new ToolTipDelayStyle(QStyleFactory::create(QApplication::style()->name())));
}

bool toolTipsEnabled() { return tipsOn; }

namespace {

enum class Placing { Centre, Left };

// The owner's window, for a window that has one.
QWidget* ownerOf(const QWidget* w)
{
    return w->isWindow() && w->parentWidget() ? w->parentWidget()->window() : nullptr;
}

// A window opens on the screen that holds its owner, or on its own.
QScreen* screenFor(const QWidget* w)
{
    if (QWidget* owner = ownerOf(w))
        return ownersScreen(owner);
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

QRect areaOf(const QScreen* s) { return s ? s->availableGeometry() : QRect(QPoint(0, 0), screenSize()); }

QMargins frameAround(const QWidget* framed)
{
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QMargins largerOf(const QMargins& a, const QMargins& b)
{
    return QMargins(qMax(a.left(), b.left()), qMax(a.top(), b.top()), qMax(a.right(), b.right()),
                    qMax(a.bottom(), b.bottom()));
}

// The frame around a window's content: the larger of its own (none before
// the window manager has framed it) and its owner's, which the window manager
// gives the same; a window with neither takes the frame of the program's
// other framed windows (the launcher strip's, at least), so that a window
// about to be shown for the first time keeps its title bar on the screen too.
QMargins frameOf(const QWidget* w)
{
    QMargins frame;
    for (const QWidget* framed : {w, static_cast<const QWidget*>(ownerOf(w))}) {
        if (framed && framed->isVisible())
            frame = largerOf(frame, frameAround(framed));
    }
    if (!frame.isNull())
        return frame;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != w && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint)
            && (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
            frame = largerOf(frame, frameAround(other));
    }
    return frame;
}

// The window's size with its frame, bounded by the area; a shown window
// larger than the area is shrunk to it, though never below the least size its
// content needs (what is cut then stays reachable by moving the window).
QSize boundTo(QWidget* w, const QRect& area, const QMargins& frame)
{
    // Before it is shown a window has no size of its own yet: it will take its hint.
    QSize size = w->isVisible() || w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    const QSize room = area.size().shrunkBy(frame);
    if (w->isVisible() && (size.width() > room.width() || size.height() > room.height())) {
        size = size.boundedTo(room).expandedTo(w->minimumSize());
        w->resize(size);
        size = w->size();
    }
    return size.grownBy(frame);
}

// Moves the window's frame (a window's position is its frame's) to `at`,
// pushed back inside the area where it would leave it.
void moveInside(QWidget* w, QPoint at, QSize outer, const QRect& area)
{
    const int x = qBound(area.left(), at.x(), area.left() + qMax(0, area.width() - outer.width()));
    const int y = qBound(area.top(), at.y(), area.top() + qMax(0, area.height() - outer.height()));
    w->move(x, y);
}

// Puts a window on the screen it opens on: centred (or at its left edge),
// shrunk to the screen when it is larger, never partly off it.
void placeOnScreen(QWidget* w, Placing how)
{
    const QRect area = areaOf(screenFor(w));
    const QSize outer = boundTo(w, area, frameOf(w));
    const int x = how == Placing::Centre ? area.x() + (area.width() - outer.width()) / 2 : area.x();
    moveInside(w, QPoint(x, area.y() + (area.height() - outer.height()) / 2), outer, area);
}

// Places the window again once it is shown, when its size is known, unless it
// was moved elsewhere in between; a dialog is kept on its owner's screen either way.
class PlaceWhenShown : public QObject {
public:
    static constexpr const char* NAME = "kvPlaceWhenShown";
    PlaceWhenShown(QWidget* w, Placing how) : QObject(w), how_(how), at_(w->pos())
    {
        setObjectName(QLatin1String(NAME));
        w->installEventFilter(this);
    }
    void placedAt(QPoint at, Placing how)
    {
        at_ = at;
        how_ = how;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched == parent()) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            setObjectName(QString());
            if (w->pos() == at_)
                placeOnScreen(w, how_);
            if (qobject_cast<QDialog*>(w))
                fitOnOwnersScreen(w);
            deleteLater();
        }
        return false;
    }

private:
    Placing how_;
    QPoint at_;
};

bool placementPending(const QWidget* w)
{
    return w->findChild<QObject*>(QLatin1String(PlaceWhenShown::NAME), Qt::FindDirectChildrenOnly) != nullptr;
}

// Fits every dialog to its owner's screen as it is shown, after whatever
// placed it and before the toolkit would centre it past the screen's edge.
class DialogFitting : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && qobject_cast<QDialog*>(w) && !placementPending(w))
                fitOnOwnersScreen(w);
        }
        return false;
    }
};

void place(QWidget* w, Placing how)
{
    placeOnScreen(w, how);
    if (w->isVisible())
        return;
    if (auto* pending = w->findChild<QObject*>(QLatin1String(PlaceWhenShown::NAME), Qt::FindDirectChildrenOnly))
        static_cast<PlaceWhenShown*>(pending)->placedAt(w->pos(), how);
    else
        new PlaceWhenShown(w, how);
}

}  // namespace

bool installToolkitTranslation(const QString& language)
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (language.isEmpty() || language == QLatin1String("en") || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)) {
        static auto logger = logging::getLogger("Helpers");
        KV_LOG_WARN(logger, QStringLiteral("the toolkit's texts stay English: no qtbase_") + language
                                         + QStringLiteral(" translation in ") + folder);
        return false;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

QScreen* ownersScreen(const QWidget* owner)
{
    const QWidget* window = owner ? owner->window() : nullptr;
    if (!window)
        return QGuiApplication::primaryScreen();
    // A window across two screens belongs to the one that holds its middle.
    if (window->isVisible())
        if (QScreen* s = QGuiApplication::screenAt(window->frameGeometry().center()))
            return s;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void fitOnOwnersScreen(QWidget* w)
{
    QWidget* owner = ownerOf(w);
    const QRect area = areaOf(screenFor(w));
    const QMargins frame = frameOf(w);
    const QSize outer = boundTo(w, area, frame);
    QPoint at = w->pos();
    if (!w->testAttribute(Qt::WA_Moved)) {
        // Not placed by its maker: centred over its owner, or on the screen.
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
        at = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    moveInside(w, at, outer, area);
}

void installDialogFitting()
{
    static DialogFitting* filter = nullptr;
    if (!filter && qApp) {
        filter = new DialogFitting(qApp);
        qApp->installEventFilter(filter);
    }
}

void GUIHelper::center(QWidget* w) { place(w, Placing::Centre); }

void GUIHelper::centerLeft(QWidget* w) { place(w, Placing::Left); }

DeviceImageRetriever& DeviceImageRetriever::getInstance()
{
    static DeviceImageRetriever instance = (::initImages(), DeviceImageRetriever());
    return instance;
}

QPixmap getImage(const QString& name) { return DeviceImageRetriever::getInstance().findImage(name); }

QString DeviceImageRetriever::imagePath()
{
    static const QString path = [] {
        const QString p = Resources::getInstance().get(QStringLiteral("imagePath"));
        return p.isNull() ? QStringLiteral("/com/plexavian/client/images/") : p;
    }();
    return path;
}

QPixmap DeviceImageRetriever::getImage(const QString& name)
{
    QMutexLocker lock(&mutex_);
    auto it = cache_.constFind(name);
    if (it != cache_.constEnd())
        return QPixmap::fromImage(*it);
    QImage image(QLatin1Char(':') + imagePath() + name);
    if (image.isNull())
        throw MissingImage(("no image " + name).toStdString());
    cache_.insert(name, image);
    return QPixmap::fromImage(image);
}

QPixmap DeviceImageRetriever::findImage(const QString& name)
{
    try {
        return getImage(name);
    } catch (const MissingImage&) {
        return QPixmap();
    }
}

QString HtmlFileFilter::getDescription() { return Resources::getInstance().get(QStringLiteral("jqReportFileTypeDesc")); }

SpacerPanel::SpacerPanel(int width, int height, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(width, height);
    setFixedSize(width, height);
}

bool MouseCursor::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && event->type() == QEvent::Enter)
        button->setCursor(Qt::PointingHandCursor);
    else if (button && event->type() == QEvent::Leave)
        button->unsetCursor();
    return false;
}

QColor applicationSecondaryColor()
{
    const auto c = Resources::getInstance().getColor(QStringLiteral("applicationSecondaryColor"));
    return c ? QColor(c->red, c->green, c->blue) : QColor(Qt::white);
}

namespace {
// Relative luminance, 0 (black) to 1 (white), of an sRGB colour.
double luminance(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double one = luminance(a), other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}
}  // namespace

QColor legibleColour(const QColor& preferred, const QColor& background)
{
    // 3:1 is the least contrast at which short labels still read.
    if (contrast(preferred, background) >= 3.0)
        return preferred;
    const QColor white(Qt::white), black(Qt::black);
    return contrast(white, background) >= contrast(black, background) ? white : black;
}

void paintSecondaryBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    widget->setPalette(palette);
}

}  // namespace kv
