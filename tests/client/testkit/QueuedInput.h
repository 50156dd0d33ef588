#pragma once

// Input put on the platform's own queue, as a window system delivers it: the
// kind an event loop may leave out (QTest's functions deliver at once). The
// platform headers are not installed; these two entries are exported by the
// GUI library.
#include <QEvent>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>

class QWindowSystemInterface {
public:
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                 Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
                                 Qt::MouseEventSource source);
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                               const QString& text, bool autorep, ushort count);
};

namespace kvtest {

using Queue = QWindowSystemInterface::AsynchronousDelivery;

inline void queueClick(QWidget* widget)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF at = widget->mapTo(top, widget->rect().center());
    const QPointF global = widget->mapToGlobal(widget->rect().center());
    QWindowSystemInterface::handleMouseEvent<Queue>(window, at, global, Qt::LeftButton, Qt::LeftButton,
        QEvent::MouseButtonPress, Qt::NoModifier, Qt::MouseEventNotSynthesized);
    QWindowSystemInterface::handleMouseEvent<Queue>(window, at, global, Qt::NoButton, Qt::LeftButton,
        QEvent::MouseButtonRelease, Qt::NoModifier, Qt::MouseEventNotSynthesized);
}

inline void queueKeys(QWidget* widget, const QString& keys)
{
    QWindow* window = widget->window()->windowHandle();
    for (QChar c : keys) {
        const int key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        QWindowSystemInterface::handleKeyEvent<Queue>(
            window, QEvent::KeyPress, key, Qt::NoModifier, QString(c), false, 1);
        QWindowSystemInterface::handleKeyEvent<Queue>(
            window, QEvent::KeyRelease, key, Qt::NoModifier, QString(c), false, 1);
    }
}

}  // namespace kvtest
