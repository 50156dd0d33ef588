#include "xml/NetworkDocumentParser.h"

#include "network/SaxGuards.h"
#include "util/Logging.h"
#include "xml/XMLException.h"

#include <QFile>
#include <QHash>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace kv {

namespace {

namespace x = xercesc;

auto logger = logging::getLogger("XMLErrorHandler");

const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

[[noreturn]] void fail(const QString& message)
{
    throw BuildNetworkException(message);
}

using Dialect = NetworkDocumentParser::Dialect;

// Each dialect's built-in schema.
struct Schema {
    const char* resource;
    const char* name;
    // Its readers take every node among the elements as an element.
    bool refusesComments;
};

const Schema* schemaOf(Dialect dialect)
{
    static const Schema current{NetworkDocumentParser::SCHEMA_RESOURCE, NetworkDocumentParser::SCHEMA_NAME, false};
    static const Schema third{NetworkDocumentParser::FENRA_SCHEMA_RESOURCE, NetworkDocumentParser::FENRA_SCHEMA_NAME,
                              true};
    static const Schema first{NetworkDocumentParser::BREVO_SCHEMA_RESOURCE, NetworkDocumentParser::BREVO_SCHEMA_NAME,
                              true};
    switch (dialect) {
    case Dialect::Current: return &current;
    case Dialect::Version4Third: return &third;
    case Dialect::Version4First: return &first;
    }
    return nullptr;
}

QString noSchema(Dialect dialect)
{
    return QStringLiteral("the file names no schema (a network file names \"")
        + QString::fromLatin1(schemaOf(dialect)->name) + QStringLiteral("\")");
}

QString position(const x::SAXParseException& e)
{
    return QStringLiteral("line ") + QString::number(e.getLineNumber()) + QStringLiteral(", column ")
        + QString::number(e.getColumnNumber()) + QStringLiteral(": ") + fromXml(e.getMessage());
}

// Logs each problem and aborts the parse: a warning ends it too.
class ErrorHandler : public GuardedSaxHandler {
public:
    void warning(const x::SAXParseException& e) override { report("Warning", e); }
    void error(const x::SAXParseException& e) override { report("Error", e); }
    void fatalError(const x::SAXParseException& e) override { report("Fatal Error", e); }

private:
    static void report(const char* kind, const x::SAXParseException& e)
    {
        LOG4CXX_WARN(logger, kind << ": " << logging::text(fromXml(e.getMessage())));
        LOG4CXX_WARN(logger, "Line " << e.getLineNumber() << " Column " << e.getColumnNumber());
        LOG4CXX_WARN(logger, "System ID: " << logging::text(fromXml(e.getSystemId())));
        throw e;
    }
};

// Whether a terminated Xerces text holds exactly `name`.
bool sameText(const XMLCh* text, const QString& name)
{
    const auto* n = reinterpret_cast<const char16_t*>(name.utf16());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i)
        if (text[i] != n[i])
            return false;
    return text[size] == 0;
}

// Without a document (`build` false) it makes the same checks and keeps nothing:
// a check of a text about to be written needs no tree.
class TreeBuilder : public ErrorHandler {
public:
    TreeBuilder(Dialect dialect, bool build)
        : document(build ? std::make_unique<XmlDocument>() : nullptr), dialect_(dialect)
    {
    }
    std::unique_ptr<XmlDocument> document;
    std::optional<QString> schemaLocation;
    bool sawElement = false;

    void startElement(const XMLCh* uri, const XMLCh* localName, const XMLCh* qname, const x::Attributes& attrs) override
    {
        Q_UNUSED(uri);
        const int depth = depth_++;
        sawElement = true;
        if (depth >= NetworkDocumentParser::MAX_DEPTH)
            stop("elements are nested too deeply");
        const XMLSize_t count = attrs.getLength();
        if (depth == 0) {
            for (XMLSize_t i = 0; i < count; ++i) {
                const XMLCh* attrUri = attrs.getURI(i);
                if (attrUri && *attrUri && fromXml(attrUri) == kXsiNamespace
                    && fromXml(attrs.getLocalName(i)) == QLatin1String("noNamespaceSchemaLocation"))
                    schemaLocation = fromXml(attrs.getValue(i));
            }
            if (!schemaLocation)
                stop(noSchema(dialect_));
        }
        if (!document)
            return;
        document->open(cached(elementNames_, localName && *localName ? localName : qname));
        for (XMLSize_t i = 0; i < count; ++i) {
            const XMLCh* attrUri = attrs.getURI(i);
            if (attrUri && *attrUri && fromXml(attrUri) == kXsiNamespace)
                continue;
            const XMLCh* local = attrs.getLocalName(i);
            document->addAttribute(cached(attributeNames_, local && *local ? local : attrs.getQName(i)),
                                   QStringView(reinterpret_cast<const char16_t*>(attrs.getValue(i))));
        }
    }
    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        --depth_;
        if (!document)
            return;
        document->close();
        if (document->depth() == 0)
            document->complete();
    }
    void characters(const XMLCh* chars, const XMLSize_t length) override
    {
        if (document && document->depth() > 0)
            document->appendText(QStringView(reinterpret_cast<const char16_t*>(chars), static_cast<qsizetype>(length)));
    }
    // Element-only content: its blanks carry nothing.
    void ignorableWhitespace(const XMLCh*, const XMLSize_t) override {}

    void setDocumentLocator(const x::Locator* locator) override { locator_ = locator; }
    void comment(const XMLCh*, const XMLSize_t) override { refuseAmongElements("a comment"); }
    void processingInstruction(const XMLCh*, const XMLCh*) override { refuseAmongElements("a processing instruction"); }

