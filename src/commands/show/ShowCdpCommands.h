#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

class NodeInterface;

// show cdp and its neighbors, neighbors detail, entry *, entry * protocol and
// traffic forms. Neighbours come from the cabling at the moment the show runs,
// not from received advertisements.
class ShowCdpCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowCdpCommand);

private:
    // A cabled port and the port at the far end of its cable.
    struct Neighbor {
        NodeInterface* local;
        NodeInterface* remote;
    };
    static QList<Neighbor> neighbors(const Node& node);
    static QString createShowOutput(const Node& node);
    static QString createNeighborOutput(const Node& node);
    static QString createEntryOutput(const Node& node);
    static QString createEntryProtocolOutput(const Node& node);
    static QString createTrafficOutput(const Node& node);
    static QString displayLine(const NodeInterface& remote, const NodeInterface& local, const QString* sub);
    static QString displayBlock(const NodeInterface& remote, const NodeInterface& local, const QString* sub);
    static QString display1900Line(const NodeInterface& remote, const NodeInterface& local);
    static QString display1900Block(const NodeInterface& remote, const NodeInterface& local);
    static QString getPlatform(const Node& node);
    static QString getPlatformFor1900(const Node& node);
    static QString getBlockPlatform(const Node& node, bool form1900);
    static QString getInterfaceName(const NodeInterface& port);
    static QString getInterfaceNameForBlock(const NodeInterface& port);
    static QString getInterfaceNameFor1900(const NodeInterface& port);
};

// show cdp interface (2600 router and 2950 family).
class ShowCdpInterfaceCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowCdpInterfaceCommand);

private:
    static bool isCdpRunning(const Node& node);
    static QString interfaceInfo(const QString& title, const NodeInterface& port, const Node& node);
};

}  // namespace kv
