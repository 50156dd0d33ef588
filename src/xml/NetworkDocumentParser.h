#pragma once

#include "xml/XMLException.h"
#include "xml/XmlDocument.h"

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

    // Text that is not well-formed or not valid against the schema: where and why.
    class InvalidDocument : public BuildNetworkException {
    public:
        InvalidDocument(int line, int column, const QString& problem);
        int line() const { return line_; }
        int column() const { return column_; }
        const QString& problem() const { return problem_; }

    private:
        int line_;
        int column_;
        QString problem_;
    };

    static std::unique_ptr<XmlDocument> parse(const QByteArray& bytes);
};

}  // namespace kv
