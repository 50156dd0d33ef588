// Feeds arbitrary bytes to the network-file reader: it must refuse with its
// own failure or build a network, never crash or hang, and a network it built
// must write out as a file it reads again.
#include "support/FuzzSupport.h"
#include "support/NetworkFileFuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::useManualClock();
    kvfuzz::silenceLogging();
    const std::unique_ptr<kv::Network> network = kvfuzz::readNetwork(data, size);
    if (!network)
        return 0;
    kvfuzz::checkSavesAndReadsAgain(*network);
    network->removeAllNodes();
    return 0;
}
