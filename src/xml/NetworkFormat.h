#pragma once

#include "network/DetachedBuild.h"
#include "xml/XmlElement.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace kv {

class Network;

// Type codes of the readers and writers (the two sets are separate).
struct XMLConstants {
    static constexpr int KV4_DOM_NETWORK_BUILDER = 2;
    static constexpr int KV4_FENRA_DOM_NETWORK_BUILDER = 4;
    static constexpr int KV5_DOM_NETWORK_BUILDER = 8;
    static constexpr int KV4_DOM_NETWORK_CONVERTER = 16;
    static constexpr int KV4_FENRA_DOM_NETWORK_CONVERTER = 32;
    static constexpr int KV5_DOM_NETWORK_CONVERTER = 64;
};

// Reads a network from the bytes of a network file. Every failure is a
// BuildNetworkException; the network built last is handed out only after a
// successful build.
class NetworkBuilder {
public:
    virtual ~NetworkBuilder() = default;
    virtual std::unique_ptr<Network> buildNetwork(const QByteArray& source) = 0;
    // No source: always BuildNetworkException "Not implemented for this object."
    virtual std::unique_ptr<Network> buildNetwork();
};

// Writes a network as a document. Every failure is a ConvertNetworkException.
class NetworkConverter {
public:
    virtual ~NetworkConverter() = default;
    virtual std::unique_ptr<XmlElement> convertNetwork(const Network* network) = 0;
};

// One reader per type code for the life of the process; codes without a
// reader give none. Readers keep no state between calls, so one may serve
// several threads.
class NetworkBuilderFactory {
public:
    static NetworkBuilderFactory& getInstance();
    NetworkBuilder* getNetworkBuilder(int type);

private:
    NetworkBuilderFactory() = default;
    QMutex mutex_;
    std::map<QString, std::unique_ptr<NetworkBuilder>> cache_;
};

class NetworkConverterFactory {
public:
    static NetworkConverterFactory& getInstance();
    NetworkConverter* getNetworkConverter(int type);

private:
    NetworkConverterFactory() = default;
    QMutex mutex_;
    std::map<QString, std::unique_ptr<NetworkConverter>> cache_;
};

// Static entry points between networks and network-file text.
class NetworkDirector {
public:
    // On the UI thread: the network, attached. Throw BuildNetworkException
    // (also for a code without a reader).
    static std::unique_ptr<Network> buildNetwork(const QByteArray& xml,
                                                 int type = XMLConstants::KV5_DOM_NETWORK_BUILDER);
    static std::unique_ptr<Network> buildNetwork(const QString& xml, int type = XMLConstants::KV5_DOM_NETWORK_BUILDER);
    // On any thread, with an origin the UI thread took: the network, detached
    // (DetachedBuild); the UI thread attaches it. Throws as buildNetwork does.
    static std::unique_ptr<Network> buildDetachedNetwork(const QByteArray& xml, const DetachedBuild::Origin& origin,
                                                         int type = XMLConstants::KV5_DOM_NETWORK_BUILDER);
    // Throws ConvertNetworkException (also for a code without a writer).
    static std::unique_ptr<XmlElement> convertNetwork(const Network* network,
                                                      int type = XMLConstants::KV5_DOM_NETWORK_CONVERTER);
};

class XMLHelper {
public:
    // The document as UTF-8 text; throws ConvertNetworkException for text the
    // format cannot carry.
    static QByteArray documentToBytes(const XmlElement& document);
    static QString documentToString(const XmlElement& document);
    // Writes the document to a temporary file beside `file` and renames it over
    // `file` only once it is complete, so a failed save leaves the old file
    // whole. Throws ConvertNetworkException naming the file and the cause.
    static void documentToFile(const XmlElement& document, const QString& file);
};

// A diagnostic dump of a document, one line per node: "DOCUMENT", then
// "ELEMENT: " + name, its attributes as ATTRIBUTE name="value" two blanks further
// in, and its text as "TEXT length=" + length and the text; children three
// blanks further in.
class XMLWriter {
public:
    static QString dump(const XmlElement& document);
    // Prints the dump to standard output.
    static void write(const XmlElement& document);
};

// Saving and opening network files: what the windows and tools call.
class NetworkFile {
public:
    // Writes, checks the written text against the schema, then replaces the
    // file. Throws ConvertNetworkException naming the file; the old file stays.
    // `type` names the writer (XMLConstants); the text is checked against the
    // schema its root names.
    static void save(const Network& network, const QString& file,
                     int type = XMLConstants::KV5_DOM_NETWORK_CONVERTER);
    // The same in steps, for a window that writes on a worker. Only `draft`
    // and `explain` need the network's thread. The draft is the document and
    // its text (throws as save does); `check` (any thread) tests the text
    // against the schema; a flawed draft is explained in the network's terms
    // by `explain`, the message save would throw. The check reads the text
    // back as an open would, so a file that open refuses is never written.
    // `write` (any thread)
    // replaces the file as save does.
    struct Draft {
        std::unique_ptr<XmlElement> document;
        QByteArray text;
    };
    struct Flaw {
        int line;
        QString problem;
        // The text passed the schema but this program's reader refused it.
        bool unreadable = false;
    };
    static Draft draft(const Network& network, const QString& file,
                       int type = XMLConstants::KV5_DOM_NETWORK_CONVERTER);
    static std::optional<Flaw> check(const QByteArray& text);
    static QString explain(const Network& network, const Draft& draft, const Flaw& flaw, const QString& file);
    static void write(const QByteArray& text, const QString& file);
    // What the format of `type` cannot hold of this network, one line per
    // device: its name, then the settings the file would lack, or the whole
    // device. Empty when the file holds everything; a save asks before it
    // writes a file that lacks any of it.
    static QStringList unheld(const Network& network, int type);
    // On the UI thread: the network, attached. Throws BuildNetworkException
    // naming the file and what is wrong.
    static std::unique_ptr<Network> load(const QString& file);
    // On any thread (a worker), with an origin the UI thread took: the
    // network, detached; the worker posts it to the UI thread
    // (UiThread::post), which attaches it. Throws as load does.
    static std::unique_ptr<Network> loadDetached(const QString& file, const DetachedBuild::Origin& origin);
};

}  // namespace kv