private:
    void refuseAmongElements(const char* what)
    {
        const Schema* schema = schemaOf(dialect_);
        if (depth_ == 0 || !schema || !schema->refusesComments)
            return;
        QString where;
        if (locator_)
            where = QStringLiteral("line ") + QString::number(locator_->getLineNumber()) + QStringLiteral(", column ")
                + QString::number(locator_->getColumnNumber()) + QStringLiteral(": ");
        stop(where + QString::fromLatin1(what) + QStringLiteral(" stands among the elements, which a network file of ")
             + QStringLiteral("version 4 cannot hold"));
    }
    Dialect dialect_;
    int depth_ = 0;
    const x::Locator* locator_ = nullptr;
    // Names repeat endlessly, mostly from the same few buffers of the parser
    // (a validated element's name from its declaration): looked up by
    // address in a small table, checked by content, one document text per name.
    struct NameSlot {
        const XMLCh* text = nullptr;
        const QString* name = nullptr;
    };
    using NameCache = std::array<NameSlot, 512>;
    const QString* cached(NameCache& cache, const XMLCh* text)
    {
        if (!text)
            return document->intern(QStringView());
        NameSlot& slot = cache[(reinterpret_cast<std::uintptr_t>(text) >> 4) % cache.size()];
        if (slot.text == text && sameText(text, *slot.name))
            return slot.name;
        slot = {text, document->intern(QStringView(reinterpret_cast<const char16_t*>(text)))};
        return slot.name;
    }
    NameCache elementNames_;
    NameCache attributeNames_;
};

// The parser's memory for one parse. It allocates and frees small blocks for
// every element and value it checks; taken from a heap that a loaded network
// has left fragmented, each is slow and lands far from the last (a fifth to a
// quarter of a parse's time, measured). Small blocks come from chunks of this
// parse and go back to a list per size; the chunks go with the parse.
class ParseMemory : public x::MemoryManager {
public:
    ParseMemory() = default;
    ParseMemory(const ParseMemory&) = delete;
    ParseMemory& operator=(const ParseMemory&) = delete;
    ~ParseMemory() override
    {
        for (void* chunk : chunks_)
            std::free(chunk);
    }

    // Exceptions may outlive the parse.
    x::MemoryManager* getExceptionMemoryManager() override { return x::XMLPlatformUtils::fgMemoryManager; }

    void* allocate(XMLSize_t size) override
    {
        // At least one unit, so that even an empty block is a place of its own.
        const std::size_t units = std::max<std::size_t>(1, size / kUnit + (size % kUnit != 0));
        Block* block;
        if (units < kClasses) {
            block = free_[units];
            if (block) {
                free_[units] = block->next;
            } else {
                const std::size_t bytes = (units + 1) * kUnit;
                if (left_ < bytes) {
                    next_ = static_cast<char*>(std::malloc(kChunk));
                    if (!next_)
                        throw x::OutOfMemoryException();
                    chunks_.push_back(next_);
                    left_ = kChunk;
                }
                block = reinterpret_cast<Block*>(next_);
                next_ += bytes;
                left_ -= bytes;
            }
        } else {
            if (size > std::numeric_limits<std::size_t>::max() - kUnit)
                throw x::OutOfMemoryException();
            block = static_cast<Block*>(std::malloc(size + kUnit));
            if (!block)
                throw x::OutOfMemoryException();
        }
        block->units = units;
        return reinterpret_cast<char*>(block) + kUnit;
    }

