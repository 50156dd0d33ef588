/*
 * Builds the console text of the IS-IS database and SPF log shows and of the CLNS interface,
 * neighbour and protocol shows. Small helpers walk from a port across its cable to the far router
 * and its IS-IS process, and they pass null along, so the calls can be chained without checks
 * between them. The CLNS shows ask clnsRefusal() first and go on only when it returns null. The
 * database's sequence numbers and checksums are derived from the system id's last two characters,
 * and its hold times are random draws. All text leaves through output(), which drops empty lines,
 * so the line breaks that open some headers show no blank line.
 */
#include "commands/show/ShowIsisCommands.h"

#include "commands/CommandHelper.h"
#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/NetworkResources.h"
#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/routing/IsisProtocol.h"
#include "util/Random.h"

#include <map>

namespace kv {

namespace {

std::unique_ptr<OutputData> output(const QString& text)
{
    return std::make_unique<OutputData>(showtext::dropEmptyLines(text));
}

// The router's IS-IS process as it stands; none where it has none.
IsisProtocol* isisOf(const Router* router)
{
    return router ? dynamic_cast<IsisProtocol*>(routingshow::isisProcess(*router)) : nullptr;
}

// Null for no port and for a port on a device that is not a router, which lets farEnd() feed it
// directly.
Router* routerOf(const NodeInterface* port)
{
    return port ? dynamic_cast<Router*>(port->getNode()) : nullptr;
}

// The port at the far end of the port's cable, or across a frame-relay switch
// the one at the PVC's far end; none without a cable.
NodeInterface* farEnd(const NodeInterface* port)
{
    if (!port || !port->getConnection())
        return nullptr;
    return SerialInterface::frameDestination(port);
}

// The system-id text of the router that owns the port; none for any other
// device or a router without a NET.
std::optional<QString> systemIdOf(const NodeInterface* port)
{
    const IsisProtocol* isis = isisOf(routerOf(port));
    return isis ? isis->getSystemIdString() : std::nullopt;
}

// A router without a running store counts as having CLNS off.
bool clnsEnabled(const Router& router)
{
    const Config* store = router.getRunningConfig();
    return store && store->getBoolean(Node::IS_CLNS_ENABLED);
}

// Callers label every port that fails this test as FastEthernet.
bool isSerial(const NodeInterface* port)
{
    return dynamic_cast<const SerialInterface*>(port) != nullptr;
}

// The area is what follows the last slash: "x/49" gives "49", and a key without a slash is taken
// whole.
QString areaPart(const QString& key)
{
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? key : key.mid(slash + 1);
}

// A one-character area is shown with a leading 0.
QString areaText(const QString& area)
{
    return area.size() == 1 ? QStringLiteral("0") + area : area;
}

// The distinct areas of the keys, ascending.
QStringList areasOf(const IsisLsaMap& db)
{
    QStringList out;
    for (auto it = db.cbegin(); it != db.cend(); ++it) {
        const QString area = areaPart(it.key());
        if (!out.contains(area))
            out << area;
    }
    // This is text order, so area "10" comes before area "2".
    out.sort();
    return out;
}

// The whole word has to match, in any case; a shortened form such as "level" does not count. Any
// level other than 1 is tested against the level-2 words.
bool isLevelWord(const QString& word, int level)
{
    const auto is = [&](const char* w) { return word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    return level == 1 ? is("l1") || is("level-1") : is("l2") || is("level-2");
}

// ---- the database's made-up columns ----

int convertInt(int x)
{
    // The input is a character code, not a digit's value. '0' is 48, which is even, and gives 3 *
    // 24 - 20 = 52, hex 34.
    if (x % 2 == 0)
        return 3 * (x / 2) - 20;
    // Odd codes divisible by 3: '3' is 51 and gives 62, hex 3E.
    if (x % 3 == 0)
        return x + 11;
    // The remaining odd codes, with the division rounding down: '1' is 49, 147 / 2 is 73, and the
    // result is 76, hex 4C. For the ten digits the three branches stay between 52 and 85, so each
    // gives exactly two hex digits.
    return (3 * x) / 2 + 3;
}

// An odd character code is moved up by 17, so '1' (49) becomes 'B' (66) and the number reads
// 0x0000000B. An even one gives 9 minus the digit, so '4' reads 0x00000005. The same system id
// thus shows the same number in every run.
QString sequenceNumber(QChar last)
{
    const int code = last.unicode();
    const QString tail = code % 2 != 0 ? QString(QChar(code + 17)) : QString::number(9 - last.digitValue());
    return QStringLiteral("0x0000000") + tail;
}

// Joins the two converted codes: an id ending in "01" gives 34 and 4C, shown as 0x344C.
QString checkSum(QChar beforeLast, QChar last)
{
    return QStringLiteral("0x") + QString::number(convertInt(beforeLast.unicode()), 16).toUpper()
        + QString::number(convertInt(last.unicode()), 16).toUpper();
}

// Three digits from a draw in [0, 2^31 - 1].
QString holdTime()
{
    // The mask clears the top bit, so the value has no sign and its text holds digits alone.
    const auto value = static_cast<qint64>(RandomSource::getInstance().nextBits() & 0x7FFFFFFFu);
    const QString text = QString::number(value);
    // Short draws are filled up to three digits: 7 becomes "751" and 42 becomes "423", while
    // 123456 is cut to "123". Every database line draws anew, so the column changes from one
    // display to the next.
    switch (text.size()) {
    case 1: return text + QStringLiteral("51");
    case 2: return text + QStringLiteral("3");
    default: return text.left(3);
    }
}

// Writes the detail lines of one system id, one block per area. Takes the ports from the entry and
// looks up each neighbour through the port's cable.
QString detailBlock(const QString& systemId, const IsisProtocol::SystemIdEntry& entry)
{
    // Regroups the entry's ports by the area in their keys; the map also puts the area blocks in
    // text order.
    std::map<QString, IsisProtocol::SystemIdEntry> byArea;
    for (auto it = entry.getMap().cbegin(); it != entry.getMap().cend(); ++it)
        byArea[areaPart(it.key())].addEntry(it.key(), it.value());

    QString text;
    for (const auto& [area, ports] : byArea) {
        text += QStringLiteral("  Area Address: ") + areaText(area) + QLatin1Char('\n');
        text += QStringLiteral("  NLPID:       0xCC\n");
        text += QStringLiteral("  IP Address:  ") + ports.getHighestAddress() + QLatin1Char('\n');
        for (NodeInterface* port : ports.getNodeInterfaces()) {
            if (!port)
                continue;
            // Both address and mask are needed to work out the network, so a port lacking either
            // gives no IP line.
            const auto& address = port->getIPConfig().getIPAddress();
            const auto& mask = port->getIPConfig().getSubnetMask();
            if (!address || !mask)
                continue;
            text += QStringLiteral("  Metric: 10 IP ") + Address::getNetwork(*address, mask).toString() + QLatin1Char(' ')
                + mask->toString() + QLatin1Char('\n');
        }
        // A second walk over the ports, so that all IP lines of the area come before its IS lines.
        // Null ports need no check here, as farEnd() accepts them; a neighbour without a system id
        // gives no line.
        for (NodeInterface* port : ports.getNodeInterfaces())
            if (const auto id = systemIdOf(farEnd(port)))
                text += QStringLiteral("  Metric: 10 IS ") + *id + QStringLiteral(".00\n");
        // The system itself closes every area block, at metric 0.
        text += QStringLiteral("  Metric: 0  ES ") + systemId + QLatin1Char('\n');
    }
    return text;
}

// Appends one level's database to the text of the run. An empty database adds nothing, not even
// its title.
void appendDatabase(QString& text, const IsisProtocol& isis, int level, bool detail)
{
    const auto db = isis.getLsaDbBySystemId(level);
    if (db.empty())
        return;
    text += level == 1 ? QStringLiteral("IS-IS Level-1 Link State Database\n")
                       : QStringLiteral("IS-IS Level-2 Link State Database\n");
    text += QStringLiteral("LSPID                 LSP Seq Num  LSP Checksum  LSP Holdtime      ATT/P/OL\n");
    // Stays empty when this router has no NET; then no line gets the star that marks its own
    // entry.
    const auto own = isis.getSystemIdString();
    for (const auto& [id, entry] : db) {
        // Every system-id text ends in two digits; anything shorter has no columns to make.
        if (id.size() < 2)
            continue;
        const QChar c0 = id.at(id.size() - 2);
        const QChar c1 = id.at(id.size() - 1);
        // The space in place of the star keeps the columns after it aligned.
        text += id + QStringLiteral(".00-00") + (own && *own == id ? QStringLiteral("*") : QStringLiteral(" "))
            + QLatin1Char(' ') + sequenceNumber(c1) + QStringLiteral("   ") + checkSum(c0, c1)
            + QStringLiteral("        ") + holdTime() + QStringLiteral("               0/0/0\n");
        if (detail)
            text += detailBlock(id, entry);
    }
}

// ---- clns interface ----

QString adminState(const NodeInterface& port)
{
    return port.isShutDown() ? QStringLiteral("administratively down") : QStringLiteral("up");
}

QString lineState(const NodeInterface& port)
{
    // Without a cable the line is down, whatever the port reports about its line protocol.
    if (!port.getConnection())
        return QStringLiteral("down");
    return port.isLineProtocolUp() ? QStringLiteral("up") : QStringLiteral("down");
}

// The greater in text order of the two routers' system ids; the one there is
// when the other has none.
QString highestCircuitId(const IsisProtocol& own, NodeInterface* far)
{
    // A missing own id becomes the empty string, which sorts before any other text, so the far
    // router's id wins.
    const QString mine = own.getSystemIdString().value_or(QString());
    const auto theirs = systemIdOf(far);
    return theirs && *theirs > mine ? *theirs : mine;
}

// 1 when the router is adjacent, at that level (an ADJ_ bit), with the router behind the port.
int adjacencyCount(const IsisProtocol& isis, NodeInterface& port, int level)
{
    // & binds tighter than ?:, so this tests the level's bit. A port counts for at most one
    // adjacency per level.
    return isis.adjacencyLevels(&port) & level ? 1 : 0;
}

// Ends without a line break; the caller puts one between two levels.
QString levelPair(int level, int priority, const QString& circuitId, int adjacencies)
{
    const QString l = QString::number(level);
    return QStringLiteral("    Level-") + l + QStringLiteral(" Metric: 10, Priority: ") + QString::number(priority)
        + QStringLiteral(", Circuit ID: ") + circuitId + QStringLiteral(".00\n    Number of active level-") + l
        + QStringLiteral(" adjacencies: ") + QString::number(adjacencies);
}

// The level lines of a cabled IS-IS port; none for a port without a cable.
QString levelInfo(const Router& router, NodeInterface& port)
{
    const IsisProtocol* isis = isisOf(&router);
    NodeInterface* far = farEnd(&port);
    if (!isis || !far)
        return QString();
    // The circuit id does not depend on the level, so a level-1-2 router shows the same one in
    // both blocks.
    const QString circuit = highestCircuitId(*isis, far);
    const int level1 = adjacencyCount(*isis, port, IsisProtocol::ADJ_L1);
    const int level2 = adjacencyCount(*isis, port, IsisProtocol::ADJ_L2);
    switch (isis->getLevel()) {
    case IsisProtocol::L1:
        return levelPair(1, port.getIsisPriorityLevel1(), circuit, level1);
    case IsisProtocol::L2:
        return levelPair(2, port.getIsisPriorityLevel2(), circuit, level2);
    case IsisProtocol::L1L2:
        return levelPair(1, port.getIsisPriorityLevel1(), circuit, level1) + QLatin1Char('\n')
            + levelPair(2, port.getIsisPriorityLevel2(), circuit, level2);
    // A process with any other level, such as an unassigned one, shows no level lines.
    default:
        return QString();
    }
}

// Every text is five characters wide, so the priority that follows starts in the same column.
QString levelType(const IsisProtocol& isis)
{
    switch (isis.getLevel()) {
    case IsisProtocol::L1: return QStringLiteral("L1   ");
    case IsisProtocol::L2: return QStringLiteral("L2   ");
    case IsisProtocol::L1L2: return QStringLiteral("L1L2 ");
    default: return QStringLiteral("     ");
    }
}

// The priority comes from the far port. A level-1-2 neighbour is shown with its level-1 priority,
// and one with no level set shows 0.
QString priorityColumn(const IsisProtocol& isis, const NodeInterface& far)
{
    const int level = isis.getLevel();
    const QString t = level == IsisProtocol::L1 || level == IsisProtocol::L1L2 ? QString::number(far.getIsisPriorityLevel1())
        : level == IsisProtocol::L2                                          ? QString::number(far.getIsisPriorityLevel2())
                                                                             : QStringLiteral("0");
    // Fills up to ten characters, so "64" gets eight spaces; a text of four or more characters is
    // left as it is.
    return t.size() >= 4 ? t : t + QString(10 - t.size(), QLatin1Char(' '));
}

const QString notEnabled = QStringLiteral("% CLNS is not enabled\n");

// What a "show clns" command prints in place of its report: nothing on a
// non-router, a notice while CLNS is off; none when the report applies.
std::unique_ptr<OutputData> clnsRefusal(const Router* router)
{
    if (!router)
        return output(QString());
    if (!clnsEnabled(*router))
        return output(notEnabled);
    // Null tells the caller to go on, and from there the router is known not to be null.
    return nullptr;
}

// Stricter than isisOf(): the process must also be running, not merely present.
const IsisProtocol* runningIsis(const Router* router)
{
    return router && router->isIsisRunning() ? isisOf(router) : nullptr;
}

}  // namespace

// ---- show isis database ----

std::unique_ptr<OutputData> ShowIsisDatabaseCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    const IsisProtocol* isis = runningIsis(dynamic_cast<Router*>(node));
    QString text;
    if (isis) {
        bool detail = false;
        QList<int> levels {1, 2};
        // The command itself is three words. As a lone fourth word, a level word picks that
        // database without detail; any other word asks for detail on both levels.
        if (args.size() == 4) {
            const QString& word = wordAt(args, 3);
            if (isLevelWord(word, 1))
                levels = {1};
            else if (isLevelWord(word, 2))
                levels = {2};
            else
                detail = true;
        } else if (args.size() >= 5) {
            // With five words or more the fourth is taken as the detail word unread, and the fifth
            // may pick the level: "show isis database detail l2" gives level 2 with detail. An
            // unknown fifth word keeps both levels.
            detail = true;
            const QString& word = wordAt(args, 4);
            if (isLevelWord(word, 1))
                levels = {1};
            else if (isLevelWord(word, 2))
                levels = {2};
        }
        // A router holds the databases of the levels it runs only.
        const int own = isis->getLevel();
        // The loop's 1 and 2 are compared directly with the process level, so this relies on L1
        // and L2 having those values. A level the router does not run is passed over silently; an
        // unassigned process may show both.
        for (int level : levels)
            if (own == level || own == IsisProtocol::L1L2 || own == IsisProtocol::UNASSIGNED)
                appendDatabase(text, *isis, level, detail);
    }
    return output(text);
}

// ---- show isis spf-log ----

std::unique_ptr<OutputData> ShowIsisSpfLogCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // Uses isisOf() and not runningIsis(), so the log can be shown without the process being
    // marked as running.
    IsisProtocol* isis = isisOf(dynamic_cast<Router*>(node));
    QString text;
    if (isis) {
        const QString header = QStringLiteral("  When   Duration  Nodes  Count     Last trigger LSP   Triggers\n");
        IsisSpfLog& log = isis->getSpfLog();
        // The title and column header are printed even if the log has no entries; a process with
        // no level set prints nothing.
        switch (isis->getLevel()) {
        case IsisProtocol::L1:
            text = QStringLiteral("\n   Level 1 SPF log\n") + header + log.dump(1);
            break;
        case IsisProtocol::L2:
            text = QStringLiteral("\n   Level 2 SPF log\n") + header + log.dump(2);
            break;
        case IsisProtocol::L1L2:
            text = QStringLiteral("\n   Level 1 SPF log\n") + header + log.dump(1) + QStringLiteral("\n")
                + QStringLiteral("   Level 2 SPF log\n") + header + log.dump(2);
            break;
        default:
            break;
        }
    }
    return output(text);
}

