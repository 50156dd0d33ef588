#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

class SerialInterface;

// The frame-relay shows of a router's serial ports S0/0 and S0/1. Apart from
// port numbers, DLCIs, interface and LMI types and map addresses the texts are
// fixed; the statistics come from the templates showFramePvc.txt and
// showFrameLmi.txt.

// show frame-relay map
class ShowFrameMapCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowFrameMapCommand);

    QString getOutputStringFor(SerialInterface& port) const;

private:
    // The address the port's own DLCI reaches, followed by one blank; empty
    // when none is known.
    static QString getIp(SerialInterface& port);
};

// show frame-relay pvc
class ShowFramePvcCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowFramePvcCommand);

    QString getOutputStringFor(SerialInterface& port) const;
};

// show frame-relay lmi: only ports with Cisco frame-relay encapsulation.
class ShowFrameLmiCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowFrameLmiCommand);

    QString getOutputStringFor(SerialInterface& port) const;
};

// show frame-relay route (Altum): the switching table of both serial ports,
// whatever their encapsulation.
class ShowFrameRouteCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowFrameRouteCommand);
};

}  // namespace kv
