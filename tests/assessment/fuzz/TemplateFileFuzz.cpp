// Feeds arbitrary bytes to the network-file reader with the assessment
// templates read: it must refuse with its own failure or build a network,
// never crash or hang; a network it built saves, reads again and saves to the
// same text, so its templates survive.
#include "assessment/AssessmentFileFormat.h"
#include "network/Network.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QByteArray>

#include <log4cxx/logger.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kv::ManualScheduler clock;
    static const bool once = [] {
        kv::Scheduler::setInstance(&clock);
        kv::installAssessmentFileFormat();
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        return true;
    }();
    (void)once;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::unique_ptr<kv::Network> network;
    try {
        network = kv::NetworkDirector::buildNetwork(bytes);
    } catch (const kv::BuildNetworkException&) {
        return 0;
    }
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