// ---- show clns interface ----

std::unique_ptr<OutputData> ShowClnsInterfaceCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    if (auto refusal = clnsRefusal(router))
        return refusal;
    QString text;
    bool anyIsis = false;
    // This is the display order; ports the router lacks are passed over.
    for (const char* name : {"F0/0", "S0/0", "F0/1", "S0/1"}) {
        NodeInterface* port = router->getInterface(QLatin1String(name));
        if (!port)
            continue;
        const QString n = QString::number(port->getNameInteger());
        // A port without IS-IS gets a short block here and does not reach the template.
        if (!port->isIsisEnabled()) {
            text += (isSerial(port) ? QStringLiteral("Serial0/") : QStringLiteral("FastEthernet0/")) + n
                + QStringLiteral(" is ") + adminState(*port) + QStringLiteral(", line protocol is ") + lineState(*port)
                + QStringLiteral("\n  CLNS protocol processing disabled\n");
            continue;
        }
        anyIsis = true;
        const QString templateName =
            isSerial(port) ? QStringLiteral("showClnsInterfaceSerial.txt") : QStringLiteral("showClnsInterfaceFastEthernet.txt");
        // The values carry no names, so their order is what ties them to the template's places.
        // For n = 1 the two hex texts are 0x1 and 0x101. The level lines are empty for a port
        // without a cable.
        text += showtext::fill(getContentsOfFile(templateName),
                               {n, adminState(*port), lineState(*port), QStringLiteral("0x") + n,
                                QStringLiteral("0x10") + n, levelInfo(*router, *port)});
    }
    // The hint needs at least one port shown and none with IS-IS; a router with none of the four
    // ports has empty text and gets no hint.
    if (!anyIsis && !text.isEmpty())
        addSleuthixMessage(router, NetworkResources::getInstance().getFormattedString(
                                       QStringLiteral("isisInterfacesNotEnabled"), QVariantList {router->getName()}));
    return output(text);
}

