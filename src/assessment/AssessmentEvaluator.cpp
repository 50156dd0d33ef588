/*
 * Compares test networks with a master network and turns each compared setting into a scored
 * report row. runAssessment collects the networks from the session, assessAll walks through them
 * and gathers failures, and assess scores one: it clears the counters, checks the network-level
 * items, then pairs each master device with its counterpart and runs the check for that kind of
 * device. The shared setting checks often pass a small reading function to standard(), which
 * applies it to both sides and hands the outcome to point(). Counters, rows and the current
 * template are members of the evaluator, so one run must finish before the next begins on the same
 * object.
 */
#include "assessment/AssessmentEvaluator.h"

#include "assessment/AssessmentValueException.h"

#include "assessment/Examora.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/packet/AccessList.h"
#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/router/Router2600.h"
#include "network/routing/IPRoute.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Logging.h"

#include <exception>

namespace kv {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentEvaluator");
    return log;
}

const QString NOT_IN_NETWORK = QStringLiteral("Not In Network");

// An absent string becomes a value of none, which standard() takes as a missing setting.
Value text(const std::optional<QString>& t)
{
    return t ? Value(*t) : Value();
}

std::optional<Password> passwordOf(const Config& store, const QString& key)
{
    return store.getPassword(key);
}

// Tells a flag stored as false from one that is not stored, which getBoolean in checkFlag does not
// do. An entry of another type than bool also gives none.
std::optional<bool> storedFlag(const Config& store, const QString& key)
{
    const ConfigValue v = store.get(key);
    if (const bool* b = std::get_if<bool>(&v))
        return *b;
    return std::nullopt;
}

// Gives the word "null" for a missing address, not "Not Set"; standard() replaces it on the
// master's side only.
QString addressText(const std::optional<Address>& address)
{
    return address ? address->toString() : QStringLiteral("null");
}

}  // namespace

AssessmentEvaluator::AssessmentEvaluator() = default;

// ---- the frame of a run ----

void AssessmentEvaluator::reset()
{
    // assessAll uses the same evaluator for each test network, so counts and rows left from the
    // previous one would be added to the next report without this.
    userMatches_ = 0;
    masterMatches_ = 0;
    configsReport_ = AssessmentReportItems();
    configsReport_.reserve(10);
}

std::shared_ptr<AssessmentReport> AssessmentEvaluator::assess(
    Network& master, Network& test, const AssessmentCriteria& criteria)
{
    reset();
    assessedOne_ = true;
    // Only borrowed, and set before checkNetwork, which reads the template from here and not from
    // a parameter.
    criteria_ = &criteria;
    checkNetwork(master, test);
    for (Node* device : master.getNodes()) {
        if (!device)
            continue;
        // The counterpart is found by type and id, so a renamed device still pairs up. If there is
        // none, the casts below turn the null into a null of the wanted class, and the checks then
        // report "Not In Network" for their rows.
        Node* pair = test.getNode(device->getType(), device->getId());
        // The first fitting class wins: a 3550 is also a 2950.
        if (auto* host = dynamic_cast<Host*>(device))
            checkHostConfigs(*host, dynamic_cast<Host*>(pair), criteria);
        else if (auto* s1900 = dynamic_cast<Switch1900*>(device))
            checkSwitch1900Configs(*s1900, dynamic_cast<Switch1900*>(pair), criteria);
        else if (auto* s3550 = dynamic_cast<Switch3550*>(device))
            checkSwitch2950Configs(*s3550, dynamic_cast<Switch3550*>(pair), criteria, true);
        else if (auto* s2950 = dynamic_cast<Switch2950*>(device))
            checkSwitch2950Configs(*s2950, dynamic_cast<Switch2950*>(pair), criteria, false);
        else if (auto* router = dynamic_cast<Router2600*>(device))
            checkRouter2600Configs(*router, dynamic_cast<Router2600*>(pair), criteria);
    }
    // The possible matches go in before the earned ones; both are ints, so swapping them would
    // still compile.
    return std::make_shared<AssessmentReport>(master.getDisplayName(), test.getDisplayName(), criteria.getName(),
        masterMatches_, userMatches_, configsReport_);
}

