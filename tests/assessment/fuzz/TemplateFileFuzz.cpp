// Feeds arbitrary bytes to the network-file reader with the assessment
// templates read: it must refuse with its own failure or build a network,
// never crash or hang; a network it built saves, reads again and saves to the
// same text, so its templates survive.
#include "assessment/AssessmentFileFormat.h"
#include "support/FuzzSupport.h"
#include "support/NetworkFileFuzzKit.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::useManualClock();
    static const bool formats = [] {
        kv::installAssessmentFileFormat();
        return true;
    }();
    (void)formats;
    kvfuzz::silenceLogging();
    const std::unique_ptr<kv::Network> network = kvfuzz::readNetwork(data, size);
    if (!network)
        return 0;
    try {
        const QByteArray first = kv::XMLHelper::documentToBytes(*kv::NetworkDirector::convertNetwork(network.get()));
        auto back = kv::NetworkDirector::buildNetwork(first);
        const QByteArray second = kv::XMLHelper::documentToBytes(*kv::NetworkDirector::convertNetwork(back.get()));
        back->removeAllNodes();
        if (first != second) {
            std::fprintf(stderr, "a read network's templates do not save the same twice\n");
            std::abort();
        }
    } catch (const kv::XMLException& e) {
        std::fprintf(stderr, "a read network does not save and read again: %s\n", e.what());
        std::abort();
    }
    network->removeAllNodes();
    return 0;
}
