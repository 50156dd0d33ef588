#pragma once

#include "console/ConsoleView.h"

#include <QPlainTextEdit>
#include <QSize>

class QTimer;

namespace kv {

class TerminalView;

// What a terminal widget asks of the window that holds it.
class TerminalOwner {
public:
    virtual ~TerminalOwner() = default;
    // The widget's console ended by itself: the window drops it.
    virtual void closeConsoleOf(TerminalView* view) = 0;
    virtual void showPopup(const QPoint& globalPos) = 0;
    // A drop of text pastes it when the window's Paste may run now.
    virtual bool canPaste() const = 0;
    virtual void pasteText(const QString& text) = 0;
    virtual QString ownerTitle() const = 0;
};

// The terminal widget of one console. Every key goes to the widget-free key
// routing of ConsoleView; the widget never edits its text by itself. The text
// is mirrored in a string so that the line model reads it without copying the
// document on every key, and appends touch only the end of both.
class TerminalView : public QPlainTextEdit, public ConsoleView {
public:
    // Scroll-bar codes of the scroll pane around the view.
    static constexpr int VERTICAL_SCROLLBAR_AS_NEEDED = 20;
    static constexpr int HORIZONTAL_SCROLLBAR_AS_NEEDED = 30;
    static constexpr int HORIZONTAL_SCROLLBAR_NEVER = 31;

    TerminalView(ConsoleViewKind kind, QWidget* parent = nullptr);

    QString text() const override { return text_; }
    int caretPosition() const override;
    void setCaretPosition(int position) override;
    void setEditable(bool editable) override;
    bool isEditable() const override { return editable_; }
    void setCaretVisible(bool visible) override;
    void scrollPage(int direction) override;

    QString getInitMessage() const override;
    QString getPromptText() const override;
    void setController(ConsoleController* controller) override;
    void closeWindow() override;

    ConsoleViewKind kind() const { return kind_; }
    void setConsoleUI(TerminalOwner* window) { consoleUI_ = window; }
    TerminalOwner* getConsoleUI() const { return consoleUI_; }
    QString getConsoleNumber() const { return consoleNumber_; }
    void setInitialSize(QSize size) { initialSize_ = size; }
    QSize getInitialSize() const { return initialSize_; }
    int getVerticalScrollBarPolicy() const { return verticalPolicy_; }
    int getHorizontalScrollBarPolicy() const { return horizontalPolicy_; }
    void setVerticalScrollBarPolicy(int policy);
    void setHorizontalScrollBarPolicy(int policy);
    // The size the window's card asks for; the initial size is the component's own.
    QSize sizeHint() const override { return QSize(400, 300); }
    QString toString() const;
    // What a middle-click (the primary selection) or a drop hands over: a
    // paste through the window's paste path, never text put in the document.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // The caret's blink: every tick switches the block on or off.
    static constexpr int CARET_BLINK_RATE = 500;
    void blinkCaret();
    bool isCaretBlinkOn() const { return blinkOn_; }
    int getCaretBlinkRate() const;

protected:
    // The text model behind the console view's edits: a mirror string and the document.
    void replaceText(const QString& text) override;
    void insertTextAt(int offset, const QString& text) override;
    void removeTextAt(int offset, int length) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The caret block's area in the viewport now; empty before the text is laid out.
    QRect caretBlock() const;
    // Repaints the caret where it was drawn and where it is now: a key or a
    // blink repaints a few cells, not the page.
    void damageCaret();
    void send(KeyEvent& e);
    // Scrolls, down or sideways, until the caret block is in sight.
    void ensureCaretVisible();
    // Keeps the caret out of the transcript above the live line.
    void mouseCaretFix();

    ConsoleViewKind kind_;
    QString text_;
    TerminalOwner* consoleUI_ = nullptr;
    QString consoleNumber_ = QStringLiteral("1");
    QSize initialSize_{700, 500};
    int verticalPolicy_ = VERTICAL_SCROLLBAR_AS_NEEDED;
    // Lines are never wrapped: wider ones than the window (a show listing
    // in the 600-pixel window) scroll sideways.
    int horizontalPolicy_ = HORIZONTAL_SCROLLBAR_AS_NEEDED;
    bool editable_ = false;
    bool beenSet_ = false;
    bool caretVisible_ = true;
    bool blinkOn_ = true;
    QTimer* blinkTimer_ = nullptr;
    // Where the caret block was last drawn, in viewport coordinates.
    QRect drawnCaret_;
};

// The terminal's caret: a block `width` by `height` pixels under the character
// at the caret, its top row the last pixel row of the character cell.
struct UnderlineCaret {
    int underlineWidth = 8;
    int underlineHeight = 2;
    // The block drawn for a character cell (outline included: one pixel more each way).
    QRect blockFor(const QRect& cell) const
    {
        return QRect(cell.x(), cell.y() + cell.height() - 1, underlineWidth + 1, underlineHeight + 1);
    }
};

// Converts a widget key event into the console's key events: a press (and the
// character it types, if any), or a release.
QList<KeyEvent> toConsoleKeys(const QKeyEvent& e);

}  // namespace kv
