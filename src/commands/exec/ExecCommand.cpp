/*
 * Implements the helpers that EXEC commands share: narrowing a node to a device type, stamping the
 * time, marking a packet boundary, and building and reading dialogue steps. The cast helpers
 * return null for a null node or another type, so callers test the result instead of the node.
 */
#include "commands/exec/ExecCommand.h"

#include "PlexavianException.h"
#include "network/Network.h"
#include "network/packet/PacketEvent.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "util/Clock.h"

namespace kv {

QVariant ExecCommand::execute(const QVariant&) { throw PlexavianException(QStringLiteral("Do not use")); }

RouterModel* ExecCommand::router2600(Node* node)
{
    return node && node->getModel() == NodeModel::Router2600 ? dynamic_cast<RouterModel*>(node) : nullptr;
}

RouterModel* ExecCommand::anyRouter(Node* node) { return dynamic_cast<RouterModel*>(node); }

Switch2950* ExecCommand::switch2950(Node* node) { return dynamic_cast<Switch2950*>(node); }

QString ExecCommand::now(const QString& pattern) { return getDateString(pattern, Clock::currentTimeMillis()); }

void ExecCommand::firePacketBoundary(Node* node)
{
    // A null node or one outside a network is skipped silently.
    if (Network* network = node ? node->getNetwork() : nullptr)
        network->firePacketUpdate(PacketEvent(node, std::nullopt, nullptr, true));
}

QString ExecCommand::trimmedAnswer(const std::optional<QString>& answer)
{
    if (!answer)
        return QString(QLatin1String(""));
    const QString& a = *answer;
    int begin = 0;
    // Begin and end close in on the kept text: for tab, space, "ip", space they stop at 2 and 4,
    // so mid(2, 2) gives "ip"; a blank answer yields an empty string.
    int end = static_cast<int>(a.size());
    while (begin < end && a.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && a.at(end - 1).unicode() <= 0x20)
        --end;
    return a.mid(begin, end - begin);
}

std::shared_ptr<InputSequence> ExecCommand::anyLineStep(const QString& prompt, int successAction, const QString& initMsg)
{
    return std::make_shared<InputSequence>(QStringList{prompt}, QStringList{QString(InputSequence::ANY)}, successAction,
                                           InputSequence::EXIT, QStringLiteral("\n"),
                                           initMsg.isNull() ? QString(QLatin1String("")) : initMsg);
}

}  // namespace kv
