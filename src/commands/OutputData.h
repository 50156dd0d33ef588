#pragma once

#include "commands/InputSequence.h"
#include "commands/OutputStream.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

// A command's result: the text, cut into its non-empty lines for paging, the
// paging position, whether the mode prompt follows, a text printed after the
// prompt, and, for an interactive command, the prompt steps to run next. A
// result with a stream is printed paced: its text, then the stream's pieces.
class OutputData {
public:
    explicit OutputData(const QString& text);
    explicit OutputData(std::shared_ptr<InputSequenceList> steps);

    QString toString() const;
    void setPromptText(const std::optional<QString>& text) { promptText_ = text; }
    // A null text keeps the old lines and leaves the text absent.
    void setOutputData(const QString& text);
    void setDisplayPrompt(bool display) { displayPrompt_ = display; }
    void setCommandLine(const std::optional<QString>& line) { commandLine_ = line; }
    // The line at the paging position, which then moves on; past the end the
    // last line again; the empty text with no lines.
    QString nextLine();
    bool hasInputSequenceList() const { return steps_ != nullptr; }
    const std::optional<QString>& getPromptText() const { return promptText_; }
    int getPosition() const { return pos_; }
    // Null when absent.
    const QString& getOutputData() const { return output_; }
    int getLinesRemaining() const { return getLineCount() - pos_; }
    int getLineCount() const { return static_cast<int>(ary_.size()); }
    const std::shared_ptr<InputSequenceList>& getInputSequenceList() const { return steps_; }
    const std::optional<QString>& getCommandLine() const { return commandLine_; }
    bool displayPrompt() const { return displayPrompt_; }
    bool containsDelay() const;
    void setStream(std::shared_ptr<OutputStream> stream) { stream_ = std::move(stream); }
    const std::shared_ptr<OutputStream>& getStream() const { return stream_; }

private:
    void convertStringToArray(const QString& text);
    QString lineAt(qsizetype index) const;

    // The lines as places in the text they were cut from, made into texts only
    // as they are asked for.
    struct Line {
        qsizetype start;
        qsizetype size;
    };
    QString linesText_;
    QList<Line> ary_;
    int pos_ = 0;
    QString output_;
    std::optional<QString> promptText_;
    std::optional<QString> commandLine_;
    std::shared_ptr<InputSequenceList> steps_;
    std::shared_ptr<OutputStream> stream_;
    bool displayPrompt_ = true;
};

}  // namespace kv
