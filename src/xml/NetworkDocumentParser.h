#pragma once

#include "xml/XmlElement.h"

#include <QByteArray>

#include <memory>

namespace kv {

// Parses the bytes of a network file and validates them against the built-in
// schema before anything is built. The schema is preloaded from the program's
// resources; nothing is fetched from disk or network, a DOCTYPE or an entity
// is refused, and depth and size are bounded, so hostile text fails cleanly.
// Every failure throws BuildNetworkException saying what is wrong and where.
class NetworkDocumentParser {
public:
    static constexpr qsizetype MAX_INPUT_BYTES = qsizetype(64) * 1024 * 1024;
    static constexpr int MAX_DEPTH = 64;
    static constexpr const char* SCHEMA_RESOURCE = ":/com/plexavian/xml/kv5.xsd";
    static constexpr const char* SCHEMA_NAME = "kv5.xsd";

    static std::unique_ptr<XmlElement> parse(const QByteArray& bytes);
};

}  // namespace kv
