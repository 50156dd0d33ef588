/*
 * Carries out typed commands that change a device's host name, banners, enable passwords, CHAP
 * users and configuration register. Most of the checking comes before the write, so a refused
 * value leaves the settings as they were and its message goes back as output. Host name, banners
 * and enable passwords live in the running configuration, while the configuration register goes to
 * the startup one. Only the banner command spans several calls: it keeps its progress as command
 * state in the ModeContext.
 */
#include "commands/config/IdentityCommands.h"

#include "commands/InputSequence.h"
#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/router/Router.h"

#include <QRegularExpression>

#include <stdexcept>

namespace kv {

namespace {


bool samePlainValue(const Config& config, const QString& key, const QString& typed)
{
    const auto stored = config.getPassword(key);
    return stored && stored->equals(typed);
}

// A null node and a node without a running configuration both end in the exception, so callers use
// the reference without a null check.
Config& running(Node* node)
{
    Config* config = node ? node->getRunningConfig() : nullptr;
    if (!config)
        throw std::invalid_argument("no settings store");
    return *config;
}

}  // namespace

// ---- hostname ----

std::unique_ptr<OutputData> HostnameCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Config& config = running(node);
    if (isNoForm(args)) {
        QString name(QLatin1String(""));
        // The "no" form stores a default name instead of deleting the key. The default follows the
        // mode the command was typed in, not the node's type; a mode not listed here stores an
        // empty name.
        switch (context.getModeType()) {
        case ModeConstants::ROUTER_CONFIG_MODE:
            name = QStringLiteral("Router");
            break;
        case ModeConstants::SWITCH_2950_CONFIG_MODE:
        case ModeConstants::SWITCH_3550_CONFIG_MODE:
            name = QStringLiteral("switch");
            break;
        default:
            break;
        }
        config.put(Node::HOSTNAME, name);
        // CHAP peers identify each other by name, so a rename counts as a CHAP change. The router
        // is told only after the new name is stored.
        if (auto* router = dynamic_cast<Router*>(node))
            router->chapSettingsChanged();
        return empty();
    }
    const QString name = wordAt(args, 1).left(Node::MAX_HOSTNAME_LENGTH);
    // It would show in every prompt and log line as something else than it is.
    if (Node::hasHiddenCharacter(name))
        return text(QStringLiteral("% Hostname contains one or more illegal characters.\n"));
    config.put(Node::HOSTNAME, name);
    if (auto* router = dynamic_cast<Router*>(node))
        router->chapSettingsChanged();
    return empty();
}

// ---- banner ----

namespace {

// The session's banner in progress: which banner, the delimiter, the text so far.
struct BannerState {
    bool motd = true;
    QChar delimiter;
    QString buffer;

    // from() reads these three values back by position, so their order and count must change in
    // both together.
    QVariant toVariant() const { return QVariantList {motd, QString(delimiter), buffer}; }
    // Command state cleared with an empty QVariant converts to an empty list, fails the size test
    // and so reads as no banner in progress.
    static std::optional<BannerState> from(const QVariant& value)
    {
        const QVariantList list = value.toList();
        if (list.size() != 3)
            return std::nullopt;
        const QString delimiter = list.at(1).toString();
        return BannerState {
            list.at(0).toBool(), delimiter.isEmpty() ? QChar() : delimiter.at(0), list.at(2).toString()};
    }
};

QString bannerKey(bool motd)
{
    return motd ? QString(Node::BANNER_MOTD) : QString(Node::BANNER_LOGIN);
}

}  // namespace

// Asks for one more line; the instruction text appears only with the first request. The typed line
// reaches execute() as the context's answer. Nothing is saved here, so the caller must store the
// banner state first.
std::unique_ptr<OutputData> BannerCommand::nextLineStep(bool motd, QChar delimiter, bool first)
{
    const QString message = first
        ? QStringLiteral("Enter TEXT message.  End with the character '") + delimiter + QStringLiteral("'.\n")
        : QString();
    auto step = std::make_shared<InputSequence>(QStringList {QString()}, QStringList {QString(InputSequence::ANY)},
        InputSequence::EXECUTE_CMD, InputSequence::DISPLAY_MSG, QString(), message);
    return std::make_unique<OutputData>(std::make_shared<InputSequenceList>(
        step, QStringList {QStringLiteral("banner"), motd ? QStringLiteral("motd") : QStringLiteral("login")}));
}

