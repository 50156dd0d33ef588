#pragma once

#include <QByteArray>
#include <QString>

#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <optional>

namespace kv {

// Xerces text as a QString (a null pointer gives a null text).
QString fromXml(const XMLCh* text);
QString fromXml(const XMLCh* text, XMLSize_t length);

// Once per process, before the first reader.
void initXerces();

// The handler of a guarded parse. Text from outside never carries a DTD:
// refusing one at its start means no entity is ever declared, let alone
// expanded. A handler ends the parse with stop(), which keeps the reason.
class GuardedSaxHandler : public xercesc::DefaultHandler {
public:
    void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override { stop("a DOCTYPE is not allowed"); }
    void startEntity(const XMLCh*) override { stop("entities are not allowed"); }
    xercesc::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override
    {
        stop("external entities are not allowed");
    }

    QString stopReason;

protected:
    [[noreturn]] void stop(const char* reason) { stop(QString::fromLatin1(reason)); }
    [[noreturn]] void stop(const QString& reason);
};

// Why a guarded parse failed: the text and, when the text itself is at
// fault (malformed or invalid), where.
struct SaxFailure {
    QString text;
    bool located = false;
    XMLFileLoc line = 0;
    XMLFileLoc column = 0;
};

// Parses `bytes` (named `sourceId` in the reader's messages) with `handler`
// taking every event and at most 16 entity expansions; the reader's features
// are the caller's, and it serves this one parse. The failure, or nothing.
std::optional<SaxFailure> guardedParse(xercesc::SAX2XMLReader& reader, GuardedSaxHandler& handler,
                                       const QByteArray& bytes, const char* sourceId);

}  // namespace kv
