#pragma once

#include "console/KeyEvent.h"

#include <QString>

#include <deque>
#include <optional>

namespace kv {

class ConsoleController;

// The terminal of one console: the whole transcript as text, whose last line
// is the live line (the prompt and the command being typed). It routes every
// key to the current controller and offers the controller the editing
// operations on the live line. The text model itself (a widget's document, or
// a plain string for headless use) is supplied by the subclass.
class ConsoleView {
public:
    // The scroll-back: the view keeps this many lines, far more than the
    // longest output of one command, and lets the oldest go beyond it (the
    // command log keeps every typed line).
    static constexpr int SCROLL_BACK_LINES = 50000;

    virtual ~ConsoleView() = default;

    // --- text model ----------------------------------------------------------
    // Every change goes through these three, which keep the start of the last
    // line, so that a key costs the same however long the line has grown.
    virtual QString text() const = 0;
    void setText(const QString& text);
    // Inserts without the typing guard; a caret at or after `offset` moves along.
    void insertText(int offset, const QString& text);
    void removeText(int offset, int length);
    // Line breaks in the text: the lines above the live line.
    int lineBreaks() const { return lineBreaks_; }
    void setScrollBackLines(int lines) { scrollBackLines_ = qMax(1, lines); }
    int scrollBackLines() const { return scrollBackLines_; }
    virtual int caretPosition() const = 0;
    virtual void setCaretPosition(int position) = 0;
    virtual void setEditable(bool editable) = 0;
    virtual bool isEditable() const = 0;
    virtual void setCaretVisible(bool) {}
    // Shows the transcript a page further up (-1) or down (+1); the caret
    // stays on the live line, so the next key types there. A view without a
    // screen has nothing to scroll.
    virtual void scrollPage(int) {}

    // --- per device kind -----------------------------------------------------
    // Clears the text, shows the start text and returns the controller to its start.
    virtual void reinitialize();
    virtual QString getInitMessage() const = 0;
    virtual QString getPromptText() const;
    // Closes the window that holds the view (a host session ending).
    virtual void closeWindow() {}

    virtual void setController(ConsoleController* controller) { controller_ = controller; }
    ConsoleController* getController() const { return controller_; }

    // --- what the controller uses --------------------------------------------
    int length() const { return static_cast<int>(text().size()); }
    void append(const QString& text) { insertText(length(), text); }
    // Output that arrives on its own (debug text, link messages) and lands
    // after the prompt or inside a line being typed. The next key that edits
    // the line first starts a fresh live line: the prompt and what had been
    // typed, so that the line runs instead of being glued to the output.
    void appendAsynchronous(const QString& text);
    // After asynchronous output: a fresh prompt and the interrupted text on a
    // line of their own. Returns whether there was a line to resume.
    bool resumeLiveLine();
    // A prompt starts the live line, and the caret goes with it: left behind
    // in an earlier line, it would cost the next key.
    void displayPrompt()
    {
        append(getPromptText());
        moveToEndOfLastLine();
    }
    QString getCommandText() const;
    QString getLastLineOfText() const;
    int getIndexOfLastLine() const { return lastLineStart_; }
    bool isDebugStatement() const;
    void redisplayLine();
    void moveToEndOfLastLine() { setCaretPosition(length()); }
    void moveToBeginningOfLastLine() { setCaretPosition(commandStart()); }
    void moveCursorForward();
    void moveCursorBackward();
    void moveCursorBack(int n);
    void moveCursorAhead(int n);
    void killRestOfLine() { deleteChars(caretPosition(), length()); }
    void deleteCharsAtCursor(int n);
    void deleteWordAtCursor();
    void blankOutCommandLine();
    void displayPreviousInHistory();
    void displayNextInHistory();
    // The text becomes text[0, start) + text[end, length).
    void deleteChars(int start, int end);

