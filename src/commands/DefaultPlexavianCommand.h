#pragma once

#include "commands/OutputData.h"
#include "commands/PlexavianCommand.h"
#include "commands/PropertyChange.h"

#include <QVariant>

#include <memory>
#include <optional>

namespace kv {

// Base class of every command: listener registration, the negatable flag and
// the small helpers commands share (answers, numbers, dates, text resources,
// caret columns, delay markers, joining words).
class DefaultPlexavianCommand : public PlexavianCommand {
public:
    DefaultPlexavianCommand();
    ~DefaultPlexavianCommand() override;

    QString toString() const override = 0;
    void setNegatable(bool negatable) { negatable_ = negatable; }
    void reset() override {}
    void removePropertyChangeListener(PropertyChangeListener* listener) override;
    bool isNegatable() const override { return negatable_; }
    PropertyChangeSupport& getPropertyChangeSupport();
    // Column of word `n` when the words stand one blank apart; 0 for n <= 0.
    // Throws std::out_of_range for n past the number of words.
    static int getCommandLineLength(const QStringList& args, int n);
    QVariant execute(const QVariant& argument) override;
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    void addPropertyChangeListener(PropertyChangeListener* listener) override;

protected:
    static bool isYes(const QString& answer);
    static bool isNo(const QString& answer);
    // Throws std::invalid_argument for no number, std::out_of_range past the words.
    static int getInt(const QStringList& args, int index);
    // `millis` in local time after a date pattern (yyyy MMM dd d EEE HH h mm ss SSS a, 'quoted').
    static QString getDateString(const QString& pattern, qint64 millis);
    // The text of a resource beside the command classes, each line ended by
    // "\n"; none (logged) when it cannot be read.
    std::optional<QString> getContentsOfFile(const QString& name) const;
    // "$D$" + text, `count` times.
    static QString buildDelays(int count, const QString& text);
    // The words from `start` on, one blank apart.
    static QString arrayAsString(const QStringList& args, int start);
    // Adds a text to the troubleshooting list of the device's network; the
    // console emptied that list before the command started.
    static void addSleuthixMessage(const Node* node, const QString& message);

    const QString LS;

private:
    std::unique_ptr<PropertyChangeSupport> propertyChangeSupport_;
    bool negatable_ = false;
};

}  // namespace kv
