#include "client/console/TerminalView.h"

#include "client/widgets/Helpers.h"
#include "console/ConsoleController.h"
#include "util/Logging.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtMath>

namespace kv {

namespace {

auto logger = logging::getLogger("TerminalView");

int virtualKey(int qtKey, bool shift)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;  // same numbering as the letters
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyEvent::VK_ENTER;
    case Qt::Key_Backspace: return KeyEvent::VK_BACK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyEvent::VK_TAB;
    case Qt::Key_Escape: return KeyEvent::VK_ESCAPE;
    case Qt::Key_Space: return KeyEvent::VK_SPACE;
    case Qt::Key_Left: return KeyEvent::VK_LEFT;
    case Qt::Key_Up: return KeyEvent::VK_UP;
    case Qt::Key_Right: return KeyEvent::VK_RIGHT;
    case Qt::Key_Down: return KeyEvent::VK_DOWN;
    case Qt::Key_Delete: return KeyEvent::VK_DELETE;
    case Qt::Key_Home: return KeyEvent::VK_HOME;
    case Qt::Key_End: return KeyEvent::VK_END;
    case Qt::Key_PageUp: return KeyEvent::VK_PAGE_UP;
    case Qt::Key_PageDown: return KeyEvent::VK_PAGE_DOWN;
    case Qt::Key_Insert: return KeyEvent::VK_INSERT;
    case Qt::Key_Shift: return KeyEvent::VK_SHIFT;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause:
    case Qt::Key_Cancel: return KeyEvent::VK_CANCEL;
    // Ctrl-Shift-6: the keyboard may report the shifted key of the 6.
    case Qt::Key_AsciiCircum: return shift ? '6' : KeyEvent::VK_UNDEFINED;
    default: return KeyEvent::VK_UNDEFINED;
    }
}

}  // namespace

QList<KeyEvent> toConsoleKeys(const QKeyEvent& e)
{
    const bool ctrl = e.modifiers().testFlag(Qt::ControlModifier);
    const bool shift = e.modifiers().testFlag(Qt::ShiftModifier);
    const int code = virtualKey(e.key(), shift);
    QChar ch;
    if (!e.text().isEmpty())
        ch = e.text().at(0);
    if (ch == QLatin1Char('\r'))
        ch = QLatin1Char('\n');
    // A control key types its control character, whatever the platform put in the text.
    if (ctrl && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        ch = QChar(e.key() - Qt::Key_A + 1);
    else if (ctrl && (e.key() == Qt::Key_6 || e.key() == Qt::Key_AsciiCircum))
        ch = QChar(0x1E);
    if (e.type() == QEvent::KeyRelease)
        return {KeyEvent{KeyEvent::Kind::Released, code, ch, ctrl, shift, false}};
    QList<KeyEvent> keys{KeyEvent{KeyEvent::Kind::Pressed, code, ch, ctrl, shift, false}};
    if (!ch.isNull())
        keys.append(KeyEvent{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, ctrl, shift, false});
    return keys;
}

TerminalView::TerminalView(ConsoleViewKind kind, QWidget* parent) : QPlainTextEdit(parent), kind_(kind)
{
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setTabChangesFocus(false);
    QFont font;
    // The chain ends in fonts the machine has: a fixed-width face and the Japanese one.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("IPAGothic")});
    font.setStyleHint(QFont::Monospace);
    setLayoutPointSize(font, 12);
    setFont(font);
    // Text starts at the view's edge, as the pane's 300 pixels hold a page of
    // 21 lines only without the document's own margin.
    document()->setDocumentMargin(0);
    // The sideways range leaves room for the caret block after the widest
    // line, so that the caret at the end of a line wider than the window shows.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int low, int high) {
        const int needed =
            qCeil(document()->size().width()) + UnderlineCaret{}.underlineWidth + 1 - viewport()->width();
        if (high < needed)
            horizontalScrollBar()->setRange(low, needed);
    });
    // The caret is drawn by paintEvent as an underline block, blinking on its own timer.
    setCursorWidth(0);
    blinkTimer_ = new QTimer(this);
    blinkTimer_->setObjectName(QStringLiteral("caretBlink"));
    blinkTimer_->setInterval(CARET_BLINK_RATE);
    connect(blinkTimer_, &QTimer::timeout, this, [this] { blinkCaret(); });
    blinkTimer_->start();
    setEditable(false);
    setVerticalScrollBarPolicy(VERTICAL_SCROLLBAR_AS_NEEDED);
    setHorizontalScrollBarPolicy(HORIZONTAL_SCROLLBAR_AS_NEEDED);
    setViewportMargins(5, 0, 0, 0);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    if (kind_ == ConsoleViewKind::Host) {
        reinitialize();
        QPalette p = palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        setPalette(p);
        initialSize_ = QSize(450, 350);
    } else if (kind_ == ConsoleViewKind::Switch1900) {
        reinitialize();
    }
    resize(initialSize_);
}

