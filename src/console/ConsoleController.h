#pragma once

#include "console/KeyEvent.h"
#include "modes/ModeContext.h"
#include "commands/PropertyChange.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace kv {

class Console;
class ConsoleView;
class InputSequence;
class InputSequenceList;
class Node;
class OutputData;
class OutputStream;
class Timer;

// The line discipline of one console session (a device's own console or a
// telnet session opened from one): runs typed lines through the current
// mode's parser and the shared commands, prints results paced and paged,
// answers help and completion, and runs prompt steps and the login. It
// writes everything through its view.
class ConsoleController : public PropertyChangeListener {
public:
    static constexpr QLatin1String DELAY{"$D$"};
    static constexpr QLatin1String MORE{"--More--"};
    static constexpr int MAX_LINES = 21;
    static constexpr int DELAY_MS = 250;

    ~ConsoleController() override;

    void setParent(int parent) { parent_ = parent; }
    int getParent() const { return parent_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }
    bool isInitialized() const { return initialized_; }
    void setDisplayTypedKey(bool display) { displayTypedKey_ = display; }
    bool displayTypedKey() const { return displayTypedKey_; }
    void setCtrlShift6(bool pressed) { ctrlShift6_ = pressed; }
    bool isCtrlShift6() const { return ctrlShift6_; }
    void setConsoleView(ConsoleView* view) { consoleView_ = view; }
    ConsoleView* getConsoleView() const { return consoleView_; }
    void setConsole(Console* console) { console_ = console; }
    Console* getConsole() const { return console_; }
    void resetMoreOutputDataFields();
    void remove(int offset, int length);
    void propertyChange(const PropertyChangeEvent&) override {}
    void placeCaretMarker(int index);
    virtual bool loginRequired() = 0;
    virtual bool isTimerActive() const;
    bool isAdvancedEditingOn() const;
    bool hasMoreOutputData() const { return hasMoreOutputData_; }
    bool hasInputSequenceList() const { return hasInputSequenceList_; }
    virtual void handleTab(KeyEvent& e);
    virtual void handleLogin() = 0;
    virtual void handleInitialization(KeyEvent& e);
    virtual void handleHelp(const QString& text);
    virtual void handleEscapeCodes(KeyEvent& e);
    virtual void handleCtrlShift6X();
    void handleControlZ();
    virtual void handleControlCodes(KeyEvent& e);
    // Return on an empty command text; false lets the view show the prompt.
    virtual bool handleBlankCommandLine() = 0;
    virtual Node* getNode() const = 0;
    QString getName() const;
    // The line as a log may show it: the words from the first one that the
    // current mode's grammar reads as a password, secret or key, that follows
    // such a keyword, or that equals a secret the device holds are masked.
    QString maskedForLog(const QString& line) const;
    // Enters the typed line in the mode's history, masked for the logs as above.
    void addToHistory(const QString& line);
    ModeContext& getModeContext() { return *modeCtx; }
    InputSequenceList* getInputSequenceList() const { return inputSequenceList_.get(); }
    virtual void execute(const QString& line);
    void doPageOutput();
    void doOutput(std::unique_ptr<OutputData> out);
    void doLineOutput();
    void doInputSequence(const QString& answer);
    // Ctrl-C at a prompt step: the dialogue ends unanswered, as Ctrl-C abandons
    // a typed line, and the command forgets it. False (nothing done) for a login.
    bool abandonInputSequence();
    void doDelayedOutput(const QString& text);
    // Ctrl-Shift-6 or Ctrl-C while a streamed result prints (a ping): the run
    // ends with its closing text and the prompt. False when nothing streams.
    bool abortOutput();
    void commandComplete(const QString& text);
    void breakIntoRomMonitorMode();

protected:
    // The session starts in the mode of `startCode`.
    explicit ConsoleController(int startCode);

    // Runs the words on the device and prints the result; what execute and
    // the router's ROM monitor share.
    void runCommand(const QStringList& words, const QString& className);
    void stopTimer();
    void resetLastCommand();
    void clearSleuthixMessages() const;
    void endInputSequence();
    void showCurrentStep();
    // The line-password login of routers and the 2950 family.
    void linePasswordLogin();
    // Starts a login of the one step; refused to the last attempt, it runs "exit".
    void startLogin(std::shared_ptr<InputSequence> step);
    // Ends the session after a refused or impossible login: the exit command
    // runs itself, logged like a typed "exit", so that no grammar of the
    // starting mode can leave the session open.
    void exitAfterLogin();
    // Resumes the device's active telnet session in the resume modes.
    bool resumeTelnetSession(int userMode, int privilegedMode);

    std::unique_ptr<ModeContext> modeCtx;

private:
    struct OutputDelayAction;
    void startPacing(const QString& text, bool displayPrompt, std::shared_ptr<OutputStream> stream = nullptr);
    void appendInputSequenceLine(InputSequence& step);
    void appendInputSequenceInitMessage(InputSequence& step);
    static QStringList splitWords(const QString& line);

    Console* console_ = nullptr;
    int parent_ = -1;
    ConsoleView* consoleView_ = nullptr;
    std::unique_ptr<OutputData> moreOutputData_;
    int morePromptPosition_ = 0;
    std::shared_ptr<InputSequenceList> inputSequenceList_;
    mutable QString name_;
    // The last line masked, with what its masking read (the grammar, the
    // device's secrets) and the result: a typed line is masked for the history
    // and again for the log of its run, and masking parses the line.
    struct Masked {
        QString line;
        const Parser* parser;
        QStringList secrets;
        QString masked;
    };
    mutable std::optional<Masked> lastMasked_;
    // Secrets typed on this console that no setting keeps (a VTP password after
    // the domain name): masked wherever they are typed again.
    mutable QStringList typedSecrets_;
    std::unique_ptr<Timer> timer_;
    std::shared_ptr<OutputDelayAction> pacing_;
    bool ctrlShift6_ = false;
    bool hasMoreOutputData_ = false;
    bool displayTypedKey_ = true;
    bool initialized_ = false;
    bool hasInputSequenceList_ = false;
};

}  // namespace kv
