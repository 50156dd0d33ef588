// Feeds arbitrary bytes to the packet XML reader: it must refuse or accept, never
// crash or hang, and whatever it accepts must write out as text it accepts again.
#include "network/packet/Packet.h"
#include "network/packet/PacketXmlReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const kv::Packet packet = kv::PacketXmlReader::read(bytes);
        const QString again = packet.toXml();
        try {
            kv::PacketXmlReader::read(again);
        } catch (const kv::PacketFormatException& e) {
            std::fprintf(stderr, "written form refused: %s\n%s\n", e.what(), again.toUtf8().constData());
            std::abort();
        }
    } catch (const kv::PacketFormatException&) {
    }
    return 0;
}