void TerminalView::setVerticalScrollBarPolicy(int policy)
{
    verticalPolicy_ = policy;
    QPlainTextEdit::setVerticalScrollBarPolicy(policy == VERTICAL_SCROLLBAR_AS_NEEDED ? Qt::ScrollBarAsNeeded
                                                : policy == 22 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TerminalView::setHorizontalScrollBarPolicy(int policy)
{
    horizontalPolicy_ = policy;
    QPlainTextEdit::setHorizontalScrollBarPolicy(policy == HORIZONTAL_SCROLLBAR_NEVER ? Qt::ScrollBarAlwaysOff
                                                  : policy == 32 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TerminalView::replaceText(const QString& text)
{
    text_ = text;
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void TerminalView::insertTextAt(int offset, const QString& text)
{
    offset = qBound(0, offset, static_cast<int>(text_.size()));
    if (text.isEmpty())
        return;
    const int caret = caretPosition();
    text_.insert(offset, text);
    QTextCursor c(document());
    c.setPosition(offset);
    c.insertText(text);
    const int moved = caret >= offset ? caret + static_cast<int>(text.size()) : caret;
    setCaretPosition(moved);
    if (moved == static_cast<int>(text_.size()))
        ensureCaretVisible();
}

void TerminalView::ensureCaretVisible()
{
    ensureCursorVisible();
    // The widget sees a caret of no width; the block drawn after it must fit too.
    const int over = cursorRect().left() + UnderlineCaret{}.underlineWidth + 1 - viewport()->width();
    if (over > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + over);
}

void TerminalView::removeTextAt(int offset, int length)
{
    offset = qBound(0, offset, static_cast<int>(text_.size()));
    length = qBound(0, length, static_cast<int>(text_.size()) - offset);
    if (length == 0)
        return;
    const int caret = caretPosition();
    text_.remove(offset, length);
    QTextCursor c(document());
    c.setPosition(offset);
    c.setPosition(offset + length, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    setCaretPosition(caret > offset ? qMax(offset, caret - length) : caret);
}

int TerminalView::caretPosition() const { return textCursor().position(); }

void TerminalView::setCaretPosition(int position)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, position, static_cast<int>(text_.size())));
    setTextCursor(c);
    // A moved caret shows at once and starts a new blink period.
    blinkOn_ = true;
    if (blinkTimer_)
        blinkTimer_->start();
    damageCaret();
}

QRect TerminalView::caretBlock() const
{
    // With the widget's own cursor at width 0 the cell rectangle has no width:
    // only a missing height means the text is not laid out yet.
    QRect cell = cursorRect();
    if (cell.height() <= 0)
        return QRect();
    cell.setWidth(8);
    return UnderlineCaret{}.blockFor(cell);
}

void TerminalView::damageCaret()
{
    QRegion damage(drawnCaret_);
    damage += caretBlock();
    viewport()->update(damage);
}

void TerminalView::scrollContentsBy(int dx, int dy)
{
    // The text moves on screen by as many pixels as the caret's cell, and
    // the drawn caret with it.
    const QPoint before = cursorRect().topLeft();
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (!drawnCaret_.isNull())
        drawnCaret_.translate(cursorRect().topLeft() - before);
}

void TerminalView::scrollPage(int direction)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + direction * bar->pageStep());
}

void TerminalView::resizeEvent(QResizeEvent* e)
{
    // The widget keeps its top line when it shrinks, which would push the live
    // line out of sight; a view that showed its end keeps showing it.
    // The viewport already has its new size here: judge by the old height.
    const int oldHeight = viewport()->height() - (e->size().height() - e->oldSize().height());
    const QRect caret = cursorRect();
    const bool caretWasInSight = e->oldSize().isValid() && caret.top() >= 0 && caret.bottom() < oldHeight;
    QPlainTextEdit::resizeEvent(e);
    if (caretWasInSight)
        ensureCaretVisible();
}

void TerminalView::blinkCaret()
{
    blinkOn_ = !blinkOn_;
    if (caretVisible_ && editable_)
        damageCaret();
}

int TerminalView::getCaretBlinkRate() const { return blinkTimer_->interval(); }

void TerminalView::setEditable(bool editable)
{
    editable_ = editable;
    // The widget stays read-only for its own editing: only the key routing edits.
    setReadOnly(false);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByKeyboard);
    damageCaret();
}

