// Feeds arbitrary bytes to the reader of version-4 third-edition files: it
// must refuse with its own failure or build a network, never crash or hang,
// and a network it built must save as a current-format file that reads again.
#include "support/FuzzSupport.h"
#include "support/NetworkFileFuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::useManualClock();
    kvfuzz::silenceLogging();
    const std::unique_ptr<kv::Network> network
        = kvfuzz::readNetwork(data, size, kv::XMLConstants::KV4_FENRA_DOM_NETWORK_BUILDER);
    if (!network)
        return 0;
    kvfuzz::checkSavesAndReadsAgain(*network);
    network->removeAllNodes();
    return 0;
}
