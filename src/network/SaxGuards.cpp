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

namespace {

// Whether the parser reads the bytes as UTF-8: no byte-order mark or zero bytes
// of a wider encoding, and no other encoding declared.
bool readAsUtf8(const QByteArray& bytes)
{
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes.at(0));
        const auto b1 = static_cast<unsigned char>(bytes.at(1));
        if (b0 == 0 || b1 == 0 || (b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE))
            return false;
    }
    if (!bytes.startsWith("<?xml"))
        return true;
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(end < 0 ? 0 : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    const qsizetype open = declaration.indexOf('=', at);
    QByteArray name = open < 0 ? QByteArray() : declaration.mid(open + 1).trimmed();
    if (name.isEmpty() || (name.at(0) != '"' && name.at(0) != '\''))
        return true;
    name = name.mid(1, name.indexOf(name.at(0), 1) - 1).toLower();
    return name == "utf-8" || name == "utf8";
}

// The first byte that starts no well-formed UTF-8 character (overlong forms,
// surrogates and code points above U+10FFFF included), or a NUL, with its
// line and column as the parser counts them; none when every character is whole.
std::optional<SaxFailure> invalidUtf8(const QByteArray& bytes)
{
    XMLFileLoc line = 1;
    XMLFileLoc column = 1;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        // The second byte's range rules out overlong forms, surrogates and too large code points.
        const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = i + k < n ? p[i + k] : 0;
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                length = 0;
        }
        // The parser takes a NUL for the end of its input, or places it a column late.
        if (c == 0)
            return SaxFailure{QStringLiteral("the byte 0x00 is no character a file may hold"), true, line, column};
        if (length == 0)
            return SaxFailure{QStringLiteral("the byte 0x") + QString::number(c, 16).toUpper().rightJustified(2, u'0')
                                  + QStringLiteral(" starts no UTF-8 character"),
                              true, line, column};
        // A line ends at a line feed, a carriage return, or both together.
        if (c == '\n' || (c == '\r' && (i + 1 >= n || p[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if (c != '\r') {
            ++column;
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<SaxFailure> guardedParse(x::SAX2XMLReader& reader, GuardedSaxHandler& handler, const QByteArray& bytes,
                                       const char* sourceId)
{
    // The parser decodes ahead in blocks and would place a bad byte where its
    // block began; found first, it is placed where it stands.
    if (readAsUtf8(bytes)) {
        if (auto bad = invalidUtf8(bytes))
            return bad;
    }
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
