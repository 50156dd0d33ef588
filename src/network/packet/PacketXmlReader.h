#pragma once

#include "PlexavianException.h"
#include "network/packet/Packet.h"

#include <QByteArray>
#include <QString>

namespace kv {

// A packet's XML text that is malformed, hostile or not of the packet form.
class PacketFormatException : public PlexavianException {
public:
    using PlexavianException::PlexavianException;
    QString kindName() const override { return QStringLiteral("PacketFormatException"); }
};

// Reads the packet XML form that a peer program sends back into a Packet. The text
// comes from another user's program, so it is parsed without DTDs or entities and
// within fixed size and depth limits; anything else is refused with
// PacketFormatException, never half-read. The data hold each key once, each
// structured item type (routing table, link-state database, ...) once and at
// most MAX_ITEMS items. The time to live read is bounded to 0..Packet::DEFAULT_TTL.
class PacketXmlReader {
public:
    static constexpr qsizetype MAX_INPUT_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_DEPTH = 32;
    static constexpr int MAX_ELEMENTS = 200000;
    // Over twice the data keys that the packets of this system carry.
    static constexpr int MAX_ITEMS = 64;

    static Packet read(const QString& xml);
    static Packet read(const QByteArray& utf8);
};

}  // namespace kv
