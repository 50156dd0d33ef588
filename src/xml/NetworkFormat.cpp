/*
 * Turns a network into file text and back. The director picks a reader or writer by type number
 * from two caching factories, and the file functions build on it. A save runs draft, check and
 * write in that order, so the target is touched only after the text has been read back without
 * complaint. A load reads a bounded number of bytes, builds the network detached, and then
 * attaches it. Failures the program knows are rethrown as build or convert exceptions whose text
 * names the file and, where it can be found, the device and setting at fault.
 */
#include "xml/NetworkFormat.h"

#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "util/AtomicFile.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "network/addr/MacAddress.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/EthernetInterface.h"
#include "network/port/NodeInterface.h"
#include "xml/DeviceKinds.h"
#include "xml/KV4DOMNetworkBuilder.h"
#include "xml/KV4DOMNetworkConverter.h"
#include "xml/KV4FenraDOMNetworkBuilder.h"
#include "xml/KV4FenraDOMNetworkConverter.h"
#include "xml/KV5DOMNetworkBuilder.h"
#include "xml/KV5DOMNetworkConverter.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/XMLException.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <stdexcept>

namespace kv {

namespace {

auto directorLogger = logging::getLogger("NetworkDirector");
auto factoryLogger = logging::getLogger("NetworkBuilderFactory");

}  // namespace

// This form always throws, so a caller gets an exception here and not a null network.
std::unique_ptr<Network> NetworkBuilder::buildNetwork()
{
    LOG4CXX_WARN(factoryLogger, "Not implemented for this object.");
    throw BuildNetworkException(QStringLiteral("Not implemented for this object."));
}

// The instance is made on the first call, which C++ guards against racing threads, and it lives
// until the program exits, as do the builders it owns.
NetworkBuilderFactory& NetworkBuilderFactory::getInstance()
{
    static NetworkBuilderFactory instance;
    return instance;
}

// The pointer returned is borrowed: the cache owns the builder. The same builder goes to everyone
// who asks for the type, and the lock ends with this call, so a builder must not keep the state of
// one build in itself. An unknown type gives null, which buildDetachedNetwork turns into an
// exception.
NetworkBuilder* NetworkBuilderFactory::getNetworkBuilder(int type)
{
    LOG4CXX_DEBUG(factoryLogger, "type=" << type);
    // Held across both the lookup and the insertion; otherwise two threads asking for a new type
    // could each make a builder, and the one that lost would return a pointer to an object already
    // destroyed.
    QMutexLocker lock(&mutex_);
    const QString key = QString::number(type);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second.get();
    std::unique_ptr<NetworkBuilder> made;
    switch (type) {
    case XMLConstants::KV4_DOM_NETWORK_BUILDER: made = std::make_unique<KV4DOMNetworkBuilder>(); break;
    case XMLConstants::KV4_FENRA_DOM_NETWORK_BUILDER: made = std::make_unique<KV4FenraDOMNetworkBuilder>(); break;
    case XMLConstants::KV5_DOM_NETWORK_BUILDER: made = std::make_unique<KV5DOMNetworkBuilder>(); break;
    default: return nullptr;
    }
    // Taken before the move, which leaves `made` null. The builder itself stays where it is on the
    // heap, so the pointer remains good as the cache grows.
    NetworkBuilder* raw = made.get();
    cache_.emplace(key, std::move(made));
    return raw;
}

NetworkConverterFactory& NetworkConverterFactory::getInstance()
{
    static NetworkConverterFactory instance;
    return instance;
}

// Follows getNetworkBuilder, with a cache and lock of its own: a borrowed pointer, one shared
// converter for a type, null for an unknown type. The type must be one of the converter constants.
NetworkConverter* NetworkConverterFactory::getNetworkConverter(int type)
{
    LOG4CXX_DEBUG(factoryLogger, "type=" << type);
    QMutexLocker lock(&mutex_);
    const QString key = QString::number(type);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second.get();
    std::unique_ptr<NetworkConverter> made;
    switch (type) {
    case XMLConstants::KV4_DOM_NETWORK_CONVERTER: made = std::make_unique<KV4DOMNetworkConverter>(); break;
    case XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER:
        made = std::make_unique<KV4FenraDOMNetworkConverter>();
        break;
    case XMLConstants::KV5_DOM_NETWORK_CONVERTER: made = std::make_unique<KV5DOMNetworkConverter>(); break;
    default: return nullptr;
    }
    NetworkConverter* raw = made.get();
    cache_.emplace(key, std::move(made));
    return raw;
}

// The network comes back unattached: the caller either calls attach() on it, as buildNetwork does,
// or drops it, as NetworkFile::check does. Throws for an unknown type before the detached build is
// set up.
std::unique_ptr<Network> NetworkDirector::buildDetachedNetwork(const QByteArray& xml,
                                                              const DetachedBuild::Origin& origin, int type)
{
    NetworkBuilder* builder = NetworkBuilderFactory::getInstance().getNetworkBuilder(type);
    if (!builder)
        throw BuildNetworkException(QStringLiteral("No network reader for type ") + QString::number(type));
    // A failed build's partial network goes while the build's scheduler still holds its timers.
    const DetachedBuild build(origin);
    auto network = builder->buildNetwork(xml);
    LOG4CXX_DEBUG(directorLogger, "network=" << logging::text(network->toString()));
    return network;
}

std::unique_ptr<Network> NetworkDirector::buildNetwork(const QByteArray& xml, int type)
{
    // The same path as a worker's load, so both start the same timers in the same order.
    auto network = buildDetachedNetwork(xml, DetachedBuild::Origin::forThisThread(), type);
    // By now buildDetachedNetwork has returned and its DetachedBuild has ended, so attaching takes
    // place outside the build's scope. A text that was refused never gets this far.
    network->attach();
    return network;
}

std::unique_ptr<Network> NetworkDirector::buildNetwork(const QString& xml, int type)
{
    // A null string is logged but not refused here: toUtf8() makes an empty byte array of it, and
    // the builder decides what becomes of that.
    if (xml.isNull())
        LOG4CXX_ERROR(directorLogger, "Problem building the network.");
    return buildNetwork(xml.toUtf8(), type);
}

// Throws for an unknown type; a null `network` is passed on for the converter to judge.
std::unique_ptr<XmlElement> NetworkDirector::convertNetwork(const Network* network, int type)
{
    NetworkConverter* converter = NetworkConverterFactory::getInstance().getNetworkConverter(type);
    if (!converter)
        throw ConvertNetworkException(QStringLiteral("No network writer for type ") + QString::number(type));
    return converter->convertNetwork(network);
}

QByteArray XMLHelper::documentToBytes(const XmlElement& document)
{
    try {
        return document.toDocument();
    } catch (const std::invalid_argument& e) {
        throw ConvertNetworkException(QString::fromStdString(e.what()));
    }
}

QString XMLHelper::documentToString(const XmlElement& document)
{
    return QString::fromUtf8(documentToBytes(document));
}

namespace {
// AtomicFile::replace reports failure by returning false and giving a reason in `why`; here that
// becomes an exception naming the file, so callers have no result to test.
void writeAtomically(const QByteArray& bytes, const QString& file)
{
    QString why;
    if (!AtomicFile::replace(file, bytes, &why))
        throw ConvertNetworkException(QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ")
                                      + why);
}
}  // namespace

void XMLHelper::documentToFile(const XmlElement& document, const QString& file)
{
    // The bytes are made before writeAtomically is entered, so a document that cannot be
    // serialised throws with the file untouched. Unlike NetworkFile::save, nothing here reads the
    // text back first.
    writeAtomically(documentToBytes(document), file);
}

namespace {
// Each level is indented three spaces more than its parent. With the root at 3, a child stands at
// 6, its attributes at 8, its TEXT line at 9 and the text itself at 11. Values are not escaped, so
// this is a listing to look at and not XML.
void dumpElement(QString& out, const XmlElement& e, const QString& indent)
{
    out += indent + QStringLiteral("ELEMENT: ") + e.name() + QLatin1Char('\n');
    for (const auto& [name, value] : e.attributes())
        out += indent + QStringLiteral("  ATTRIBUTE ") + name + QStringLiteral("=\"") + value + QStringLiteral("\"\n");
    const QString inner = indent + QStringLiteral("   ");
    // The length counts QString's UTF-16 units, not bytes or lines.
    if (!e.text().isEmpty())
        out += inner + QStringLiteral("TEXT length=") + QString::number(e.text().size()) + QLatin1Char('\n') + inner
            + QStringLiteral("  ") + e.text() + QLatin1Char('\n');
    for (const auto& child : e.children())
        dumpElement(out, *child, inner);
}
}  // namespace

QString XMLWriter::dump(const XmlElement& document)
{
    QString out = QStringLiteral("DOCUMENT\n");
    dumpElement(out, document, QStringLiteral("   "));
    return out;
}

void XMLWriter::write(const XmlElement& document)
{
    // The UTF-8 copy is a temporary that lives to the end of this statement, so the pointer from
    // constData() stays good while fputs uses it.
    std::fputs(dump(document).toUtf8().constData(), stdout);
}

namespace {

using Path = std::vector<const XmlElement*>;

// The elements from the root down to `target`, or none.
bool pathTo(const XmlElement& from, const XmlElement* target, Path& path)
{
    // Pushed before the test, so a successful path includes both the root and the target. A branch
    // without the target pops what it pushed, leaving `path` as it was found. Elements are
    // compared by address, so two with equal content are not confused.
    path.push_back(&from);
    if (&from == target)
        return true;
    for (const auto& child : from.children())
        if (pathTo(*child, target, path))
            return true;
    path.pop_back();
    return false;
}

// The element a parser's line number points at in the text toDocument()
// writes: the one whose start tag, failing that whose end tag, is on that
// line (the declaration is line 1, each tag starts a line, text may hold line
// breaks).
struct LineFinder {
    int line = 0;
    // The line the walk has reached: that of the next tag to be counted.
    int next = 2;
    Path stack;
    Path starting;
    Path ending;