    // Routes one key event to the controller (or edits the live line). While
    // paced output prints, keys are typed ahead: kept in order and routed
    // once the output ends, as a terminal does; Ctrl-C and Ctrl-Shift-6 still
    // break off a run that can be broken off at once.
    void processKeyEvent(KeyEvent& e);
    // Routes the keys typed ahead, in order, until none is left or output is
    // being paced again. The controller calls it when paced output ends.
    void replayTypedAhead();
    bool hasTypedAhead() const { return !typedAhead_.empty(); }

protected:
    int commandStart() const { return getIndexOfLastLine() + static_cast<int>(getPromptText().size()); }

    // The subclass's text model; offsets and lengths arrive within the text.
    virtual void replaceText(const QString& text) = 0;
    virtual void insertTextAt(int offset, const QString& text) = 0;
    virtual void removeTextAt(int offset, int length) = 0;

private:
    struct WordBounds {
        int startPos;
        int endPos;
    };
    QList<WordBounds> getWordBounds() const;
    // The routing of a key once no paced output holds it back.
    void routeKey(KeyEvent& e);
    void processKeyEventHelper(KeyEvent& e);
    void handleRegularCodes(int code, KeyEvent& e);
    void handleBackSpace(KeyEvent& e);
    void handleQuestionMark(KeyEvent& e);
    // Typing goes through the guard: nothing lands before the live line.
    void typeText(const QString& text);
    void caretFix();
    // Lets the oldest lines go once the text holds a tenth more than the
    // scroll-back, so that the cost of cutting is spread over many lines. Not
    // while a listing waits at "--More--", whose marker the controller finds by offset.
    void trimScrollBack();

    ConsoleController* controller_ = nullptr;
    bool escapeDown_ = false;
    int lastLineStart_ = 0;
    int lineBreaks_ = 0;
    int scrollBackLines_ = SCROLL_BACK_LINES;
    // What the live line held when asynchronous output first followed it.
    std::optional<QString> interruptedCommand_;
    // Where the caret stood in it, counted from its end.
    int interruptedCaretFromEnd_ = 0;
    // Keys typed while paced output printed, oldest first.
    std::deque<KeyEvent> typedAhead_;
    bool replaying_ = false;
};

// Which start text and prompt rule a view follows.
enum class ConsoleViewKind { Router, Switch2950, Switch1900, Host };

// The start text a fresh console of that kind shows before its session starts;
// the router and 2950-family texts name the controller's device when it has a
// host name.
QString consoleInitMessage(ConsoleViewKind kind, const ConsoleController* controller);
// The prompt of that kind of view: the router's ROM monitor shows its prompt
// alone, every other case the view's own rule (`basePrompt`).
QString consolePromptText(ConsoleViewKind kind, const ConsoleController* controller, const QString& basePrompt);
// A host console needs no Return: its session starts as soon as the controller
// is set, and the prompt is shown the first time only.
void startHostSession(ConsoleView& view, ConsoleController* controller, bool& beenSet);

// A console view whose text is a plain string: the scenario runner and tests
// read the screen from it.
class HeadlessConsoleView : public ConsoleView {
public:
    explicit HeadlessConsoleView(ConsoleViewKind kind);

    QString text() const override { return text_; }
    // Everything the screen has shown, text cleared by a restart included.
    QString transcript() const { return cleared_ + text_; }
    int caretPosition() const override { return caret_; }
    void setCaretPosition(int position) override;
    void setEditable(bool editable) override { editable_ = editable; }
    bool isEditable() const override { return editable_; }

    QString getInitMessage() const override;
    QString getPromptText() const override;
    void setController(ConsoleController* controller) override;
    void closeWindow() override { closed_ = true; }
    bool isClosed() const { return closed_; }
    ConsoleViewKind kind() const { return kind_; }

protected:
    void replaceText(const QString& text) override;
    void insertTextAt(int offset, const QString& text) override;
    void removeTextAt(int offset, int length) override;

private:
    ConsoleViewKind kind_;
    QString text_;
    // Text cleared by restarts, within the same scroll-back.
    QString cleared_;
    int caret_ = 0;
    bool editable_ = false;
    bool closed_ = false;
    bool beenSet_ = false;
};

}  // namespace kv