// A failure ends only the assessment of its own network: the text is collected and the loop goes
// on with the next one. Null entries are passed over without a failure text.
QStringList AssessmentEvaluator::assessAll(
    Network& master, const QList<Network*>& tests, const AssessmentCriteria& criteria, const ReportSink& sink)
{
    QStringList failures;
    for (Network* test : tests) {
        if (!test)
            continue;
        try {
            // The sink is called inside the try block, so a std::exception it throws is recorded
            // as a failure of this network too.
            std::shared_ptr<AssessmentReport> report = assess(master, *test, criteria);
            if (sink)
                sink(report);
        } catch (const AssessmentValueException& e) {
            // This exception carries a message meant for display, so it goes into the returned
            // text as it is; the handler below replaces the message with a general one.
            LOG4CXX_ERROR(logger(),
                "The test network " << logging::text(test->getDisplayName()) << " could not be assessed: " << e.what());
            failures << test->getDisplayName() + QStringLiteral(": ") + e.getMessage();
        } catch (const std::exception& e) {
            // A library's own text means nothing to an instructor; the log keeps it.
            const QString failure = test->getDisplayName() + QStringLiteral(": an unexpected failure, see the log");
            LOG4CXX_ERROR(logger(),
                "The test network " << logging::text(test->getDisplayName()) << " could not be assessed: " << e.what());
            failures << failure;
        }
    }
    return failures;
}

// No list and an empty list differ: without a list the session's test networks are all taken, with
// an empty one none is. A name given twice is looked up and assessed twice.
QStringList AssessmentEvaluator::runAssessment(Examora& session, const std::optional<QStringList>& names,
                                               const AssessmentCriteria& criteria)
{
    // Holding the shared pointer keeps the master alive until the run ends, since assessAll
    // receives only a plain reference.
    const std::shared_ptr<Network> master = session.getNetwork();
    if (!master) {
        LOG4CXX_WARN(logger(), "No master network to assess against");
        return {};
    }
    // The session's own references keep each test network alive through its assessment.
    QList<std::shared_ptr<Network>> held;
    if (names) {
        for (const QString& name : *names) {
            LOG4CXX_INFO(logger(), "tn=" << logging::text(name));
            if (std::shared_ptr<Network> test = session.getTestNetwork(name))
                held << test;
            else
                LOG4CXX_WARN(logger(), "No test network named " << logging::text(name) << "; skipped");
        }
    } else {
        for (const std::shared_ptr<Network>& test : session.getTestNetworks())
            held << test;
    }
    // These raw pointers are valid only while `held` exists, so it must stay in scope until
    // assessAll returns.
    QList<Network*> tests;
    for (const std::shared_ptr<Network>& test : held)
        tests << test.get();
    // The lambda refers to the session by reference; that works because assessAll calls the sink
    // only before it returns.
    return assessAll(*master, tests, criteria,
                     [&session](const std::shared_ptr<AssessmentReport>& report) { session.addReport(report); });
}

QStringList AssessmentEvaluator::runAssessment(Examora& session)
{
    const std::shared_ptr<Network> master = session.getNetwork();
    if (!master)
        return {};
    // The template lives on this stack frame, which outlasts the call below that reads it.
    const AssessmentCriteria criteria(master.get());
    return runAssessment(session, std::nullopt, criteria);
}

std::optional<AssessmentReportItems> AssessmentEvaluator::getConfigsReport() const
{
    // The flag is raised when assess starts, before it has produced rows, so the list must be
    // tested for being empty as well.
    if (!assessedOne_ || configsReport_.isEmpty())
        return std::nullopt;
    return configsReport_;
}

// A linear search over the values, as the map is ordered for lookup by key only.
std::optional<QString> AssessmentEvaluator::getKeyFromValue(const PossibleValues& map, const AssessmentValue& value)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == value)
            return it.key();
    }
    return std::nullopt;
}

// ---- report rows ----

void AssessmentEvaluator::addPassedReportItem(
    const QString& label, const AssessmentValue& test, const AssessmentValue& master)
{
    configsReport_.append(AssessmentReportItem(label, test, master, true));
}

void AssessmentEvaluator::addErrorReportItem(
    const QString& label, const AssessmentValue& test, const AssessmentValue& master)
{
    configsReport_.append(AssessmentReportItem(label, test, master, false));
}

