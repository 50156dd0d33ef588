#pragma once

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentReport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace kv {

class AccessListEntry;
class Config;
class Examora;
class Host;
class IPProtocol;
class IPRoute;
class Network;
class Node;
class NodeInterface;
struct OspfNetwork;
class Router2600;
class Switch;
class Switch1900;
class Switch2950;
class Switch3550;

// Scores test networks against a master with one template, item by item, and
// builds one report per test network. Assessing only reads: no network is
// changed, no process or table is made; a process the test router lacks is
// compared as that process with its defaults. Template trouble (an unknown
// name, a missing group, an item of the wrong kind) is skipped with a warning;
// a test network whose assessment fails is logged and skipped, and the run
// returns its failure.
class AssessmentEvaluator {
public:
    static constexpr QLatin1String IS_SET {"Is Set"};
    static constexpr QLatin1String NOT_SET {"Not Set"};

    using ReportSink = std::function<void(const std::shared_ptr<AssessmentReport>&)>;

    AssessmentEvaluator();
    virtual ~AssessmentEvaluator() = default;

    // Scores one test network; throws what the assessment raised.
    virtual std::shared_ptr<AssessmentReport> assess(
        Network& master, Network& test, const AssessmentCriteria& criteria);
    // Scores each test network in order and hands its report to `sink`; returns
    // one text per test network that failed ("name: reason").
    virtual QStringList assessAll(
        Network& master, const QList<Network*>& tests, const AssessmentCriteria& criteria, const ReportSink& sink);
    // The session's test networks named in `names` (in order; none: all of
    // them, in the session's order) against its master: each report goes to
    // the session. An unknown name is skipped with a warning. Returns the
    // failures as assessAll does; without a master, nothing is assessed.
    virtual QStringList runAssessment(Examora& session, const std::optional<QStringList>& names,
                                      const AssessmentCriteria& criteria);
    // All test networks with a new template of the master, every item assessed.
    virtual QStringList runAssessment(Examora& session);
    // The report items of the last test network; none when it had none.
    virtual std::optional<AssessmentReportItems> getConfigsReport() const;

    // The display text under which a choice list holds `value` (first in the
    // list's order), or none.
    static std::optional<QString> getKeyFromValue(const PossibleValues& map, const AssessmentValue& value);

    // ---- value texts ----
    static QString getYesNo(const std::optional<bool>& flag);
    static QString getVTPModeMsg(bool client);
    static QString getRipRunningMsg(bool running, bool version2);
    static QString getPortSecureMsg(const NodeInterface& port);
    static QString getPasswordMsg(const std::optional<Password>& password);
    static QString getOspfNetworkMsg(const OspfNetwork& network);
    static QString getNATInsideSourceStaticMsg(const QString& translation);
    // A text of one piece has no second part to show: "Not Set".
    static QString getNATInsideSourceDynamicMsg(const QString& translation);
    static QString getIPAddressSubMaskMsg(const std::optional<Address>& address, const std::optional<Address>& mask);
    static QString getFrameRelayRouteInterfaceMsg(int inDlci, int outDlci, const QString& outPort);
    static QString getEncapsulationVlanMsg(const std::optional<QString>& encapsulation, int vlan);
    static QString getDefaultRouteMsg(const IPRoute* route);
    // Where a route sends its packets: the next hop ("null" when none), or
    // the loopback port it was typed with.
    static QString getRouteTarget(const IPRoute& route);
    static QString getCdpMsg(const std::optional<bool>& set, int seconds);
    static QString getAccessListEntry(const AccessListEntry& entry, bool standard);
    // A port by short name; "LOOP" + number finds the loopback of that number.
    static NodeInterface* getPort(const Node* device, const QString& portName);
    // Device part, port or protocol part, text: "Router 2600 A  Hostname".
    static QString buildLabel(const Node* device, const QString& part, const QString& text);

private:
    using Item = AssessmentCriteriaItem;
    using ItemPtr = std::shared_ptr<AssessmentCriteriaItem>;
    // One side's reading of a point: its text (none: absent) and the value
    // compared (none: the setting is missing).
    struct Side {
        AssessmentValue text;
        AssessmentValue value;
    };

    void reset();
    void addPassedReportItem(const QString& label, const AssessmentValue& test, const AssessmentValue& master);
    void addErrorReportItem(const QString& label, const AssessmentValue& test, const AssessmentValue& master);
    // Counts one possible match and adds the row; a pass counts a user match.
    void point(const QString& label, const AssessmentValue& test, const AssessmentValue& master, bool pass);
    void notInNetwork(const QString& label, const AssessmentValue& master);
    // The item of an array position, or none; a missing group is warned about once by the caller.
    static ItemPtr at(const AssessmentItems* items, int idx);
    static bool assessed(const ItemPtr& item) { return item && item->isAssessable(); }
    const AssessmentItems* group(const AssessmentItems* items, const QString& what) const;

    // The standard item check: `read` gives one side's text and compared value.
    // A master without the setting expects "Not Set" and passes only when the
    // test side lacks it too.
    void standard(
        const ItemPtr& item, Node& master, Node* test, const QString& label, const std::function<Side(Node&)>& read);
    void standard(const ItemPtr& item, Node& master, Node* test, const std::function<Side(Node&)>& read);

    // ---- network ----
    void checkNetwork(Network& master, Network& test);
    void checkConnections(Network& master, Network& test, const ItemPtr& item);

    // ---- shared setting checks ----
    void checkHostName(const ItemPtr& item, Node& master, Node* test);
    void checkPassword(const ItemPtr& item, Node& master, Node* test, const QString& key);
    void checkFlag(const ItemPtr& item, Node& master, Node* test, const QString& key);
    void checkText(const ItemPtr& item, Node& master, Node* test, const QString& key);
    // A banner's text without the line breaks around it.
    void checkBanner(const ItemPtr& item, Node& master, Node* test, const QString& key);
    void checkLevelPwd(const ItemPtr& item, Node& master, Node* test);
    void checkIpHosts(const ItemPtr& item, Node& master, Node* test);
    void checkCdp(const ItemPtr& item, Node& master, Node* test, const QString& setKey, const QString& secondsKey);
    // The hold time's row, then the timer's.
    void checkCdpTimes(const AssessmentItems* items, int holdIdx, int timerIdx, Node& master, Node* test);
    void checkIpAddressSubnetMask(const ItemPtr& item, Switch& master, Switch* test);
    void checkDefaultGateway(const ItemPtr& item, Switch& master, Switch* test);

    // ---- switches and hosts ----
    void checkHostConfigs(Host& master, Host* test, const AssessmentCriteria& criteria);
    void checkSwitch1900Configs(Switch1900& master, Switch1900* test, const AssessmentCriteria& criteria);
    // The 2950 and the 3550: the same rows, the 3550 adds IP routing.
    void checkSwitch2950Configs(Switch2950& master, Switch2950* test, const AssessmentCriteria& criteria, bool is3550);
    void checkVtpText(const ItemPtr& item, Switch& master, Switch* test, const QString& key);
    void checkVtpMode(const ItemPtr& item, Switch& master, Switch* test);
    // The domain's row, the password's, then the mode's.
    void checkVtp(const AssessmentItems* items, int domainIdx, int passwordIdx, int modeIdx, Switch& master,
        Switch* test);
    void checkVlans(const ItemPtr& item, Switch& master, Switch* test);

    // ---- routers and ports ----
    void checkRouter2600Configs(Router2600& master, Router2600* test, const AssessmentCriteria& criteria);
    void checkNat(const AssessmentItems* items, Router2600& master, Router2600* test);
    void checkStaticRoutes(const ItemPtr& item, Router2600& master, Router2600* test);
    void checkAccessLists(const ItemPtr& item, Router2600& master, Router2600* test);
    void checkProtocols(Router2600& master, Router2600* test, const AssessmentCriteria& criteria);
    void checkPassivePorts(const ItemPtr& parent, Router2600& master, Router2600* test, IPProtocol* masterProtocol,
        IPProtocol* testProtocol, const QString& part);
    void checkInterface(const QString& portName, const AssessmentItems* portItems, Node& master, Node* test,
        const AssessmentCriteria& criteria);

    AssessmentReportItems configsReport_;
    // The template of the current run.
    const AssessmentCriteria* criteria_ = nullptr;
    bool assessedOne_ = false;
    int userMatches_ = 0;
    int masterMatches_ = 0;
};

}  // namespace kv
