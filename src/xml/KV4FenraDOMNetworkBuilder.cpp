/*
 * Parses the bytes as the third version-4 edition, then builds the network from the document's
 * root with the element walk shared by the dialects, steered by fenraRules. A parse failure is
 * logged and thrown on unchanged.
 */
#include "xml/KV4FenraDOMNetworkBuilder.h"

#include "network/Network.h"
#include "util/Logging.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkDocumentReader.h"
#include "xml/XMLException.h"

namespace kv {

// The list reaches the reader through fenraRules. IS-IS and BGP follow the four flags of the first
// edition because files of this edition can carry those two protocols as well.
const QStringList KV4FenraDOMNetworkBuilder::routerDelayedParmAry = {
    QStringLiteral("IS_RIP_RUN"),
    QStringLiteral("IS_IGRP_RUN"),
    QStringLiteral("IS_EIGRP_RUN"),
    QStringLiteral("IS_OSPF_RUN"),
    QStringLiteral("IS_ISIS_RUN"),
    QStringLiteral("IS_BGP_RUN"),
};

namespace {

auto logger = logging::getLogger("KV4FenraDOMNetworkBuilder");

// The dialect holds no serial clock flag: the cable's clock side names the
// clocking end instead.
const ReadingRules& fenraRules()
{
    static const ReadingRules rules {logger, KV4FenraDOMNetworkBuilder::routerDelayedParmAry,
        ReadingRules::Numbers::Exact, ReadingRules::Passwords::Fields, ReadingRules::ClockSide::CableSide,
        ReadingRules::Distances::Bounded};
    return rules;
}

}  // namespace

std::unique_ptr<Network> KV4FenraDOMNetworkBuilder::buildNetwork(const QByteArray& source)
{
    // The size only: the text may hold passwords.
    LOG4CXX_DEBUG(logger, "obj=" << source.size() << " bytes");
    std::unique_ptr<XmlDocument> document;
    try {
        document = NetworkDocumentParser::parse(source, NetworkDocumentParser::Dialect::Version4Third);
    } catch (const BuildNetworkException& e) {
        LOG4CXX_ERROR(logger, "Parsing the network file " << logging::text(e.getMessage()));
        throw;
    }
    // The walk reads from `document`, which has to stay alive until it returns.
    return readNetworkDocument(document->root(), fenraRules());
}

}  // namespace kv
