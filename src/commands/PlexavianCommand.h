#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace kv {

class ModeContext;
class Node;
class OutputData;
class PropertyChangeListener;

// The interface of every console command. One instance per class serves every
// console (CommandFactory), so a command keeps nothing of a console between
// runs; what one session needs between prompt steps lives in its ModeContext.
class PlexavianCommand {
public:
    virtual ~PlexavianCommand() = default;

    // Forgets what an interactive command keeps between its prompt steps.
    virtual void reset() = 0;
    virtual void removePropertyChangeListener(PropertyChangeListener* listener) = 0;
    virtual bool isNegatable() const = 0;
    // An entry nothing calls; most commands refuse it with PlexavianException.
    virtual QVariant execute(const QVariant& argument) = 0;
    // Runs the command for the typed words (as typed, abbreviations included)
    // in the session's context. A null result is a fault the console reports.
    // May throw PlexavianException (InvalidInputException for a bad word).
    virtual std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) = 0;
    virtual void addPropertyChangeListener(PropertyChangeListener* listener) = 0;
    // The qualified class name under which the grammars and the factory name it.
    virtual QString toString() const = 0;
};

}  // namespace kv