// ---- show clns is-neighbors ----

std::unique_ptr<OutputData> ShowClnsIsNeighborsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    if (auto refusal = clnsRefusal(router))
        return refusal;
    const IsisProtocol* isis = runningIsis(router);
    if (!isis)
        return output(QString());
    QString text = QStringLiteral("\nSystem Id      Interface   State  Type Priority  Circuit Id         Format\n");
    const IsisLsaMap& db = isis->getLsaDb();
    for (auto it = db.cbegin(); it != db.cend(); ++it) {
        NodeInterface* port = it.value();
        // The database can also hold ports of other routers; a neighbour is found from this
        // router's own ports.
        if (!port || port->getNode() != router)
            continue;
        NodeInterface* far = farEnd(port);
        const IsisProtocol* neighbour = isisOf(routerOf(far));
        const auto id = neighbour ? neighbour->getSystemIdString() : std::nullopt;
        // The far device is listed only if it is a router with an IS-IS process and a system id.
        if (!id)
            continue;
        // The state is fixed text. The type and priority describe the neighbour, not the router
        // that runs the show.
        text += *id + QLatin1Char(' ') + (isSerial(port) ? QStringLiteral("Se0/") : QStringLiteral("Fa0/"))
            + QString::number(port->getNameInteger()) + QStringLiteral("       Up     ") + levelType(*neighbour)
            + priorityColumn(*neighbour, *far) + QStringLiteral("00             Phase V\n");
    }
    text += QLatin1Char('\n');
    return output(text);
}

