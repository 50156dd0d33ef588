#include "client/widgets/Helpers.h"

#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>

#include <atomic>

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

void GUIHelper::center(QWidget* w)
{
    const QSize screen = screenSize();
    const int width = qMin(w->width(), screen.width());
    const int height = qMin(w->height(), screen.height());
    w->move((screen.width() - width) / 2, (screen.height() - height) / 2);
}

void GUIHelper::centerLeft(QWidget* w)
{
    const QSize screen = screenSize();
    const int height = qMin(w->height(), screen.height());
    w->move(0, (screen.height() - height) / 2);
}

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

void paintSecondaryBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    widget->setPalette(palette);
}

}  // namespace kv
