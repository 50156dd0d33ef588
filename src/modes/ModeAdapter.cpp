#include "modes/Mode.h"

#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "parser/Parser.h"

namespace kv {

ModeAdapter::ModeAdapter(std::unique_ptr<Parser> p, const char* className, int type, QString prompt,
                         HistoryKind history)
    : parser(std::move(p)), className_(className), type_(type), prompt_(std::move(prompt)), history_(history)
{
}

ModeAdapter::~ModeAdapter() = default;

QString ModeAdapter::toString() const
{
    return QStringLiteral("Mode [ class=") + QLatin1String(className_) + QStringLiteral(", prompt=") + getPrompt()
        + QStringLiteral(" ]");
}

History& ModeAdapter::getHistory(ModeContext& context) const
{
    return history_ == HistoryKind::UserPrivileged ? context.userPrivHistory() : context.confHistory();
}

void ModeAdapter::switchTo(ModeContext& context, int code)
{
    context.setMode(ModeFactory::getInstance().getMode(code));
}

void ModeAdapter::closeAndSwitch(ModeContext& context, int code)
{
    context.setReinitialize(true);
    switchTo(context, code);
}

void ModeAdapter::close(ModeContext& context) { context.setReinitialize(true); }

}  // namespace kv