std::unique_ptr<OutputData> BannerCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    Config& config = running(node);
    const bool no = isNoForm(args);
    // A prefix of "motd" selects that banner and other words select login: "mo" gives motd, "l"
    // gives login. A missing keyword is an empty string, which counts as a prefix of "motd".
    const QString keyword = args.value(no ? 2 : 1).toLower();
    const bool motd = QStringLiteral("motd").startsWith(keyword);
    if (no) {
        removeSetting(node, bannerKey(motd));
        context.setCommandState(NAME, QVariant());
        return empty();
    }

    // Text closed on the command line has no newline yet, so the first call adds one; later calls
    // store the buffer as built. Clearing the command state ends the dialogue, or the next
    // accepted answer would be added to a finished banner.
    auto finish = [&](const BannerState& state, bool firstCall) {
        config.put(bannerKey(state.motd), firstCall ? state.buffer + QLatin1Char('\n') : state.buffer);
        context.setCommandState(NAME, QVariant());
        return empty();
    };

    std::optional<BannerState> pending = BannerState::from(context.getCommandState(NAME));
    // Must come before the word count below: the input step passes on only two words, which would
    // otherwise be answered as ambiguous. State without an accepted answer falls through and a new
    // banner starts.
    if (pending && context.isAnswerAccepted()) {
        BannerState state = *pending;
        const QString line = context.getAnswer().value_or(QString());
        // The first delimiter ends the banner and the rest of that line is dropped. With "#" as
        // delimiter and the line "Hi" buffered, "there#x" stores "Hi", a newline and "there". A
        // line without "#" is kept whole and another is asked for.
        const int at = line.indexOf(state.delimiter);
        if (at == 0)
            return finish(state, false);
        if (at > 0) {
            state.buffer += line.left(at);
            return finish(state, false);
        }
        state.buffer += line + QLatin1Char('\n');
        context.setCommandState(NAME, state.toVariant());
        return nextLineStep(state.motd, state.delimiter, false);
    }

    // A new banner: whatever an earlier one left unfinished is dropped.
    context.setCommandState(NAME, QVariant());
    if (args.size() == 2) {
        return text(QStringLiteral("% Ambiguous command:  \"")
            + (motd ? QStringLiteral("banner motd ") : QStringLiteral("banner login ")) + QStringLiteral("\"\n"));
    }
    const QString joined = arrayAsString(args, 2);
    BannerState state;
    state.motd = motd;
    state.delimiter = joined.at(0);
    const QString rest = joined.mid(1);
    const int at = rest.indexOf(state.delimiter);
    if (at == 0)
        return finish(state, true);
    if (at > 0) {
        state.buffer = rest.left(at);
        return finish(state, true);
    }
    state.buffer = rest + QLatin1Char('\n');
    // Saved before the step is returned, because the next call knows the banner only from this
    // state.
    context.setCommandState(NAME, state.toVariant());
    return nextLineStep(motd, state.delimiter, true);
}

// ---- enable password and secret ----