    void walk(const XmlElement& e)
    {
        stack.push_back(&e);
        if (next == line)
            starting = stack;
        if (e.children().empty()) {
            // A leaf's end tag follows its text directly, so it is on the start tag's line unless
            // the text has breaks, each of which moves it down by one.
            next += static_cast<int>(e.text().count(QLatin1Char('\n')));
        } else {
            // A parent's start tag has a line to itself, so its first child begins on the next.
            ++next;
            for (const auto& child : e.children())
                walk(*child);
        }
        if (next == line && ending.empty())
            ending = stack;
        ++next;
        stack.pop_back();
    }
};

// Names a place in the document for the user. A path of root, devices, a device with type T and id
// 5, an element `port` named e0 and an element `ip` without attributes gives "the T 5 (R1),
// setting port e0 > ip", if that device's host name is R1. An empty path, or the root alone, gives
// "the network".
QString describe(const Network& network, const Path& path)
{
    // A setting of a device: the element under devices, then the way down.
    qsizetype device = -1;
    // Starts at 1 because it looks at the parent. A path that stops at `devices` itself therefore
    // finds no device and is described as a setting of the network.
    for (qsizetype i = 1; i < qsizetype(path.size()); ++i)
        if (path[i - 1]->name() == QLatin1String("devices"))
            device = i;
    QString where;
    QStringList steps;
    // With a device the steps begin below it, as it is named separately; without one they begin
    // below the root.
    for (qsizetype i = device < 0 ? 1 : device + 1; i < qsizetype(path.size()); ++i) {
        const XmlElement& e = *path[i];
        QString step = e.name();
        // The first of these attributes present labels the step, so an id is preferred to a name;
        // with none of them the element's name stands alone.
        for (const char* key : {"id", "key", "type", "name"}) {
            if (const auto value = e.attribute(QString::fromLatin1(key))) {
                step += QLatin1Char(' ') + *value;
                break;
            }
        }
        steps << step;
    }
    if (device >= 0) {
        const XmlElement& d = *path[device];
        const QString type = d.attribute(QStringLiteral("type")).value_or(d.name());
        const QString id = d.attribute(QStringLiteral("id")).value_or(QString());
        where = QStringLiteral("the ") + type + QLatin1Char(' ') + id;
        // The document knows the device by type and id only; the host name comes from the live
        // network, and is left out when no such node is found.
        if (const Node* node = network.getNode(type, id)) {
            if (const auto host = node->getRunningConfig()->getString(QString(Node::HOSTNAME)))
                where += QStringLiteral(" (") + *host + QLatin1Char(')');
        }
    } else {
        where = QStringLiteral("the network");
    }
    if (steps.isEmpty())
        return where;
    return where + QStringLiteral(", setting ") + steps.join(QStringLiteral(" > "));
}

}  // namespace

namespace {

// Gives the form describe() uses, such as "T 5 (R1)", but from the node, as no document exists at
// this point. Without a configuration or host name the brackets are left out.
QString deviceLabel(const Node& node)
{
    QString label = node.getType() + QLatin1Char(' ') + node.getId().value_or(QString());
    if (const Config* store = node.getRunningConfig()) {
        if (const auto host = store->getString(QString(Node::HOSTNAME)))
            label += QStringLiteral(" (") + *host + QLatin1Char(')');
    }
    return label;
}

// The settings of a device the first edition has no element for.
QStringList firstEditionLosses(const Node& node)
{
    // Stays empty when nothing would be lost, or when the device has no configuration; unheld()
    // then writes no line for it.
    QStringList lost;
    Config* store = node.getRunningConfig();
    if (!store)
        return lost;
    const QList<NodeInterface*> ports = node.getInterfaces();
    // True as soon as one port passes the test, and false for a device without ports.
    const auto anyPort = [&ports](const auto& test) { return std::any_of(ports.cbegin(), ports.cend(), test); };
    const NetworkAddressTranslator* nat = store->findNat();
    // Either side is enough: a translator that holds something, or a port with a NAT setting while
    // the translator is absent or empty.
    if ((nat && !nat->isEmpty()) || anyPort([](NodeInterface* p) { return p->getNat().has_value(); }))
        lost << QStringLiteral("address translation");
    if (!store->getDhcpPools().isEmpty() || !store->getDhcpExcluded().isEmpty() || !store->getDhcpBindings().isEmpty())
        lost << QStringLiteral("DHCP pools, exclusions and bindings");
    if (anyPort([](NodeInterface* p) { return !p->getIpHelperAddresses().empty(); }))
        lost << QStringLiteral("DHCP helper addresses");
    const Config::MacAddressTable& macs = store->getMacAddressTable();
    // Only static entries count; a table holding none of them is not reported.
    if (std::any_of(macs.cbegin(), macs.cend(),
                    [](const MacAddressTableEntry& e) { return e.getType() == MacAddressTableEntry::STATIC; }))
        lost << QStringLiteral("static MAC addresses");
    if (anyPort([](NodeInterface* p) { return p->isSecurityEnabled(); }))
        lost << QStringLiteral("port security");
    if (!store->getOspfStubs().isEmpty())
        lost << QStringLiteral("OSPF stub areas");
    // The cost and the two intervals are compared with their defaults, so a port holding exactly
    // those values is not reported on their account.
    if (anyPort([](NodeInterface* p) {
            return p->getOspfPriority() || !p->getOspfAuthenticationKeys().empty()
                || p->getOspfCost() != NodeInterface::DEFAULT_OSPF_COST
                || p->getOspfHelloInterval() != NodeInterface::DEFAULT_OSPF_HELLO_INTERVAL
                || p->getOspfDeadInterval() != NodeInterface::DEFAULT_OSPF_DEAD_INTERVAL;
        }))
        lost << QStringLiteral("OSPF port settings");
    // A port may have IS-IS enabled with no process on the device, so both are looked at.
    if (store->getIsisProtocol() || anyPort([](NodeInterface* p) { return p->isIsisEnabled(); }))
        lost << QStringLiteral("IS-IS");
    if (store->getBgpProtocol())
        lost << QStringLiteral("BGP");
    if (anyPort([](NodeInterface* p) { return !p->getFrameRelayMap().isEmpty(); }))
        lost << QStringLiteral("frame-relay maps");
    return lost;
}

}  // namespace

// Lists what a save in an older format would drop, at most one line for a device, such as "T 5
// (R1): IS-IS, BGP". An empty list means these tests found nothing to report. It only informs:
// save() does not consult it, so a caller that wants to warn must ask before saving.
QStringList NetworkFile::unheld(const Network& network, int type)
{
    if (type != XMLConstants::KV4_DOM_NETWORK_CONVERTER && type != XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER)
        return {};
    const bool first = type == XMLConstants::KV4_DOM_NETWORK_CONVERTER;
    // These are element names, matched with kind->element and not with the type a node reports. A
    // device whose element is not in the list is reported as lost whole.
    static const QStringList firstElements = {QStringLiteral("host"), QStringLiteral("router2600"),
                                              QStringLiteral("switch1900"), QStringLiteral("switch2950"),
                                              QStringLiteral("confluo")};
    static const QStringList thirdElements = {QStringLiteral("host"),       QStringLiteral("router2600"),
                                              QStringLiteral("switch1900"), QStringLiteral("switch2950"),
                                              QStringLiteral("switch3550"), QStringLiteral("switch4000")};
    QStringList lines;
    for (const Node* node : network.getNodes()) {
        const DeviceKind* kind = deviceKindOfType(node->getType());
        // A type with no known kind is treated like a device the format has no element for. The
        // test for null must come first, as the second half reads the kind.
        if (!kind || !(first ? firstElements : thirdElements).contains(kind->element)) {
            lines << deviceLabel(*node) + QStringLiteral(": the whole device, with its cables");
            continue;
        }
        if (!first) {
            // The edition keeps no trunk encapsulation; only the 3550's is a setting of its own.
            const QList<NodeInterface*> ports = node->getInterfaces();
            // The cast gives null for a port that is not fast-ethernet, which then counts as
            // having no encapsulation. An unset or default encapsulation is not reported.
            if (node->getModel() == NodeModel::Switch3550
                && std::any_of(ports.cbegin(), ports.cend(), [](NodeInterface* p) {
                       const auto* e = dynamic_cast<FastEthernetInterface*>(p);
                       const auto encapsulation = e ? e->getTrunkEncapsulation() : std::nullopt;
                       return encapsulation && *encapsulation != FastEthernetInterface::TRUNK_ENCAP_DEFAULT;
                   }))
                lines << deviceLabel(*node) + QStringLiteral(": trunk encapsulation");
            continue;
        }
        const QStringList lost = firstEditionLosses(*node);
        if (!lost.isEmpty())
            lines << deviceLabel(*node) + QStringLiteral(": ") + lost.join(QStringLiteral(", "));
    }
    return lines;
}

// Any exception from draft() or check() leaves before write(), so the previous file stays as it
// was. The exact bytes that were checked are the ones written; the network is not converted a
// second time.
void NetworkFile::save(const Network& network, const QString& file, int type)
{
    const Draft d = draft(network, file, type);
    if (const std::optional<Flaw> flaw = check(d.text))
        throw ConvertNetworkException(explain(network, d, *flaw, file));
    write(d.text, file);
}

void NetworkFile::write(const QByteArray& text, const QString& file) { writeAtomically(text, file); }

// Keeps the document beside its text because explain() later walks the document to find which
// element a line of the text belongs to.
NetworkFile::Draft NetworkFile::draft(const Network& network, const QString& file, int type)
{
    const QString failed = QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ");
    // Declared outside the try so that the document is still alive in the handlers: e.where()
    // points at one of its elements, and pathTo() looks for that address.
    Draft d;
    try {
        d.document = NetworkDirector::convertNetwork(&network, type);
        d.text = d.document->toDocument();
    } catch (const XmlElement::UnwritableText& e) {
        Path path;
        pathTo(*d.document, e.where(), path);
        throw ConvertNetworkException(failed + describe(network, path) + QStringLiteral(": ")
                                      + QString::fromStdString(e.what()));
    } catch (const PlexavianException& e) {
        throw ConvertNetworkException(failed + e.getMessage());
    }
    return d;
}

// Returns nothing when the text can be read back. It needs only the bytes, not the network. The
// schema pass comes first, since it alone can give a line number; the full read sets `unreadable`,
// which makes explain() word the message differently.
std::optional<NetworkFile::Flaw> NetworkFile::check(const QByteArray& text)
{
    // A file this program could not read back is never written.
    try {
        NetworkDocumentParser::check(text, NetworkDocumentParser::dialectOf(text));
    } catch (const NetworkDocumentParser::InvalidDocument& e) {
        return Flaw{e.line(), e.problem()};
    } catch (const PlexavianException& e) {
        return Flaw{0, e.getMessage()};
    }
    // The schema holds only the shapes; the reader also holds values to what
    // the console accepts. The network read here is never attached: its
    // timers wait in the build's own scheduler, and its random values come
    // from a source of its own, so a save changes nothing of the running one.
    try {
        DetachedBuild::Origin origin;
        origin.seed = 0;
        // The network is dropped at once: all that matters is whether building it throws.
        NetworkDirector::buildDetachedNetwork(text, origin);
    } catch (const PlexavianException& e) {
        return Flaw{0, e.getMessage(), true};
    }
    return std::nullopt;
}

QString NetworkFile::explain(const Network& network, const Draft& draft, const Flaw& flaw, const QString& file)
{
    // Such a flaw has no line, so there is no element to look for.
    if (flaw.unreadable)
        return QStringLiteral("Unable to save the network file ") + file
            + QStringLiteral(": this program could not open the file again: ") + flaw.problem;
    // The text was never written, so its line numbers would point nowhere.
    LineFinder finder;
    finder.line = flaw.line;
    finder.walk(*draft.document);
    // A leaf on one line fills both paths alike, while the line of a parent's end tag fills only
    // `ending`.
    const Path& path = finder.starting.empty() ? finder.ending : finder.starting;
    return QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ") + describe(network, path)
        + QStringLiteral(" holds what a network file cannot store (") + flaw.problem + QLatin1Char(')');
}

// Loads and attaches on the calling thread. A caller that uses loadDetached instead has to call
// attach() itself.
std::unique_ptr<Network> NetworkFile::load(const QString& file)
{
    auto network = loadDetached(file, DetachedBuild::Origin::forThisThread());
    network->attach();
    return network;
}

namespace {

// The bytes of a network file, at most the reader's limit. Only a regular
// file (or a link to one) is read: a pipe would never end and a device never
// run dry. The file is opened without waiting, so a pipe with no writer
// cannot hold the load either.
QByteArray readNetworkBytes(const QString& file)
{
    // This and tooLarge only make the exception; the throw stands at each place of use.
    const auto refuse = [&file](const QString& why) {
        return BuildNetworkException(QStringLiteral("Unable to open the network file ") + file + QStringLiteral(": ")
                                     + why);
    };
    const auto tooLarge = [&file] {
        return BuildNetworkException(QStringLiteral("Unable to read the network file ") + file
                                     + QStringLiteral(": the file is too large"));
    };
    // A network built into the program (a resource path) is no file of the system.
    if (file.startsWith(u':')) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw refuse(in.errorString());
        // Asks for one byte more than the limit, which tells a file of exactly the limit from a
        // longer one. Were the limit 100, up to 101 bytes would be read, and getting 101 means
        // refusal.
        const QByteArray bytes = in.read(NetworkDocumentParser::MAX_INPUT_BYTES + 1);
        if (bytes.size() > NetworkDocumentParser::MAX_INPUT_BYTES)
            throw tooLarge();
        return bytes;
    }
    // O_CLOEXEC keeps the descriptor from programs started meanwhile, and O_NOCTTY keeps a
    // terminal opened by this path from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor and not the path, so the answers hold for the very file that
    // is read, even if the path is replaced in the meantime.
    if (::fstat(fd, &st) != 0)
        throw refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // Opening a directory for reading succeeds, so it has to be caught here; it gets the system's
    // own wording.
    if (S_ISDIR(st.st_mode))
        throw refuse(QString::fromLocal8Bit(std::strerror(EISDIR)));
    if (!S_ISREG(st.st_mode))
        throw refuse(QStringLiteral("it is not a regular file"));
    // Comes before the reserve below, which is thereby kept within the limit.
    if (st.st_size > NetworkDocumentParser::MAX_INPUT_BYTES)
        throw tooLarge();
    // The size may change while it is read: the limit bounds the read itself.
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before it delivered anything; it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw BuildNetworkException(QStringLiteral("Unable to read the network file ") + file
                                        + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        if (got == 0)
            break;
        // Tested before appending, so `bytes` never grows past the limit, whatever size fstat
        // reported.
        if (bytes.size() + got > NetworkDocumentParser::MAX_INPUT_BYTES)
            throw tooLarge();
        bytes.append(chunk, got);
    }
    return bytes;
}

}  // namespace

std::unique_ptr<Network> NetworkFile::loadDetached(const QString& file, const DetachedBuild::Origin& origin)
{
    // Pieces a killed save of this network left beside it.
    AtomicFile::removeLeftovers(file);
    // Kept outside the try: its exceptions already name the file, and the handler below would put
    // the name in front a second time.
    const QByteArray bytes = readNetworkBytes(file);
    try {
        return NetworkDirector::buildDetachedNetwork(bytes, origin);
    } catch (const PlexavianException& e) {
        // The builder sees only bytes, so the file's name is added here.
        throw BuildNetworkException(QStringLiteral("Unable to read the network file ") + file + QStringLiteral(": ")
                                    + e.getMessage());
    }
}

}  // namespace kv
