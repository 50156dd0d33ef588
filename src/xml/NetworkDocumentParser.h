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
    static constexpr const char* FENRA_SCHEMA_RESOURCE = ":/com/plexavian/xml/kovrel4_0_fenra.xsd";
    static constexpr const char* FENRA_SCHEMA_NAME = "kovrel4_0_fenra.xsd";
    static constexpr const char* BREVO_SCHEMA_RESOURCE = ":/com/plexavian/xml/brevo4_0.xsd";
    static constexpr const char* BREVO_SCHEMA_NAME = "brevo4_0.xsd";

    // The formats a network file may be written in, told apart by the schema
    // its root names (the end of the name counts, so a path before it does not).
    enum class Dialect { Current, Version4Third, Version4First };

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

    // Validates against the dialect's own built-in schema; a file naming
    // another schema fails. A version-4 file holds no comment or processing
    // instruction inside its root: its readers take every node as an element.
    static std::unique_ptr<XmlDocument> parse(const QByteArray& bytes, Dialect dialect = Dialect::Current);
    // The dialect the root names; Current when the root names no version-4
    // schema or cannot be reached (parse then says why).
    static Dialect dialectOf(const QByteArray& bytes);
    // What parse() checks, in one streaming pass that builds no tree; throws
    // as parse() does.
    static void check(const QByteArray& bytes, Dialect dialect = Dialect::Current);

private:
    static std::unique_ptr<XmlDocument> run(const QByteArray& bytes, Dialect dialect, bool build);
};

}  // namespace kv