    void deallocate(void* p) override
    {
        if (!p)
            return;
        auto* block = reinterpret_cast<Block*>(static_cast<char*>(p) - kUnit);
        if (block->units < kClasses) {
            block->next = free_[block->units];
            free_[block->units] = block;
        } else {
            std::free(block);
        }
    }

private:
    // A block's header, one unit (which keeps the alignment malloc gives):
    // its size in units; while the block is free, the next free one.
    struct Block {
        std::size_t units;
        Block* next;
    };
    static constexpr std::size_t kUnit = 16;
    // Blocks of up to 32 units (512 bytes) are pooled; larger ones are the heap's.
    static constexpr std::size_t kClasses = 33;
    static constexpr std::size_t kChunk = 64 * 1024;
    Block* free_[kClasses] = {};
    std::vector<void*> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

// A built-in schema, parsed once into a locked pool that every parse of its
// dialect shares (a pool holds one grammar without a target namespace).
struct LoadedSchema {
    x::XMLGrammarPool* pool = nullptr;
    QString failure;
    std::once_flag once;
};

x::XMLGrammarPool* grammarPool(Dialect dialect, const Schema& schema)
{
    static LoadedSchema loaded[3];
    LoadedSchema& slot = loaded[static_cast<int>(dialect)];
    x::XMLGrammarPool*& pool = slot.pool;
    QString& failure = slot.failure;
    std::call_once(slot.once, [&schema, &pool, &failure] {
        initXerces();
        QFile file(QString::fromLatin1(schema.resource));
        if (!file.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("the built-in schema cannot be read");
            return;
        }
        const QByteArray text = file.readAll();
        auto* p = new x::XMLGrammarPoolImpl(x::XMLPlatformUtils::fgMemoryManager);
        try {
            std::unique_ptr<x::SAX2XMLReader> loader(
                x::XMLReaderFactory::createXMLReader(x::XMLPlatformUtils::fgMemoryManager, p));
            loader->setFeature(x::XMLUni::fgSAX2CoreNameSpaces, true);
            loader->setFeature(x::XMLUni::fgXercesSchema, true);
            loader->setFeature(x::XMLUni::fgXercesDisableDefaultEntityResolution, true);
            ErrorHandler handler;
            loader->setErrorHandler(&handler);
            x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.constData()),
                                        static_cast<XMLSize_t>(text.size()), schema.name, false);
            if (!loader->loadGrammar(source, x::Grammar::SchemaGrammarType, true))
                failure = QStringLiteral("the built-in schema does not load");
        } catch (const x::SAXParseException& e) {
            failure = QStringLiteral("the built-in schema is invalid: ") + position(e);
        } catch (const x::XMLException& e) {
            failure = QStringLiteral("the built-in schema is invalid: ") + fromXml(e.getMessage());
        }
        if (failure.isEmpty()) {
            p->lockPool();
            pool = p;
        } else {
            delete p;
        }
    });
    if (!pool)
        fail(failure);
    return pool;
}

// Reads no further than the root element's start tag, without validating.
class RootReader : public x::DefaultHandler {
public:
    bool sawRoot = false;
    std::optional<QString> schemaLocation;

    void startElement(const XMLCh*, const XMLCh*, const XMLCh*, const x::Attributes& attrs) override
    {
        sawRoot = true;
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
            if (fromXml(attrs.getURI(i)) == kXsiNamespace
                && fromXml(attrs.getLocalName(i)) == QLatin1String("noNamespaceSchemaLocation"))
                schemaLocation = fromXml(attrs.getValue(i));
        }
    }
    // The full parse refuses a DOCTYPE with its own reason.
    void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override { stopped = true; }
    x::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override
    {
        throw x::SAXException("external entities are not allowed");
    }
    bool stopped = false;
};

