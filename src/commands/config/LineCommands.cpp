#include "commands/config/LineCommands.h"

#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/device/Config.h"
#include "network/device/Node.h"

#include <stdexcept>

namespace kv {

namespace {

Config& running(Node* node)
{
    Config* config = node ? node->getRunningConfig() : nullptr;
    if (!config)
        throw std::invalid_argument("no settings store");
    return *config;
}

// "CON", "AUX" or "VTY" from the mode data; none otherwise.
std::optional<QString> lineType(const ModeContext& context)
{
    const auto data = context.getModeDataAsString();
    if (data == QLatin1String("CON") || data == QLatin1String("AUX") || data == QLatin1String("VTY"))
        return data;
    return std::nullopt;
}

}  // namespace

std::unique_ptr<OutputData> LineCommand::execute(Node*, const QStringList& args, ModeContext& context)
{
    const QString word = args.value(1).toLower();
    QVariant type;
    if (word.startsWith(QLatin1Char('a')))
        type = QStringLiteral("AUX");
    else if (word.startsWith(QLatin1Char('c')))
        type = QStringLiteral("CON");
    else if (word.startsWith(QLatin1Char('v')))
        type = QStringLiteral("VTY");
    context.change(ModeConstants::MODE_CHANGE_CONFIG_LINE);
    context.setModeData(type);
    return empty();
}

const QString LoginCommand::CON_ERR_MSG = QStringLiteral("% Login disabled on line 0, until 'password' is set\n");
const QString LoginCommand::AUX_ERR_MSG = QStringLiteral("% Login disabled on line 65, until 'password' is set\n");
const QString LoginCommand::VTY_ERR_MSG = QStringLiteral("% Login disabled on line 66, until 'password' is set\n"
                                                         "% Login disabled on line 67, until 'password' is set\n"
                                                         "% Login disabled on line 68, until 'password' is set\n"
                                                         "% Login disabled on line 69, until 'password' is set\n"
                                                         "% Login disabled on line 70, until 'password' is set\n");

std::optional<QString> LoginCommand::getLoginKey(const ModeContext& context)
{
    const auto type = lineType(context);
    if (!type)
        return std::nullopt;
    return QStringLiteral("LINE_") + *type + QStringLiteral("_LOGIN");
}

std::optional<QString> LoginCommand::getPasswordKey(const ModeContext& context)
{
    const auto type = lineType(context);
    if (!type)
        return std::nullopt;
    return QStringLiteral("LINE_") + *type + QStringLiteral("_PASSWORD");
}

std::unique_ptr<OutputData> LoginCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Config& config = running(node);
    const auto loginKey = getLoginKey(context);
    if (!loginKey)
        return empty();
    if (isNoForm(args)) {
        config.putBoolean(*loginKey, false);
        return empty();
    }
    if (config.contains(*getPasswordKey(context))) {
        config.putBoolean(*loginKey, true);
        return empty();
    }
    const QString type = *lineType(context);
    if (type == QLatin1String("CON"))
        return text(CON_ERR_MSG);
    if (type == QLatin1String("AUX"))
        return text(AUX_ERR_MSG);
    return text(VTY_ERR_MSG);
}

std::unique_ptr<OutputData> PasswordCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Config& config = running(node);
    const auto key = LoginCommand::getPasswordKey(context);
    if (!key)
        return empty();
    if (isNoForm(args)) {
        removeSetting(node, *key);
        return empty();
    }
    const TypedPassword typed = typedPassword(args, 1, QLatin1String("7"), QStringLiteral("password 0 WORD"));
    if (!typed.refusal.isEmpty())
        return text(typed.refusal);
    config.putPassword(*key, Password(typed.value));
    return empty();
}

std::unique_ptr<OutputData> ExecTimeoutCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // Minutes alone mean whole minutes.
    const int minutes = getInt(args, 1);
    const int seconds = args.size() > 2 ? getInt(args, 2) : 0;
    running(node).putInt(Node::EXEC_TIMEOUT, minutes * 60 + seconds);
    return empty();
}

std::optional<QString> AccessClassCommand::getConfigKey(const ModeContext& context, bool in)
{
    const auto type = lineType(context);
    if (!type)
        return std::nullopt;
    return *type + (in ? QStringLiteral("_IN_ACCESS_LIST") : QStringLiteral("_OUT_ACCESS_LIST"));
}

bool AccessClassCommand::isIn(const QStringList& args)
{
    return !args.isEmpty() && args.last().toUpper().startsWith(QLatin1Char('I'));
}

std::unique_ptr<OutputData> AccessClassCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Config& config = running(node);
    const bool no = isNoForm(args);
    const int number = getInt(args, no ? 2 : 1);
    const auto key = getConfigKey(context, isIn(args));
    if (!key)
        return empty();
    if (no) {
        if (config.contains(*key) && config.getInt(*key) == number)
            removeSetting(node, *key);
    } else {
        config.putInt(*key, number);
    }
    return empty();
}

std::unique_ptr<OutputData> LoggingSynchronousCommand::execute(Node*, const QStringList&, ModeContext&)
{
    return empty();
}

}  // namespace kv