// Keeps score and rows in step: one call adds one possible match and one row, and a pass adds one
// earned match. Three calls of which two pass give 2 of 3.
void AssessmentEvaluator::point(
    const QString& label, const AssessmentValue& test, const AssessmentValue& master, bool pass)
{
    ++masterMatches_;
    if (pass) {
        ++userMatches_;
        addPassedReportItem(label, test, master);
    } else {
        addErrorReportItem(label, test, master);
    }
}

// A device missing from the test network still raises the possible score, so each item read from
// it costs a point.
void AssessmentEvaluator::notInNetwork(const QString& label, const AssessmentValue& master)
{
    point(label, NOT_IN_NETWORK, master, false);
}

AssessmentEvaluator::ItemPtr AssessmentEvaluator::at(const AssessmentItems* items, int idx)
{
    // The sign is tested before the cast to size_t, where -1 would turn into a huge index.
    if (!items || idx < 0 || idx >= static_cast<int>(items->size()))
        return nullptr;
    return (*items)[static_cast<size_t>(idx)];
}

// Hands the pointer back unchanged, null included, so the caller still has to test it after the
// warning.
const AssessmentItems* AssessmentEvaluator::group(const AssessmentItems* items, const QString& what) const
{
    if (!items)
        LOG4CXX_WARN(logger(), "The template has no group for " << logging::text(what) << "; skipped");
    return items;
}

// A null part is left out, while an empty but non-null one would still add its four spaces;
// callers therefore pass QString() for no part. "LOOP3" is written as "Loopback 3".
QString AssessmentEvaluator::buildLabel(const Node* device, const QString& part, const QString& text)
{
    QString label;
    if (device)
        label = device->getName() + QLatin1Char(' ');
    if (!part.isNull()) {
        if (part.startsWith(QLatin1String("LOOP")))
            label += QStringLiteral("Loopback ") + QString::number(part.mid(4).toLongLong());
        else
            label += part + QStringLiteral("    ");
    }
    return label + text;
}

// Reads both sides with the same function, so their texts and values are built alike. The texts
// are for display only; the compared values alone decide the result. `read` is called before this
// method returns and is not kept, so callers may capture their arguments by reference.
void AssessmentEvaluator::standard(
    const ItemPtr& item, Node& master, Node* test, const QString& label, const std::function<Side(Node&)>& read)
{
    if (!assessed(item))
        return;
    const Side expected = read(master);
    // The master's missing setting is recognised by its value, not its text. A missing gateway,
    // whose text is "null", is therefore expected as "Not Set", while the test side keeps the text
    // it was read with.
    const Value expectedText = expected.value.isNone() ? Value(QString(NOT_SET)) : expected.text;
    if (!test) {
        notInNetwork(label, expectedText);
        return;
    }
    const Side answer = read(*test);
    point(label, answer.text, expectedText, answer.value == expected.value);
}

void AssessmentEvaluator::standard(
    const ItemPtr& item, Node& master, Node* test, const std::function<Side(Node&)>& read)
{
    // The item is tested here because its label is needed before the other overload can check it.
    if (item)
        standard(item, master, test, buildLabel(&master, QString(), item->getDisplayLabel()), read);
}

// ---- network-level items ----

void AssessmentEvaluator::checkNetwork(Network& master, Network& test)
{
    // The template pointer must have been set by assess before this line.
    const AssessmentItems* items = group(criteria_->getNetwork(), QString(C::NETWORK));
    if (!items)
        return;
    // The id counters are compared, not the devices present.
    const std::pair<int, int (Network::*)() const> counters[] = {
        {C::NETWORK_HOST_CTR, &Network::getHostCounter},
        {C::NETWORK_ROUTER2600_CTR, &Network::getRouter2600Counter},
        {C::NETWORK_SWITCH1900_CTR, &Network::getSwitch1900Counter},
        {C::NETWORK_SWITCH2950_CTR, &Network::getSwitch2950Counter},
        {C::NETWORK_SWITCH3550_CTR, &Network::getSwitch3550Counter},
    };
    // Each pair joins an item's position in the group with the getter to call on both networks, so
    // a new counter needs only one more entry in the table. An item that is absent or not
    // assessable adds no row and no possible match.
    for (const auto& counter : counters) {
        const ItemPtr item = at(items, counter.first);
        if (!assessed(item))
            continue;
        const int expected = (master.*counter.second)();
        const int answer = (test.*counter.second)();
        // There is no device name in these labels, as the item concerns the whole network.
        point(buildLabel(nullptr, QString(), item->getDisplayLabel()), QString::number(answer),
            QString::number(expected), answer == expected);
    }
    const ItemPtr connections = at(items, C::NETWORK_CONNECTIONS);
    if (assessed(connections))
        checkConnections(master, test, connections);
}

