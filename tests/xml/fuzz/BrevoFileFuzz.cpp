// Feeds arbitrary bytes to the reader of version-4 first-edition files: it
// must refuse with its own failure or build a network, never crash or hang;
// a network it built must save as a current-format file that reads again, and
// a first-edition file its writer gives must read again through this reader.
#include "support/FuzzSupport.h"
#include "support/NetworkFileFuzzKit.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::useManualClock();
    kvfuzz::silenceLogging();
    const std::unique_ptr<kv::Network> network
        = kvfuzz::readNetwork(data, size, kv::XMLConstants::KV4_DOM_NETWORK_BUILDER);
    if (!network)
        return 0;
    kvfuzz::checkSavesAndReadsAgain(*network);
    QByteArray first;
    try {
        first = kv::XMLHelper::documentToBytes(
            *kv::NetworkDirector::convertNetwork(network.get(), kv::XMLConstants::KV4_DOM_NETWORK_CONVERTER));
    } catch (const kv::ConvertNetworkException&) {
        // A refusal by name is an answer; only a written file must read again.
    }
    try {
        if (!first.isEmpty())
            kv::NetworkDirector::buildNetwork(first, kv::XMLConstants::KV4_DOM_NETWORK_BUILDER)->removeAllNodes();
    } catch (const kv::XMLException& e) {
        std::fprintf(stderr, "a first-edition file written does not read again: %s\n", e.what());
        std::abort();
    }
    network->removeAllNodes();
    return 0;
}