std::unique_ptr<OutputData> EnablePasswordCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Config& config = running(node);
    if (isNoForm(args)) {
        // In "no enable password level 5" the level is word 4, and only that level's setting is
        // removed.
        if (args.size() > 4)
            removeSetting(node, QString(Node::ENABLE_PASSWORD) + QLatin1Char('_') + wordAt(args, 4));
        else
            removeSetting(node, Node::ENABLE_PASSWORD);
        return empty();
    }
    // "level N" leads the level form; the router's grammar takes it as free text.
    const bool levelForm = args.size() > 4 && !args.at(2).isEmpty()
        && QStringLiteral("level").startsWith(args.at(2), Qt::CaseInsensitive);
    // Abbreviations such as "lev" count too. A word must follow the level, so a lone "enable
    // password level" takes "level" as the password argument. Empty words are excluded because
    // every string starts with the empty one.
    if (levelForm) {
        const QString& level = wordAt(args, 3);
        static const QRegularExpression levels(QStringLiteral("^(?:[0-9]|1[0-5])$"));
        if (!levels.match(level).hasMatch())
            return text(QStringLiteral("% Invalid privilege level ") + level
                        + QStringLiteral(": a level is a number from 0 to 15\n"));
        const TypedPassword typed =
            typedPassword(args, 4, QLatin1String("7"), QStringLiteral("enable password level ") + level
                                                           + QStringLiteral(" 0 WORD"));
        if (!typed.refusal.isEmpty())
            return text(typed.refusal);
        const QString& value = typed.value;
        if (node->getModel() == NodeModel::Switch1900 && (value.size() < 4 || value.size() > 8))
            return text(
                QStringLiteral("Error: Invalid password length.\nPassword must be between 4 and 8 characters.\n"));
        // Each level has its own key, ending in an underscore and the level, which the "no" form
        // builds the same way.
        config.putPassword(QString(Node::ENABLE_PASSWORD) + QLatin1Char('_') + level, Password(value, level));
        return empty();
    }
    const TypedPassword typed = typedPassword(args, 2, QLatin1String("7"), QStringLiteral("enable password 0 WORD"));
    if (!typed.refusal.isEmpty())
        return text(typed.refusal);
    const QString& value = typed.value;
    // Checked before the write, so a refusal keeps the earlier password. EnableSecretCommand makes
    // the mirrored check, so whichever of two equal values is typed second is refused.
    if (samePlainValue(config, Node::ENABLE_SECRET, value))
        return text(QStringLiteral("The enable password you have chosen is the same as your enable secret.\n"
                                   "This is not recommended.  Re-enter the enable password.\n\n"));
    config.putPassword(Node::ENABLE_PASSWORD, Password(value));
    return empty();
}

std::unique_ptr<OutputData> EnableSecretCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Config& config = running(node);
    if (isNoForm(args)) {
        removeSetting(node, Node::ENABLE_SECRET);
        return empty();
    }
    const TypedPassword typed = typedPassword(args, 2, QLatin1String("5"), QStringLiteral("enable secret 0 WORD"));
    if (!typed.refusal.isEmpty())
        return text(typed.refusal);
    const QString& value = typed.value;
    if (samePlainValue(config, Node::ENABLE_PASSWORD, value))
        return text(QStringLiteral("The enable secret you have chosen is the same as your enable password.\n"
                                   "This is not recommended.  Re-enter the enable secret.\n\n"));
    // Always encrypted: the secret only ever shows as the fixed MD5-crypt text.
    config.put(Node::ENABLE_SECRET, ConfigValue(Password(value, QStringLiteral("5"), true)));
    return empty();
}

std::unique_ptr<OutputData> ServicePasswordEncryptionCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* device = dynamic_cast<AbstractNode*>(node);
    if (!device)
        throw std::invalid_argument("not a device");
    device->encryptPasswords(!isNoForm(args));
    return empty();
}

// ---- CHAP users and configuration register ----

std::unique_ptr<OutputData> UsernamePasswordCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    if (!router)
        return empty();
    // The user name is word 2 after "no" and word 1 otherwise. It ends the setting's key, so
    // removing one user leaves the others.
    if (isNoForm(args))
        removeSetting(node, QString(Node::CHAP_USER_PWD) + wordAt(args, 2));
    else
        router->addChapUser(wordAt(args, 1), wordAt(args, 3));
    router->chapSettingsChanged();
    return empty();
}

std::unique_ptr<OutputData> ConfigRegisterCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    auto* router = dynamic_cast<Router*>(node);
    if (!router)
        return empty();
    bool ok = false;
    // Skips the two characters of the "0x" prefix: "0x2102" is read as "2102" and gives 8450. Text
    // that is not hexadecimal or does not fit an int throws before anything is stored.
    const int value = wordAt(args, 1).mid(2).toInt(&ok, 16);
    if (!ok)
        throw std::invalid_argument("not a hexadecimal number");
    Config* startup = router->getStartupConfig();
    if (!startup)
        throw std::invalid_argument("the router has no saved settings");
    startup->putInt(Node::CONFIG_REGISTER, value);
    if (context.getModeType() == ModeConstants::ROUTER_ROM_MONITOR_MODE)
        return text(QStringLiteral("\n\nYou must reset or power cycle for new config to take effect\n"));
    return empty();
}

}  // namespace kv