namespace {

// Cable identifiers of a network, each once, in plain text order.
std::set<QString> cables(const Network& network)
{
    // A cable between two devices is met once from each end; the set keeps one entry per
    // identifier, so the counts in the summary row are cables and not cable ends.
    std::set<QString> ids;
    for (Node* device : network.getNodes()) {
        // A Confluo's own ports are not walked; a cable to it is still found through the device at
        // its other end.
        if (!device || dynamic_cast<Confluo*>(device))
            continue;
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            if (port && port->getConnection())
                ids.insert(port->getConnection()->getIdentifier());
        }
    }
    return ids;
}

}  // namespace

// Gives one row per master cable plus a summary row. With three master cables of which the test
// has two, four matches are possible and two are earned, and the summary fails with "2" against
// "3".
void AssessmentEvaluator::checkConnections(Network& master, Network& test, const ItemPtr& item)
{
    // The summary row's possible match is counted first, the row itself comes last.
    ++masterMatches_;
    const QString label = item->getDisplayLabel();
    const std::set<QString> expected = cables(master);
    const std::set<QString> answer = cables(test);
    // Stays true when the master has no cables, so the summary row then passes.
    bool all = true;
    for (const QString& id : expected) {
        const bool found = answer.count(id) > 0;
        all = all && found;
        point(label, found ? id : QStringLiteral("no matching connection"), id, found);
    }
    const QString testCount = QString::number(answer.size());
    const QString masterCount = QString::number(expected.size());
    // The summary depends on the master's cables being found, not on equal counts: extra cables in
    // the test network show in its count but do not fail the row. The rows are added directly
    // because point() would count the possible match a second time.
    if (all) {
        ++userMatches_;
        addPassedReportItem(label, testCount, masterCount);
    } else {
        addErrorReportItem(label, testCount, masterCount);
    }
}

// ---- value texts ----

