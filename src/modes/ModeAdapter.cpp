/*
 * Provides what concrete modes share: their fixed data, the choice of history and the helpers for
 * transitions. Session changes are written to the ModeContext, where the console finds the new
 * mode and the reinitialize flag after the command.
 */
#include "modes/Mode.h"

#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "parser/BaseParser.h"
#include "parser/ParserException.h"

namespace kv {

ModeAdapter::ModeAdapter(std::unique_ptr<Parser> p, const char* className, int type, QString prompt,
                         HistoryKind history)
    : parser(std::move(p)), className_(className), type_(type), prompt_(std::move(prompt)), history_(history)
{
}

// Defined here because Mode.h only forward-declares Parser, and destroying the unique_ptr needs
// the complete type.
ModeAdapter::~ModeAdapter() = default;

QString ModeAdapter::toString() const
{
    return QStringLiteral("Mode [ class=") + QLatin1String(className_) + QStringLiteral(", prompt=") + getPrompt()
        + QStringLiteral(" ]");
}

History& ModeAdapter::getHistory(ModeContext& context) const
{
    // One mode object serves many sessions, so the history must come from the context.
    return history_ == HistoryKind::UserPrivileged ? context.userPrivHistory() : context.confHistory();
}

void ModeAdapter::switchTo(ModeContext& context, int code)
{
    Mode* target = ModeFactory::getInstance().getMode(code);
    // A mode whose grammar this edition does not carry would accept nothing:
    // the command that leads there is refused as invalid input instead.
    const auto* grammar = target ? dynamic_cast<const BaseParser*>(target->getParser()) : nullptr;
    // Throwing before setMode leaves the session in its current mode.
    if (grammar && grammar->argumentList().size() == 0 && grammar->parserMap().size() == 0)
        throw InvalidInputException(0);
    context.setMode(target);
}

void ModeAdapter::closeAndSwitch(ModeContext& context, int code)
{
    context.setReinitialize(true);
    switchTo(context, code);
}

void ModeAdapter::close(ModeContext& context) { context.setReinitialize(true); }

}  // namespace kv
