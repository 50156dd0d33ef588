// Feeds arbitrary bytes to the reader of version-4 first-edition files: it
// must refuse with its own failure or build a network, never crash or hang;
// a network it built must save as a current-format file that reads again, and
// a first-edition file its writer gives must read again through this reader.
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
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        return true;
    }();
    (void)once;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::unique_ptr<kv::Network> network;
    try {
        network = kv::NetworkDirector::buildNetwork(bytes, kv::XMLConstants::KV4_DOM_NETWORK_BUILDER);
    } catch (const kv::BuildNetworkException&) {
        return 0;
    }
    try {
        const QByteArray again = kv::XMLHelper::documentToBytes(*kv::NetworkDirector::convertNetwork(network.get()));
        auto back = kv::NetworkDirector::buildNetwork(again);
        back->removeAllNodes();
    } catch (const kv::XMLException& e) {
        std::fprintf(stderr, "a read network does not save and read again: %s\n", e.what());
        std::abort();
    }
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
