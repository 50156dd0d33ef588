#pragma once

#include "modes/History.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace kv {

class Mode;
class Parser;

// The command-line state of one console or telnet session: the current mode,
// the two command histories, the mode data naming what the current mode
// configures, and the flags the console and interactive commands pass between
// them. Commands change mode only through change().
class ModeContext {
public:
    explicit ModeContext(Mode* start);

    QString toString() const;
    void setTelnet(bool telnet) { telnet_ = telnet; }
    void setReinitialize(bool reinitialize) { reinitialize_ = reinitialize; }
    void setModeData(const QVariant& data) { modeData_ = data; }
    // Makes the mode current and does nothing else.
    void setMode(Mode* mode);
    void setAnswerAccepted(bool accepted) { answerAccepted_ = accepted; }
    void setAnswer(const std::optional<QString>& answer) { answer_ = answer; }
    void resizeHistory(int size);
    bool isTelnet() const { return telnet_; }
    bool isSwitchMode() const;
    bool isSubInterfaceMode() const;
    bool isRouterMode() const;
    bool isReinitialize() const { return reinitialize_; }
    bool isHostMode() const;
    bool isAnswerAccepted() const { return answerAccepted_; }
    QString getPrompt() const;
    QString getPreviousInHistory();
    Parser* getParser() const;
    QString getNextInHistory();
    int getModeType() const;
    // None when there is no mode data.
    std::optional<QString> getModeDataAsString() const;
    const QVariant& getModeData() const { return modeData_; }
    // The capacity of the current mode's history.
    int getHistorySize() const;
    // The entries of the current mode's history, newest first.
    QList<QString> getHistoryIterator() const;
    // The number of entries the current mode's history holds.
    int getCurrentHistorySize() const;
    const std::optional<QString>& getAnswer() const { return answer_; }
    // What a shared command keeps for this session between its own runs (a
    // banner being typed), by the command's name; survives mode changes.
    QVariant getCommandState(const QString& command) const { return commandState_.value(command); }
    void setCommandState(const QString& command, const QVariant& state)
    {
        if (state.isValid())
            commandState_.insert(command, state);
        else
            commandState_.remove(command);
    }
    void clearHistory();
    // Clears the mode data, then runs the current mode's transition for the code;
    // a transition into a mode that has no grammar in this edition throws
    // InvalidInputException and leaves the session where it was.
    void change(int code);
    void addToHistory(const QString& line);
    // `masked`: the line as the logs may show it.
    void addToHistory(const QString& line, const QString& masked);

    Mode* getMode() const { return mode_; }
    // The two histories, read by the modes.
    History& userPrivHistory() { return userPrivHistory_; }
    History& confHistory() { return confHistory_; }

private:
    History& currentHistory() const;

    Mode* mode_;
    mutable History userPrivHistory_{History::DEFAULT_MAX_SIZE};
    mutable History confHistory_{History::DEFAULT_MAX_SIZE};
    QVariant modeData_;
    std::optional<QString> answer_;
    QHash<QString, QVariant> commandState_;
    bool answerAccepted_ = false;
    bool reinitialize_ = false;
    bool telnet_ = false;
};

}  // namespace kv
