/*
 * Throws for every call of the single-argument execute, whatever the argument.
 */
#include "commands/show/ShowCommandBase.h"

#include "PlexavianException.h"

namespace kv {

QVariant RefusingShowCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

}  // namespace kv