QString AssessmentEvaluator::getYesNo(const std::optional<bool>& flag)
{
    if (!flag)
        return NOT_SET;
    return *flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString AssessmentEvaluator::getVTPModeMsg(bool client)
{
    return client ? QStringLiteral("Client") : QStringLiteral("Server");
}

QString AssessmentEvaluator::getRipRunningMsg(bool running, bool version2)
{
    // Version 2 is tested first and wins whatever `running` says.
    if (version2)
        return QStringLiteral("Version 2");
    return running ? QStringLiteral("Version 1") : QString(NOT_SET);
}

// Joins both settings in one text, such as "Yes / 3".
QString AssessmentEvaluator::getPortSecureMsg(const NodeInterface& port)
{
    return getYesNo(port.isSecurityEnabled()) + QStringLiteral(" / ")
        + QString::number(port.getMaximumSecureAddresses());
}

QString AssessmentEvaluator::getPasswordMsg(const std::optional<Password>& password)
{
    return password ? password->getValueIgnoreEncryption() : QString(NOT_SET);
}

QString AssessmentEvaluator::getOspfNetworkMsg(const OspfNetwork& network)
{
    return network.getNetworkNumber().toString() + QStringLiteral(" / ") + network.getWildcardMask().toString()
        + QStringLiteral(" / ") + QString::number(network.getAreaNumber());
}

QString AssessmentEvaluator::getNATInsideSourceStaticMsg(const QString& translation)
{
    // The translation is split at "&": "A&B" gives A as the local and B as the global address.
    // Further pieces are ignored, and the size test keeps pieces[1] within the list.
    const QStringList pieces = translation.split(QLatin1Char('&'));
    if (pieces.size() < 2)
        return NOT_SET;
    return QStringLiteral("Local Address: ") + pieces[0] + QStringLiteral("   Global Address: ") + pieces[1];
}

QString AssessmentEvaluator::getNATInsideSourceDynamicMsg(const QString& translation)
{
    const QStringList pieces = translation.split(QLatin1Char('&'));
    if (pieces.size() < 2)
        return NOT_SET;
    // The number of pieces decides the form. "1&P" names a pool and gives "Access List: 1 NAT
    // Pool: P"; a third piece, whatever it holds, makes the second one an interface.
    if (pieces.size() == 2)
        return QStringLiteral("Access List: ") + pieces[0] + QStringLiteral(" NAT Pool: ") + pieces[1];
    static const QHash<QString, QString> shortNames {{QStringLiteral("SERIAL0/0"), QStringLiteral("S0/0")},
        {QStringLiteral("SERIAL0/1"), QStringLiteral("S0/1")},
        {QStringLiteral("FASTETHERNET0/0"), QStringLiteral("F0/0")},
        {QStringLiteral("FASTETHERNET0/1"), QStringLiteral("F0/1")}};
    // The lookup ignores case, so "Serial0/0" becomes "S0/0"; a name not in the table is shown as
    // it was stored.
    const QString port = shortNames.value(pieces[1].toUpper(), pieces[1]);
    return QStringLiteral("Access List: ") + pieces[0] + QStringLiteral(" Interface: ") + port;
}

QString AssessmentEvaluator::getIPAddressSubMaskMsg(
    const std::optional<Address>& address, const std::optional<Address>& mask)
{
    // Half a setting also shows as "Not Set", although checkIpAddressSubnetMask still compares the
    // half that is there.
    if (!address || !mask)
        return NOT_SET;
    return address->toString() + QStringLiteral("  /  ") + mask->toString();
}

QString AssessmentEvaluator::getFrameRelayRouteInterfaceMsg(int inDlci, int outDlci, const QString& outPort)
{
    return QStringLiteral("In:  ") + QString::number(inDlci) + QStringLiteral("  Out:  ") + QString::number(outDlci)
        + QStringLiteral("  Interface:  ") + (outPort.isNull() ? QStringLiteral("null") : outPort);
}

QString AssessmentEvaluator::getEncapsulationVlanMsg(const std::optional<QString>& encapsulation, int vlan)
{
    // The VLAN number has to be positive; 0 or less counts as no setting even when an
    // encapsulation is given.
    if (!encapsulation || encapsulation->isNull() || vlan <= 0)
        return NOT_SET;
    return *encapsulation + QStringLiteral("  Vlan ") + QString::number(vlan);
}

QString AssessmentEvaluator::getRouteTarget(const IPRoute& route)
{
    // A next hop takes precedence over interfaces. The empty test must stay ahead of the cbegin()
    // below, which may not be dereferenced on an empty table.
    if (route.getNextHop() || !route.getInterfaces() || route.getInterfaces()->isEmpty())
        return addressText(route.getNextHop());
    // Sent out of a loopback: the port, as the running configuration lists it.
    const NodeInterface* exit = route.getInterfaces()->cbegin().value();
    if (!dynamic_cast<const LoopbackInterface*>(exit))
        return addressText(route.getNextHop());
    return Router2600::getInterfaceDisplayName(exit->getName()).value_or(exit->getName());
}

QString AssessmentEvaluator::getDefaultRouteMsg(const IPRoute* route)
{
    if (!route)
        return NOT_SET;
    return route->getKey() + QStringLiteral(" / ") + getRouteTarget(*route);
}

// A missing flag and a false one look the same here, for example "Not Set /  Time: 60"; checkCdp
// keeps them apart in the value it compares.
QString AssessmentEvaluator::getCdpMsg(const std::optional<bool>& set, int seconds)
{
    return (set.value_or(false) ? QString(IS_SET) : QString(NOT_SET)) + QStringLiteral(" /  Time: ")
        + QString::number(seconds);
}

QString AssessmentEvaluator::getAccessListEntry(const AccessListEntry& entry, bool standard)
{
    return entry.configText(standard);
}

NodeInterface* AssessmentEvaluator::getPort(const Node* device, const QString& portName)
{
    if (!device)
        return nullptr;
    // Loopbacks are matched by number among the running ports; other names go to the device's own
    // lookup.
    if (portName.startsWith(QLatin1String("LOOP"))) {
        bool ok = false;
        const qint64 number = portName.mid(4).toLongLong(&ok);
        NodePorts* ports = device->getRunningPorts();
        // A failed conversion leaves the number at 0, so without the test of `ok` a name such as
        // "LOOPX" would find loopback 0.
        if (!ok || !ports)
            return nullptr;
        for (LoopbackInterface* loopback : ports->getLoopbackInterfaces()) {
            if (loopback->getId() == number)
                return loopback;
        }
        return nullptr;
    }
    return device->getInterface(portName);
}

// ---- shared setting checks ----

void AssessmentEvaluator::checkHostName(const ItemPtr& item, Node& master, Node* test)
{
    checkText(item, master, test, QString(Node::HOSTNAME));
}

// The same value serves as text and as compared value, so a key absent on both sides passes and a
// difference in letter case fails.
void AssessmentEvaluator::checkText(const ItemPtr& item, Node& master, Node* test, const QString& key)
{
    standard(item, master, test, [&key](Node& device) {
        const Value t = text(device.getRunningConfig()->getString(key));
        return Side {t, t};
    });
}

void AssessmentEvaluator::checkBanner(const ItemPtr& item, Node& master, Node* test, const QString& key)
{
    // The several-line form stores the line break after its delimiter, the
    // one-line form none: the line breaks around the text are not the banner's.
    standard(item, master, test, [&key](Node& device) {
        // The trimming works on a local copy, so the stored banner stays as it is. Line breaks
        // inside the text are kept and compared.
        std::optional<QString> banner = device.getRunningConfig()->getString(key);
        if (banner) {
            qsizetype from = 0;
            qsizetype to = banner->size();
            const auto lineBreak = [&](qsizetype i) { return banner->at(i) == u'\n' || banner->at(i) == u'\r'; };
            while (from < to && lineBreak(from))
                ++from;
            // Stopping at `from` keeps the range valid for a banner made only of line breaks,
            // which ends up as an empty text.
            while (to > from && lineBreak(to - 1))
                --to;
            banner = banner->mid(from, to - from);
        }
        const Value t = text(banner);
        return Side {t, t};
    });
}

// Compares the texts that ignore encryption, not the Password objects, unlike checkLevelPwd.
void AssessmentEvaluator::checkPassword(const ItemPtr& item, Node& master, Node* test, const QString& key)
{
    standard(item, master, test, [&key](Node& device) {
        const std::optional<Password> p = passwordOf(*device.getRunningConfig(), key);
        return Side {getPasswordMsg(p), p ? Value(p->getValueIgnoreEncryption()) : Value()};
    });
}

void AssessmentEvaluator::checkFlag(const ItemPtr& item, Node& master, Node* test, const QString& key)
{
    // A flag the store lacks reads as off, never as missing.
    standard(item, master, test, [&key](Node& device) {
        // The value is a real bool even without a stored flag, so the master's side shows "No"
        // rather than "Not Set" and a test device lacking the flag matches a stored false.
        const bool on = device.getRunningConfig()->getBoolean(key);
        return Side {getYesNo(on), on};
    });
}

// Flag and seconds are compared together as one list, so the right time with the wrong flag earns
// nothing. The list exists even when the flag is missing, which makes the master's text come from
// getCdpMsg.
void AssessmentEvaluator::checkCdp(
    const ItemPtr& item, Node& master, Node* test, const QString& setKey, const QString& secondsKey)
{
    standard(item, master, test, [&](Node& device) {
        const Config& store = *device.getRunningConfig();
        const std::optional<bool> set = storedFlag(store, setKey);
        const int seconds = store.getInt(secondsKey);
        return Side {getCdpMsg(set, seconds), Value::List {set ? Value(*set) : Value(), static_cast<qint64>(seconds)}};
    });
}

void AssessmentEvaluator::checkCdpTimes(
    const AssessmentItems* items, int holdIdx, int timerIdx, Node& master, Node* test)
{
    checkCdp(at(items, holdIdx), master, test, QString(Node::CDP_HOLDTIME_SET), QString(Node::CDP_HOLDTIME));
    checkCdp(at(items, timerIdx), master, test, QString(Node::CDP_TIMER_SET), QString(Node::CDP_TIMER));
}

// Adds one row for each level at which the master has a password, so one template item can be
// worth up to 16 points, or none. A password found only on the test device gives no row.
void AssessmentEvaluator::checkLevelPwd(const ItemPtr& item, Node& master, Node* test)
{
    if (!assessed(item))
        return;
    for (int level = 0; level <= 15; ++level) {
        // Level 0 uses the plain key; the others add their number, so level 5 is looked up under
        // the plain key followed by "_5".
        const QString key = level == 0 ? QString(Node::ENABLE_PASSWORD)
                                       : QString(Node::ENABLE_PASSWORD) + QLatin1Char('_') + QString::number(level);
        const std::optional<Password> expected = passwordOf(*master.getRunningConfig(), key);
        if (!expected)
            continue;
        // The label prefers the level stored in the password and falls back on the loop's number.
        const QString label = buildLabel(&master, QString(),
            item->getDisplayLabel() + QStringLiteral("  Level ")
                + expected->getLevel().value_or(QString::number(level)));
        if (!test) {
            notInNetwork(label, expected->getValueIgnoreEncryption());
            continue;
        }
        const std::optional<Password> answer = passwordOf(*test->getRunningConfig(), key);
        // Password's own comparison decides, while the row shows the texts without encryption. The
        // test of `answer` must come first, since an empty optional may not be dereferenced.
        point(label, getPasswordMsg(answer), expected->getValueIgnoreEncryption(), answer && *answer == *expected);
    }
}

// Each address is a point of its own: a master host name with two addresses gives two rows.
// Addresses that only the test device has are not scored, and the order of a host's addresses does
// not matter.
void AssessmentEvaluator::checkIpHosts(const ItemPtr& item, Node& master, Node* test)
{
    if (!assessed(item))
        return;
    const Config::HostsTable& table = master.getRunningConfig()->getHostsTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString label = buildLabel(&master, QString(), item->getDisplayLabel() + QLatin1Char(' ') + it.key());
        for (const Address& address : it.value()) {
            const QString expected = address.toString();
            if (!test) {
                notInNetwork(label, expected);
                continue;
            }
            const Config::HostsTable& theirs = test->getRunningConfig()->getHostsTable();
            const auto found = theirs.constFind(it.key());
            // The end test guards the access to the entry when the test device lacks the host
            // name.
            const bool has = found != theirs.cend() && found->contains(address);
            // A failed row shows "Not Set" even when the host name exists there with other
            // addresses.
            point(label, has ? expected : QString(NOT_SET), expected, has);
        }
    }
}