// The schema the root element names, so that a file of an older format gets a
// clear answer rather than a list of validation errors. Nothing when the text
// does not reach a root element: the full parse then says why.
std::optional<std::optional<QString>> declaredSchema(const QByteArray& bytes)
{
    initXerces();
    std::unique_ptr<x::SAX2XMLReader> reader(x::XMLReaderFactory::createXMLReader());
    reader->setFeature(x::XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(x::XMLUni::fgSAX2CoreValidation, false);
    // Else the root's schema location is fetched before its start tag is
    // reported, and the resolver's refusal ends the scan unseen.
    reader->setFeature(x::XMLUni::fgXercesSchema, false);
    reader->setFeature(x::XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(x::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(x::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    RootReader root;
    reader->setContentHandler(&root);
    reader->setErrorHandler(&root);
    reader->setLexicalHandler(&root);
    reader->setEntityResolver(&root);
    x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()),
                                static_cast<XMLSize_t>(bytes.size()), "network", false);
    // Scanned piece by piece, so that it stops at the root's start tag.
    try {
        x::XMLPScanToken token;
        if (reader->parseFirst(source, token)) {
            while (!root.sawRoot && !root.stopped && reader->parseNext(token)) {
            }
            reader->parseReset(token);
        }
    } catch (const x::SAXException&) {
    } catch (const x::XMLException&) {
    }
    if (!root.sawRoot)
        return std::nullopt;
    return root.schemaLocation;
}

void checkSchemaName(const std::optional<QString>& name, Dialect dialect)
{
    if (!name)
        fail(noSchema(dialect));
    const Schema* schema = schemaOf(dialect);
    if (name->endsWith(QLatin1String(schema->name)))
        return;
    for (const Dialect other : {Dialect::Current, Dialect::Version4Third, Dialect::Version4First}) {
        if (name->endsWith(QLatin1String(schemaOf(other)->name)))
            fail(QStringLiteral("the file names the schema \"") + *name + QStringLiteral("\" of another format, not \"")
                 + QString::fromLatin1(schema->name) + QStringLiteral("\""));
    }
    fail(QStringLiteral("the file names the unknown schema \"") + *name + QStringLiteral("\""));
}

}  // namespace

NetworkDocumentParser::InvalidDocument::InvalidDocument(int line, int column, const QString& problem)
    : BuildNetworkException(QStringLiteral("line ") + QString::number(line) + QStringLiteral(", column ")
                            + QString::number(column) + QStringLiteral(": ") + problem),
      line_(line), column_(column), problem_(problem)
{
}

NetworkDocumentParser::Dialect NetworkDocumentParser::dialectOf(const QByteArray& bytes)
{
    const auto named = declaredSchema(bytes);
    if (!named || !*named)
        return Dialect::Current;
    if ((*named)->endsWith(QLatin1String(FENRA_SCHEMA_NAME)))
        return Dialect::Version4Third;
    if ((*named)->endsWith(QLatin1String(BREVO_SCHEMA_NAME)))
        return Dialect::Version4First;
    return Dialect::Current;
}

std::unique_ptr<XmlDocument> NetworkDocumentParser::parse(const QByteArray& bytes, Dialect dialect)
{
    return run(bytes, dialect, true);
}

void NetworkDocumentParser::check(const QByteArray& bytes, Dialect dialect) { run(bytes, dialect, false); }

std::unique_ptr<XmlDocument> NetworkDocumentParser::run(const QByteArray& bytes, Dialect dialect, bool build)
{
    if (bytes.size() > MAX_INPUT_BYTES)
        fail(QStringLiteral("the file is larger than ") + QString::number(MAX_INPUT_BYTES / (1024 * 1024))
             + QStringLiteral(" MB"));
    // Without trimmed(), which would copy the whole file.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return QChar::isSpace(uchar(c)); }))
        fail(QStringLiteral("the file is empty"));
    if (const auto named = declaredSchema(bytes))
        checkSchemaName(*named, dialect);
    const Schema* schema = schemaOf(dialect);
    x::XMLGrammarPool* pool = grammarPool(dialect, *schema);

    // Before the reader, which it outlives, as does everything the parse throws.
    ParseMemory memory;
    std::unique_ptr<x::SAX2XMLReader> reader(x::XMLReaderFactory::createXMLReader(&memory, pool));
    reader->setFeature(x::XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(x::XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(x::XMLUni::fgXercesDynamic, false);
    reader->setFeature(x::XMLUni::fgXercesSchema, true);
    reader->setFeature(x::XMLUni::fgXercesSchemaFullChecking, false);
    reader->setFeature(x::XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader->setFeature(x::XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(x::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(x::XMLUni::fgXercesSkipDTDValidation, true);
    reader->setFeature(x::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setFeature(x::XMLUni::fgXercesIdentityConstraintChecking, false);
    reader->setInputBufferSize(256 * 1024);
    TreeBuilder builder(dialect, build);
    if (const auto failure = guardedParse(*reader, builder, bytes, "network")) {
        if (failure->located)
            throw InvalidDocument(static_cast<int>(failure->line), static_cast<int>(failure->column), failure->text);
        fail(failure->text);
    }
    if (!builder.sawElement)
        fail(QStringLiteral("the file holds no element"));
    checkSchemaName(builder.schemaLocation, dialect);
    return std::move(builder.document);
}

}  // namespace kv