// ---- show clns protocol ----

std::unique_ptr<OutputData> ShowClnsProtocolCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    if (auto refusal = clnsRefusal(router))
        return refusal;
    const IsisProtocol* isis = runningIsis(router);
    if (!isis)
        return output(QString());

    const auto id = isis->getSystemIdString();
    const QString systemId = id ? *id + QStringLiteral(".00") : QStringLiteral("0000.0000.0000..00");
    const int level = isis->getLevel();
    // Every level other than L1 and L2, the unassigned one included, reads level-1-2.
    const QString isType = level == IsisProtocol::L1 ? QStringLiteral("level-1")
        : level == IsisProtocol::L2                  ? QStringLiteral("level-2")
                                                     : QStringLiteral("level-1-2");
    // A level-1-2 router routes for the areas of its level-1 database; a
    // level-1 router for its own areas alone.
    const int acting = isis->actingLevel();
    QStringList own;
    // Written as decimal text so that it can be compared with the area texts taken from the
    // database keys.
    for (const IsisProtocol::AreaService& net : isis->getNets())
        own << QString::number(IsisProtocol::valueOf(net[0]));
    QString areas;
    // The level-1-2 case is mapped to L1 because its areas come from that database alone; the
    // other levels read their own.
    for (const QString& area : areasOf(isis->getLsaDb(acting == IsisProtocol::L1L2 ? IsisProtocol::L1 : acting))) {
        if (acting == IsisProtocol::L1 && !own.contains(area))
            continue;
        // Area "1" shows as "01" and area "49" as " 49", which keeps them right-aligned. The line
        // break goes in front, so an empty list adds nothing to the template.
        areas += QStringLiteral("\n        ") + (area.size() == 1 ? QStringLiteral("0") : QStringLiteral(" ")) + area;
    }

    QString ports;
    // The order of the lines in this report, which differs from the one "show clns interface"
    // uses.
    const std::pair<const char*, const char*> order[] = {{"F0/1", "FastEthernet0/1"},
                                                         {"F0/0", "FastEthernet0/0"},
                                                         {"S0/1", "Serial0/1"},
                                                         {"S0/0", "Serial0/0"}};
    for (const auto& [shortName, longName] : order) {
        const NodeInterface* port = router->getInterface(QLatin1String(shortName));
        if (port && port->isIsisEnabled())
            ports += QStringLiteral("\n        ") + QLatin1String(longName) + QStringLiteral(" - IP");
    }
    // The heading needs at least one IS-IS port; otherwise the notice takes its place.
    ports = ports.isEmpty() ? QStringLiteral("No interfaces in domain/area.")
                            : QStringLiteral("Interfaces supported by IS-IS:") + ports;

    // As with the interface templates, the position of a value decides where it goes. The area
    // list is passed twice on purpose, since it fills two places, and dropping one would shift the
    // ports and the fixed texts after it.
    return output(showtext::fill(getContentsOfFile(QStringLiteral("showClnsProtocol.txt")),
                                 {QStringLiteral("<Null Tag>"), systemId, isType, areas, areas, ports,
                                  QStringLiteral("\n    static"), QStringLiteral("110")}));
}

}  // namespace kv
