#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

// One prompt step of an interactive command: the lines it shows (a later line
// is a further attempt), the accepted answers of each line, and what happens
// on an accepted answer and after the last refused one.
class InputSequence {
public:
    static constexpr int SAVE_NEXT = 1;
    static constexpr int NEXT = 2;
    static constexpr int SAVE_EXECUTE_CMD = 3;
    static constexpr int EXECUTE_CMD = 4;
    static constexpr int DISPLAY_MSG = 5;
    static constexpr int EXIT = 6;
    static constexpr int REPEAT = 7;
    static constexpr int LOGIN = 8;
    static constexpr QLatin1String ENTER{"ENTER"};
    static constexpr QLatin1String NOT_BLANK{"NOT_BLANK"};
    static constexpr QLatin1String ANY{"ANY"};

    InputSequence(QStringList lines, QStringList answers, int successAction, int failureAction, QString failureValue,
                  QString initMsg, bool hideInput = false, bool maskInput = false, bool singleKeyInput = false);
    InputSequence(QStringList lines, QStringList answers, int successAction, int failureAction, QString failureValue,
                  QString successValue, QString initMsg, bool hideInput, bool maskInput, bool singleKeyInput);

    QString toString() const;
    void reset();
    void removeLastCharFromInput();
    // The next line (then the position moves on); past the end the last line again.
    QString nextLine();
    // Whether the answer is accepted for the line shown last.
    bool match(const std::optional<QString>& answer) const;
    bool isSingleKeyInput() const { return singleKeyInput_; }
    bool isMaskInput() const { return maskInput_; }
    bool isHideInput() const { return hideInput_; }
    const QString& getSuccessValue() const { return successValue_; }
    int getSuccessAction() const { return successAction_; }
    int getPosition() const { return pos_; }
    int getLinesRemaining() const { return getLineCount() - pos_; }
    int getLineCount() const { return static_cast<int>(lines_.size()); }
    // The line shown last (the first one before any was shown).
    QString getLastLine() const;
    QString getInput() const { return input_.value_or(QString(QLatin1String(""))); }
    const QString& getInitMessage() const { return initMsg_; }
    const QString& getFailureValue() const { return failureValue_; }
    int getFailureAction() const { return failureAction_; }
    void clearInput() { input_.reset(); }
    void appendInput(QChar c);

private:
    QStringList lines_;
    QStringList answers_;
    int successAction_;
    int failureAction_;
    QString successValue_;
    QString failureValue_;
    QString initMsg_;
    bool hideInput_;
    bool maskInput_;
    bool singleKeyInput_;
    std::optional<QString> input_;
    int pos_ = 0;
};

// The prompt steps of one command, the answers they stored, and the command's
// own words from which the command line to run again is built.
class InputSequenceList {
public:
    InputSequenceList() = default;
    explicit InputSequenceList(QStringList commandLine) : commandLine_(std::move(commandLine)) {}
    InputSequenceList(std::shared_ptr<InputSequence> first, QStringList commandLine);

    int size() const { return static_cast<int>(list_.size()); }
    void putArgument(int index, const QString& value) { map_.insert(index, value); }
    // Stays on the last step.
    void incrementCurrentIndex();
    int getCurrentIndex() const { return currentIdx_; }
    InputSequence* getCurrent() const { return get(currentIdx_); }
    std::optional<QString> getArgument(int index) const;
    InputSequence* get(int index) const;
    // The own words, then the stored answers in step order, each followed by a blank.
    QString buildCommandLine() const;
    void add(int index, std::shared_ptr<InputSequence> step);
    // Whether Ctrl-C may end the dialogue unanswered. A login may not: ending
    // it would open the session without its password.
    void setAbandonable(bool abandonable) { abandonable_ = abandonable; }
    bool isAbandonable() const { return abandonable_; }

private:
    int currentIdx_ = 0;
    bool abandonable_ = true;
    QList<std::shared_ptr<InputSequence>> list_;
    QMap<int, QString> map_;
    QStringList commandLine_;
};

}  // namespace kv
