#pragma once

// The steps the network-file fuzz entry points share: reading the bytes
// through one reader, and checking that a network read saves and reads again.
#include "network/Network.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kvfuzz {

// The network `builder` makes of the bytes; none when it refuses them with its own failure.
inline std::unique_ptr<kv::Network> readNetwork(
    const std::uint8_t* data, std::size_t size, int builder = kv::XMLConstants::KV5_DOM_NETWORK_BUILDER)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        return kv::NetworkDirector::buildNetwork(bytes, builder);
    } catch (const kv::BuildNetworkException&) {
        return nullptr;
    }
}

// A network read must save as a current-format file that reads again.
inline void checkSavesAndReadsAgain(kv::Network& network)
{
    try {
        const QByteArray again = kv::XMLHelper::documentToBytes(*kv::NetworkDirector::convertNetwork(&network));
        auto back = kv::NetworkDirector::buildNetwork(again);
        back->removeAllNodes();
    } catch (const kv::XMLException& e) {
        std::fprintf(stderr, "a read network does not save and read again: %s\n", e.what());
        std::abort();
    }
}

}  // namespace kvfuzz