void AssessmentEvaluator::checkIpAddressSubnetMask(const ItemPtr& item, Switch& master, Switch* test)
{
    standard(item, master, test, [](Node& device) {
        const IPConfig* config = device.getRunningConfig()->findIPConfig();
        const std::optional<Address> address = config ? config->getIPAddress() : std::nullopt;
        const std::optional<Address> mask = config ? config->getSubnetMask() : std::nullopt;
        // Only a switch lacking both parts counts as not configured. With one part present, the
        // pair is compared with its gap, so an address without a mask does not match the same
        // address with one.
        const bool missing = !address && !mask;
        return Side {
            getIPAddressSubMaskMsg(address, mask), missing ? Value() : Value(Value::AddressArray {address, mask})};
    });
}

// A switch without an IP configuration is treated like one without a gateway. If both sides lack
// it the row passes, showing "null" for the test and "Not Set" for the master.
void AssessmentEvaluator::checkDefaultGateway(const ItemPtr& item, Switch& master, Switch* test)
{
    standard(item, master, test, [](Node& device) {
        const IPConfig* config = device.getRunningConfig()->findIPConfig();
        const std::optional<Address> gateway = config ? config->getDefaultGateway() : std::nullopt;
        return Side {addressText(gateway), gateway ? Value(*gateway) : Value()};
    });
}

}  // namespace kv
