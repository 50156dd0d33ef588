/*
 * Turns the bytes of a network file into a Network, picking the reader by the schema name on the
 * root element. A version-4 text goes whole to the builder of its own dialect. Other text is
 * parsed against the current schema, and the resulting tree goes through readNetworkDocument with
 * one fixed set of rules.
 */
#include "xml/KV5DOMNetworkBuilder.h"

#include "network/Network.h"
#include "xml/KV4DOMNetworkBuilder.h"
#include "xml/KV4FenraDOMNetworkBuilder.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkDocumentReader.h"
#include "xml/XMLException.h"

#include "util/Logging.h"

namespace kv {

const QStringList KV5DOMNetworkBuilder::routerDelayedParmAry = {
    QStringLiteral("IS_RIP_RUN"),  QStringLiteral("IS_RIP2_RUN"), QStringLiteral("IS_IGRP_RUN"),
    QStringLiteral("IS_EIGRP_RUN"), QStringLiteral("IS_OSPF_RUN"), QStringLiteral("IS_ISIS_RUN"),
    QStringLiteral("IS_BGP_RUN"),
};

namespace {

auto logger = logging::getLogger("KV5DOMNetworkBuilder");

const ReadingRules& currentRules()
{
    // Built on first use and then shared; the language lets only one thread construct it, even
    // when several loads start at once.
    static const ReadingRules rules{logger, KV5DOMNetworkBuilder::routerDelayedParmAry,
                                    ReadingRules::Numbers::Trimmed, ReadingRules::Passwords::LevelAndFlagLast,
                                    ReadingRules::ClockSide::PortFlag, ReadingRules::Distances::AsWritten};
    return rules;
}

}  // namespace

std::unique_ptr<Network> KV5DOMNetworkBuilder::buildNetworkFromDocument(const XmlNode& root)
{
    return readNetworkDocument(root, currentRules());
}

std::unique_ptr<Network> KV5DOMNetworkBuilder::buildNetwork(const QByteArray& source)
{
    // A version-4 file is read by its own dialect's rules, so the program's
    // own loads open it too.
    const auto dialect = NetworkDocumentParser::dialectOf(source);
    // dialectOf answers Current for a text that is unreadable or names no schema or an unknown
    // one, so such files fall through to the parse below, which reports the reason.
    if (dialect == NetworkDocumentParser::Dialect::Version4Third)
        return KV4FenraDOMNetworkBuilder().buildNetwork(source);
    if (dialect == NetworkDocumentParser::Dialect::Version4First)
        return KV4DOMNetworkBuilder().buildNetwork(source);
    std::unique_ptr<XmlDocument> document;
    try {
        document = NetworkDocumentParser::parse(source);
    } catch (const BuildNetworkException& e) {
        // Only parse failures are logged here, not those met while building. The bare throw keeps
        // the exception's own type, so an InvalidDocument still carries its line and column.
        LOG4CXX_ERROR(logger, "Parsing the network file " << logging::text(e.getMessage()));
        throw;
    }
    return buildNetworkFromDocument(document->root());
}

}  // namespace kv