void TerminalView::setCaretVisible(bool visible)
{
    caretVisible_ = visible;
    damageCaret();
}

void TerminalView::paintEvent(QPaintEvent* e)
{
    QPlainTextEdit::paintEvent(e);
    if (!caretVisible_ || !editable_ || !blinkOn_)
        return;
    const QRect block = caretBlock();
    if (block.isNull())
        return;
    drawnCaret_ = block;
    QPainter painter(viewport());
    painter.fillRect(block, palette().color(QPalette::Text));
}

QString TerminalView::getInitMessage() const { return consoleInitMessage(kind_, getController()); }

QString TerminalView::getPromptText() const
{
    return consolePromptText(kind_, getController(), ConsoleView::getPromptText());
}

void TerminalView::setController(ConsoleController* controller)
{
    ConsoleView::setController(controller);
    if (kind_ == ConsoleViewKind::Host)
        startHostSession(*this, controller, beenSet_);
}

void TerminalView::closeWindow()
{
    // A host's "exit" ends its own console; the window and the other consoles stay.
    if (consoleUI_)
        consoleUI_->closeConsoleOf(this);
}

QString TerminalView::toString() const
{
    static const char* const kinds[] = {"RouterConsoleView", "Switch2950ConsoleView", "Switch1900ConsoleView",
                                        "HostConsoleView"};
    return QStringLiteral("ConsoleView [ consoleUI=") + (consoleUI_ ? consoleUI_->ownerTitle() : QStringLiteral("null"))
        + QStringLiteral(", controller=") + (getController() ? getController()->getName() : QStringLiteral("null"))
        + QStringLiteral(", className=") + QLatin1String(kinds[static_cast<int>(kind_)]) + QStringLiteral(" ]");
}

void TerminalView::send(KeyEvent& e)
{
    processKeyEvent(e);
}

void TerminalView::keyPressEvent(QKeyEvent* e)
{
    for (KeyEvent k : toConsoleKeys(*e))
        send(k);
    e->accept();
}

void TerminalView::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    for (KeyEvent k : toConsoleKeys(*e))
        send(k);
    e->accept();
}

bool TerminalView::event(QEvent* e)
{
    // Keys the window binds (F1, F2, the menu accelerators) still reach their
    // actions; every other key belongs to the console, Ctrl keys included.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers().testFlag(Qt::ControlModifier)) {
            // A Ctrl key that an enabled action of the window carries (Ctrl+T,
            // the packet monitor) goes to that action.
            const QKeySequence pressed(k->keyCombination());
            for (const QAction* a : window()->findChildren<QAction*>()) {
                if (a->isEnabled() && a->shortcut() == pressed && a->shortcutContext() != Qt::WidgetShortcut)
                    return QPlainTextEdit::event(e);
            }
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed text arrives as typed characters.
    for (QChar ch : e->commitString()) {
        KeyEvent typed{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, false, false, false};
        send(typed);
    }
    e->accept();
}

void TerminalView::mouseCaretFix()
{
    if (caretPosition() < getIndexOfLastLine() + static_cast<int>(getPromptText().size()))
        moveToEndOfLastLine();
}

void TerminalView::mousePressEvent(QMouseEvent* e)
{
    // A plain left click neither places the caret nor selects.
    if (e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
        e->accept();
        setFocus();
        mouseCaretFix();
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
    mouseCaretFix();
}

void TerminalView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
    mouseCaretFix();
}

void TerminalView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseMoveEvent(e);
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

bool TerminalView::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TerminalView::insertFromMimeData(const QMimeData* source)
{
    // The widget's own insertion would change the document behind the
    // console's back; a paste feeds the lines to the console instead, or,
    // where paste is off (a host), nothing happens.
    if (source && source->hasText() && consoleUI_ && consoleUI_->canPaste())
        consoleUI_->pasteText(source->text());
    mouseCaretFix();
}

void TerminalView::dropEvent(QDropEvent* e)
{
    // Never the widget's own drop: a move out of the transcript would cut it.
    if (!e->mimeData() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    insertFromMimeData(e->mimeData());
}

void TerminalView::contextMenuEvent(QContextMenuEvent* e)
{
    mouseCaretFix();
    if (consoleUI_)
        consoleUI_->showPopup(e->globalPos());
    e->accept();
}

}  // namespace kv
