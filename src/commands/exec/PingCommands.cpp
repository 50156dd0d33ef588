/*
 * Answers ping and traceroute lines by choosing a form for the device, turning the target into an
 * address and letting the node make the test and word the result. A literal address is tried
 * before a name lookup. The extended ping runs execute once per answer: each run reads the stored
 * Dialogue, checks one answer, stores the next step and returns its question, until step 6 sends
 * the collected address and count through the same path as a one-line ping. Traces, and pings
 * whose text comes in parts, are handed over as streams.
 */
#include "commands/exec/PingCommands.h"

#include "commands/CommandHelper.h"
#include "modes/ModeConstants.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "util/UtilHelper.h"

#include <stdexcept>

namespace kv {

namespace {

// Address reports malformed text by throwing; here that becomes an empty optional, so callers can
// go on to try the text as a name.
std::optional<Address> toAddress(const QString& text)
{
    try {
        return Address(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString translating(const QString& name)
{
    return QStringLiteral("Translating \"") + name + QStringLiteral("\"...domain server (255.255.255.255)\n");
}

QString resultText(Node& node, const Address& address, qint64 count, bool reached)
{
    return reached ? node.getPingSuccessOutput(address.toString(), count)
                   : node.getPingFailedOutput(address.toString(), count);
}

QString pingResult(Node& node, const Address& address, qint64 count)
{
    return resultText(node, address, count, node.ping(address));
}

// Hands out one echo's mark at a time, then the statistics: a run of any
// repeat count holds one echo's text.
class PingStream : public OutputStream {
public:
    PingStream(PingText text, qint64 count) : text_(std::move(text)), count_(count) {}

    // With a count of 3 the first three calls return the echo, the fourth the statistics and the
    // fifth nothing.
    std::optional<QString> next() override
    {
        if (done_)
            return std::nullopt;
        if (sent_ < count_) {
            ++sent_;
            return text_.echo;
        }
        done_ = true;
        return text_.statistics(count_);
    }

    // Uses the caller's number of shown marks, not sent_, and clamps it to the count: 7 shown of 5
    // becomes 5, a negative number 0. Setting done_ keeps next from adding the full statistics
    // afterwards.
    QString abort(qint64 shown) override
    {
        done_ = true;
        return text_.abortedStatistics(qBound<qint64>(0, shown, count_));
    }

private:
    PingText text_;
    qint64 count_;
    qint64 sent_ = 0;
    bool done_ = false;
};

// A paced text the user may break off, as a traceroute: what waits behind the
// next pause is dropped, and the prompt follows.
class BreakableText : public OutputStream {
public:
    explicit BreakableText(QString text) : text_(std::move(text)) {}

    std::optional<QString> next() override
    {
        if (given_)
            return std::nullopt;
        given_ = true;
        return text_;
    }

    // Nothing is added after a break, unlike ping, which closes with statistics.
    QString abort(qint64) override { return QString(QLatin1String("")); }

private:
    QString text_;
    bool given_ = false;
};

std::unique_ptr<OutputData> breakable(const QString& text)
{
    auto out = std::make_unique<OutputData>(QString(QLatin1String("")));
    out->setStream(std::make_shared<BreakableText>(text));
    return out;
}

// The device is pinged once; where it writes its text in parts, the echoes
// follow as the console prints them, else the whole text comes at once.
std::unique_ptr<OutputData> pingOutput(Node& node, const Address& address, qint64 count, const QString& before)
{
    // The result is taken once and reused for whichever text form follows, so the device is not
    // pinged again for the wording.
    const bool reached = node.ping(address);
    auto parts = node.getPingText(address.toString(), reached, count);
    if (!parts)
        return std::make_unique<OutputData>(before + resultText(node, address, count, reached));
    // The head is read here, before parts is moved into the stream on the next line; the other way
    // round it would be read from a moved-from object.
    auto out = std::make_unique<OutputData>(before + parts->head);
    out->setStream(std::make_shared<PingStream>(std::move(*parts), count));
    return out;
}

std::optional<QList<Address>> resolve(Node& node, const QString& name)
{
    if (auto* device = dynamic_cast<AbstractNode*>(&node))
        return device->resolveHostName(name);
    return std::nullopt;
}

bool isRouterOrSwitch2950(const Node& node) { return node.isRouter() || node.isSwitch2950Family(); }

// A decimal number in [low, high], or none.
std::optional<qint64> boundedNumber(const QString& text, qint64 low, qint64 high)
{
    bool ok = false;
    // toLongLong clears ok for empty text, trailing characters such as "5x" and values too large
    // for 64 bits, so these fail like a number out of range. Both limits are inclusive: with 36
    // and 18024, "36" passes and "35" does not.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

const QString PingCommand::HOST_USAGE = QStringLiteral(
    "\n"
    "Usage: ping [-t] [-a] [-n count] [-l size] [-f] [-i TTL] [-v TOS]\n"
    "            [-r count] [-s count] [[-j host-list] | [-k host-list]]\n"
    "            [-w timeout] target_name\n"
    "\n"
    "Options:\n"
    "    -t             Ping the specified host until stopped.\n"
    "                   To see statistics and continue - type Control-Break;\n"
    "                   To stop - type Control-C.\n"
    "    -a             Resolve addresses to hostnames.\n"
    "    -n count       Number of echo requests to send.\n"
    "    -l size        Send buffer size.\n"
    "    -f             Set Don't Fragment flag in packet.\n"
    "    -i TTL         Time To Live.\n"
    "    -v TOS         Type Of Service.\n"
    "    -r count       Record route for count hops.\n"
    "    -s count       Timestamp for count hops.\n"
    "    -j host-list   Loose source route along host-list.\n"
    "    -k host-list   Strict source route along host-list.\n"
    "    -w timeout     Timeout in milliseconds to wait for each reply.\n"
    "\n");

// Valid for steps 1 to 6, the prompt index being step - 1. Steps 1 to 5 ask one question and run
// the command again with its answer.
std::shared_ptr<InputSequenceList> PingCommand::createISL(int step)
{
    static const QStringList prompts{QStringLiteral("Protocol[ip]: "),        QStringLiteral("Target IP address: "),
                                     QStringLiteral("Repeat count [5]: "),     QStringLiteral("Datagram size [100]: "),
                                     QStringLiteral("Timeout in seconds [2]: "), QStringLiteral("Extended commands [n]: ")};
    const QStringList word{QStringLiteral("ping")};
    if (step < 6)
        return std::make_shared<InputSequenceList>(anyLineStep(prompts.at(step - 1)), word);
    // Step 6 puts two questions in one list: the first moves on with NEXT, and only the sweep
    // question runs the command, so execute sees the pair as one step.
    auto list = std::make_shared<InputSequenceList>(anyLineStep(prompts.at(5), InputSequence::NEXT), word);
    list->add(1, anyLineStep(QStringLiteral("Sweep range of sizes [n]: ")));
    return list;
}

std::unique_ptr<OutputData> PingCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (!node)
        return empty();
    // The boundary is fired before the dispatch, so that it precedes the packets of this ping; an
    // extended ping fires it again for every answer.
    firePacketBoundary(node);
    if (isRouterOrSwitch2950(*node))
        return processRouterSwitch2950(*node, args, context);
    if (node->getModel() == NodeModel::Host || node->getModel() == NodeModel::WirelessHost)
        return processHost(*node, args);
    if (args.size() < 2)
        return empty();
    return process(*node, wordAt(args, 1), 5);
}

std::unique_ptr<OutputData> PingCommand::process(Node& node, const QString& target, qint64 count)
{
    if (const auto address = toAddress(target))
        return pingOutput(node, *address, count, QString(QLatin1String("")));
    // Routers and the 2950 family announce the lookup, and the line stands in front of either
    // outcome.
    const QString before = isRouterOrSwitch2950(node) ? translating(target) : QString(QLatin1String(""));
    const auto addresses = resolve(node, target);
    if (addresses && !addresses->isEmpty())
        return pingOutput(node, addresses->first(), count, before);
    return text(before + node.getPingBadAddrOutput(target));
}

// Runs once for a typed line and again for each accepted answer. A fresh line gets a default
// Dialogue with state -1, passes the switch and is handled below it.
std::unique_ptr<OutputData> PingCommand::processRouterSwitch2950(Node& node, const QStringList& args, ModeContext& context)
{
    const QString answer = trimmedAnswer(context.getAnswer());
    Dialogue d = dialogue<Dialogue>(context);
    // A wrong answer ends the whole dialogue instead of asking again.
    auto fail = [&](const QString& message) {
        endDialogue(context);
        return text(message);
    };
    // Stores the step before its question goes out, so the next run knows which answer it is
    // holding; without that the answer would be taken for a fresh line.
    auto next = [&](int step) {
        d.state = step;
        keepDialogue(context, d);
        return steps(createISL(step));
    };
    switch (d.state) {
    case 1:
        if (!answer.isEmpty() && answer.compare(QLatin1String("ip"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("% Unknown protocol - \"") + context.getAnswer().value_or(QString())
                        + QStringLiteral("\", type \"ping ?\" for help\n"));
        return next(2);
    case 2:
        if (answer.isEmpty())
            return fail(QStringLiteral("% Bad IP address\n"));
        d.address = toAddress(answer);
        if (!d.address) {
            // Text that is no address is looked up under exactly that name in the host table of
            // the running configuration, and the first address listed is used.
            const auto& hosts = node.getRunningConfig()->getHostsTable();
            const auto it = hosts.constFind(answer);
            if (it == hosts.cend() || it->isEmpty())
                return fail(translating(answer) + QStringLiteral("\n% Bad IP address\n"));
            d.address = it->first();
        }
        return next(3);
    case 3:
        // An empty answer keeps the value already in d, here 5; "10" sets 10. Steps 4 and 5 follow
        // the same pattern with their own ranges.
        if (!answer.isEmpty()) {
            const auto count = boundedNumber(answer, 1, 2147483647);
            if (!count)
                return fail(QStringLiteral("% A decimal number between 1 and 2147483647.\n"));
            d.count = *count;
        }
        return next(4);
    case 4:
        if (!answer.isEmpty()) {
            const auto size = boundedNumber(answer, 36, 18024);
            if (!size)
                return fail(QStringLiteral("% A decimal number between 36 and 18024.\n"));
            d.datagramSize = static_cast<int>(*size);
        }
        return next(5);
    case 5:
        if (!answer.isEmpty()) {
            const auto seconds = boundedNumber(answer, 0, 3600);
            if (!seconds)
                return fail(QStringLiteral("% A decimal number between 0 and 3600.\n"));
            d.timeout = static_cast<int>(*seconds);
        }
        return next(6);
    case 6:
        // The address is set here, since step 6 is reached only through step 2. Clearing the
        // stored state leaves the local copy d intact for the call below.
        endDialogue(context);
        return process(node, d.address->toString(), d.count);
    default:
        break;
    }
    // No step is pending here, so d is fresh and d.count is its default of 5.
    if (args.size() > 1)
        return process(node, wordAt(args, 1), d.count);
    const int mode = context.getModeType();
    if (mode == ModeConstants::ROUTER_USER_MODE || mode == ModeConstants::SWITCH_2950_USER_MODE)
        return text(QStringLiteral("% Incomplete command.\n"));
    return next(1);
}

std::unique_ptr<OutputData> PingCommand::processHost(Node& node, const QStringList& args)
{
    if (args.size() < 2)
        return text(HOST_USAGE);
    const QString& target = wordAt(args, 1);
    const auto address = toAddress(target);
    if (!address) {
        const auto addresses = resolve(node, target);
        if (addresses && !addresses->isEmpty())
            return text(pingResult(node, addresses->first(), 4));
        return text(node.getPingBadAddrOutput(target));
    }
    QString out = pingResult(node, *address, 4);
    if (args.size() < 3)
        return text(out);
    const QString& option = wordAt(args, 2);
    if (!option.startsWith(QLatin1Char('-')))
        return text(QStringLiteral("Bad parameter ") + option + QStringLiteral(".\n"));
    if (option.compare(QLatin1String("-n"), Qt::CaseInsensitive) != 0)
        return text(QStringLiteral("Bad option ") + option + QStringLiteral(".\n\n") + HOST_USAGE);
    if (args.size() < 4)
        return text(QStringLiteral("Value must be supplied for option -n.\n"));
    const auto count = boundedNumber(wordAt(args, 3), 1, 4294967295LL);
    if (!count)
        return text(QStringLiteral("Bad value for option -n, valid range is from 1 to 4294967295.\n"));
    // The accepted range is wider than what is run: "-n 500" is valid but sends 100 echoes.
    return text(pingResult(node, *address, qMin<qint64>(*count, 100)));
}

std::unique_ptr<OutputData> TraceRouteCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    if (!node)
        return empty();
    const bool ip = args.size() > 1 && wordAt(args, 1) == QLatin1String("ip");
    // args counts the command word, so "traceroute ip" has 2 entries where 3 are needed and
    // throws, just like a bare "traceroute".
    if (args.size() < (ip ? 3 : 2))
        throw std::out_of_range("traceroute needs a target");
    const QString target = ip ? wordAt(args, 2) : wordAt(args, 1);
    auto* router = dynamic_cast<Router*>(node);
    auto* host = dynamic_cast<EndHost*>(node);
    // A null name stands for a target given as an address, which the host takes as an empty
    // optional.
    const auto trace = [&](const Address& address, const QString& name) -> QString {
        if (router)
            return router->traceRoute(address, name);
        if (host)
            return host->traceRoute(address, name.isNull() ? std::nullopt : std::optional<QString>(name));
        return QString(QLatin1String(""));
    };
    if (const auto address = toAddress(target))
        return breakable(trace(*address, QString()));
    // Text of four dotted parts that Address refused is taken for a mistyped address and is not
    // looked up as a name.
    if (target.split(QLatin1Char('.')).size() == 4)
        return text(QStringLiteral("% Unrecognized host or address.\n"));
    std::optional<QList<Address>> addresses;
    if (router) {
        addresses = router->resolveHostName(target);
    } else if (host) {
        NodeInterface* port = host->getE00Interface();
        // A host asks its default gateway to resolve the name, which needs the port, a gateway
        // address, a mask and a network. Any one missing leaves addresses unset, and the target
        // ends as not found.
        const IPConfig* config = port ? &port->getIPConfig() : nullptr;
        Network* network = host->getNetwork();
        if (config && config->getDefaultGateway() && config->getSubnetMask() && network) {
            if (auto* gateway = dynamic_cast<AbstractNode*>(
                    network->getDefaultGateway(*config->getDefaultGateway(), *config->getSubnetMask())))
                addresses = gateway->resolveHostName(target);
        }
    }
    if (addresses && !addresses->isEmpty())
        return breakable(trace(addresses->first(), target));
    if (router)
        return text(translating(target) + QStringLiteral("% Unrecognized host or address.\n"));
    // Sent as a breakable stream because the message stands behind a delay the user may cut short.
    if (host)
        return breakable(UtilHelper::getDelay(7000) + QStringLiteral("Unable to resolve target system name ")
                         + wordAt(args, 1) + QStringLiteral(".\n \n"));
    return empty();
}

}  // namespace kv
