#include "network/SaxGuards.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <mutex>

namespace kv {

namespace x = xercesc;

QString fromXml(const XMLCh* text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
}

QString fromXml(const XMLCh* text, XMLSize_t length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), static_cast<qsizetype>(length));
}

void initXerces()
{
    static std::once_flag once;
    std::call_once(once, [] { x::XMLPlatformUtils::Initialize(); });
}

void GuardedSaxHandler::stop(const QString& reason)
{
    stopReason = reason;
    throw x::SAXException(reason.toUtf8().constData());
}

std::optional<SaxFailure> guardedParse(x::SAX2XMLReader& reader, GuardedSaxHandler& handler, const QByteArray& bytes,
                                       const char* sourceId)
{
    x::SecurityManager security;
    security.setEntityExpansionLimit(16);
    reader.setProperty(x::XMLUni::fgXercesSecurityManager, &security);
    reader.setContentHandler(&handler);
    reader.setErrorHandler(&handler);
    reader.setLexicalHandler(&handler);
    reader.setEntityResolver(&handler);
    reader.setDTDHandler(&handler);
    x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()),
                                static_cast<XMLSize_t>(bytes.size()), sourceId, false);
    try {
        reader.parse(source);
    } catch (const x::SAXParseException& e) {
        return SaxFailure{fromXml(e.getMessage()), true, e.getLineNumber(), e.getColumnNumber()};
    } catch (const x::SAXException& e) {
        return SaxFailure{handler.stopReason.isEmpty() ? fromXml(e.getMessage()) : handler.stopReason};
    } catch (const x::XMLException& e) {
        return SaxFailure{fromXml(e.getMessage())};
    } catch (const x::OutOfMemoryException&) {
        return SaxFailure{QStringLiteral("out of memory")};
    }
    return std::nullopt;
}

}  // namespace kv
