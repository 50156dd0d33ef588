/*
 * Loads a network in two stages: the parser turns the bytes into a validated document, then the
 * shared element walk makes the network from its root by the rules fixed here.
 */
#include "xml/KV4DOMNetworkBuilder.h"

#include "network/Network.h"
#include "util/Logging.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkDocumentReader.h"
#include "xml/XMLException.h"

namespace kv {

const QStringList KV4DOMNetworkBuilder::routerDelayedParmAry = {
    QStringLiteral("IS_RIP_RUN"),
    QStringLiteral("IS_IGRP_RUN"),
    QStringLiteral("IS_EIGRP_RUN"),
    QStringLiteral("IS_OSPF_RUN"),
};

namespace {

auto logger = logging::getLogger("KV4DOMNetworkBuilder");

// The dialect keeps the serial clock flag on the port (hasClock).
const ReadingRules& firstEditionRules()
{
    // Made on the first call and shared afterwards. C++ guards the initialisation of a local
    // static, so overlapping loads get the same finished rules.
    static const ReadingRules rules {logger, KV4DOMNetworkBuilder::routerDelayedParmAry, ReadingRules::Numbers::Exact,
        ReadingRules::Passwords::Fields, ReadingRules::ClockSide::PortFlag, ReadingRules::Distances::Bounded};
    return rules;
}

}  // namespace

std::unique_ptr<Network> KV4DOMNetworkBuilder::buildNetwork(const QByteArray& source)
{
    // The size only: the text may hold passwords.
    LOG4CXX_DEBUG(logger, "obj=" << source.size() << " bytes");
    // Declared outside the try, which covers the parse alone: a failure in the later walk is not
    // logged as a parsing error.
    std::unique_ptr<XmlDocument> document;
    try {
        document = NetworkDocumentParser::parse(source, NetworkDocumentParser::Dialect::Version4First);
    } catch (const BuildNetworkException& e) {
        LOG4CXX_ERROR(logger, "Parsing the network file " << logging::text(e.getMessage()));
        throw;
    }
    return readNetworkDocument(document->root(), firstEditionRules());
}

}  // namespace kv
