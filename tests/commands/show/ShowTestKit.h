#pragma once

// Runs one show command the way the console does: the typed words split at
// blanks and a session's mode context in a privileged mode.

#include "commands/DefaultPlexavianCommand.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/addr/Address.h"

#include <QStringList>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kvtest {

inline kv::ModeContext& privilegedContext()
{
    static kv::ModeContext context(kv::ModeFactory::getInstance().getMode(104));
    return context;
}

template <class C> QString runShow(kv::Node& node, const QString& line, kv::ModeContext& context = privilegedContext())
{
    C command;
    return command.execute(&node, line.split(QLatin1Char(' ')), context)->getOutputData();
}

inline kv::Address addr(const char* text)
{
    return kv::Address(QLatin1String(text));
}

inline QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

}  // namespace kvtest
