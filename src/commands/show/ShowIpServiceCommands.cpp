/*
 * Builds the console text of a router's NAT, access-list and DHCP binding shows. Every run narrows
 * the node to a router, reads borrowed objects from its running store or its access lists, gathers
 * the lines in one string and hands it to result(), which drops empty lines. A device that is not
 * a router yields no lines, except that the DHCP show still prints its column header. The two
 * access-list shows share the hint, the sorting and the formatting, and differ in how they group
 * the lists. The NAT statistics run resets the hit counter, so it has to read the count before
 * that last step.
 */
#include "commands/show/ShowIpServiceCommands.h"

#include "commands/CommandHelper.h"
#include "commands/show/RouterPorts.h"
#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/addr/MacAddress.h"
#include "network/device/Config.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "util/Clock.h"
#include "util/Logging.h"

#include <algorithm>

namespace kv {

using showtext::pad;

namespace {

// The console prints a short result's text as it is: truly empty lines go, so
// that a text of "\n" alone shows no line, paged or not.
std::unique_ptr<OutputData> result(const QString& text)
{
    return std::make_unique<OutputData>(showtext::dropEmptyLines(text));
}

// Null for a missing node as well as for another kind of device, so callers test one pointer for
// both.
Router* asRouter(Node* node)
{
    return dynamic_cast<Router*>(node);
}

// Works for any node with a store; callers pair it with asRouter() so that other devices are
// turned away first. Null when the node, its store or the translator is missing.
NetworkAddressTranslator* translatorOf(Node* node)
{
    Config* store = node ? node->getRunningConfig() : nullptr;
    return store ? store->getNat() : nullptr;
}

// A missing list counts as 0, which lets the totals be summed without checking each kind of rule.
qsizetype sizeOf(const QStringList* list)
{
    return list ? list->size() : 0;
}

}  // namespace

// ---- show ip nat translations ----

ShowIpNatTranslationsCommand::ShowIpNatTranslationsCommand()
    : logger(logging::getLogger("ShowIpNatTranslationsCommand"))
{
}

std::unique_ptr<OutputData> ShowIpNatTranslationsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    NetworkAddressTranslator* nat = asRouter(node) ? translatorOf(node) : nullptr;
    // The empty table has to leave here, because the header below is chosen by dereferencing
    // table.begin().
    if (!nat || nat->getStatisticsTranslationMap().empty())
        return result(QString());
    const NetworkAddressTranslator::TranslationTable& table = nat->getStatisticsTranslationMap();
    // One header for the whole table, chosen by its first entry.
    QString text = table.begin()->second[1]
        ? QStringLiteral("Pro Inside global         Inside local          Outside local        Outside global\n")
        : QStringLiteral("Pro Inside global      Inside local       Outside local      Outside global\n");
    auto addressText = [](const std::optional<Address>& a) { return a ? a->toString() : QString(); };
    // Hosts overloading one global address each hold ports of their own on it.
    std::map<Address, int> sharing;
    // The key is the inside local address; values[0] is the inside global one and values[1] the
    // outside one, which is set for overloaded traffic.
    for (const auto& [local, values] : table) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            KV_LOG_INFO(logger,
                QStringLiteral("values[") + QString::number(i) + QStringLiteral("]=")
                    + (values[i] ? values[i]->toString() : QStringLiteral("null")));
        }
        const QString global = addressText(values[0]);
        if (values[1]) {
            // The same outside text fills both outside columns, with telnet's port 23 as the far
            // end.
            const QString outside = values[1]->toString() + QStringLiteral(":23   ");
            // The count is used before it is raised, so hosts on one global address get shifts 0,
            // 2, 4 and so on. The first host shows global ports 11001 and 11002, the second 11003
            // and 11004, while the local ports stay 11001 and 11002 for both. Without a global
            // address there is nothing to share and the shift is 0.
            const int shift = values[0] ? 2 * sharing[*values[0]]++ : 0;
            for (const int connection : {11001, 11002}) {
                const QString port = QLatin1Char(':') + QString::number(connection);
                const QString globalPort = QLatin1Char(':') + QString::number(connection + shift);
                text += QStringLiteral("tcp ") + pad(global + globalPort, 22) + pad(local.toString() + port, 22)
                    + pad(outside, 21) + outside + QLatin1Char('\n');
            }
        } else {
            // An entry without an outside address takes one line with dashes for protocol and
            // outside columns; its narrower widths go with the second header.
            text += QStringLiteral("--- ") + pad(global, 19) + pad(local.toString(), 19)
                + pad(QStringLiteral("---"), 19) + QStringLiteral("---\n");
        }
    }
    return result(text);
}

// ---- show ip nat statistics ----

QList<NodeInterface*> ShowIpNatStatisticsCommand::getPorts(Node& node)
{
    return routerPorts(node, {"F0/0", "F0/1", "S0/0", "S0/1"});
}

std::unique_ptr<OutputData> ShowIpNatStatisticsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    NetworkAddressTranslator* nat = asRouter(node) ? translatorOf(node) : nullptr;
    if (!nat)
        return result(QString());
    const QString staticKind(NetworkAddressTranslator::STATIC);
    const QString dynamicKind(NetworkAddressTranslator::DYNAMIC);
    // Inside-destination rules are listed below but not counted.
    const qsizetype statics
        = sizeOf(nat->getInsideSourceTranslations(staticKind)) + sizeOf(nat->getOutsideSourceTranslations(staticKind));
    const qsizetype dynamics = sizeOf(nat->getInsideSourceTranslations(dynamicKind))
        + sizeOf(nat->getOutsideSourceTranslations(dynamicKind));
    // Only the static and dynamic counts are computed; the extended count is fixed text.
    QString text = QStringLiteral("Total active translations: ") + QString::number(statics + dynamics)
        + QStringLiteral(" (") + QString::number(statics) + QStringLiteral(" static, ") + QString::number(dynamics)
        + QStringLiteral(" dynamic; 0 extended)\n");

    const QList<NodeInterface*> ports = getPorts(*node);
    // Takes the test as a member function pointer, so one walk serves both NAT sides in the same
    // port order. The title is printed even when no port carries the mark.
    auto listPorts = [&](const QString& title, bool (NodeInterface::*marked)() const) {
        text += title;
        for (NodeInterface* port : ports) {
            if ((port->*marked)())
                text += QLatin1Char(' ') + routingshow::portDisplayName(port->getName()) + QLatin1Char('\n');
        }
    };
    listPorts(QStringLiteral("Outside interfaces:\n"), &NodeInterface::isNatOutside);
    listPorts(QStringLiteral("Inside interfaces:\n"), &NodeInterface::isNatInside);

    // The hit count is read here, ahead of the reset at the end of the run. Misses and expired
    // translations are fixed text.
    text += QStringLiteral("Hits: ") + QString::number(nat->getStatistics()) + QStringLiteral(" Misses: 0\n")
        + QStringLiteral("Expired translations: 0\nDynamic mappings:\n");
    // Unlike listPorts, this leaves the title out when there are no rules.
    auto section = [&](const QString& title, const QStringList* rules) {
        if (!rules || rules->isEmpty())
            return;
        text += title;
        for (const QString& rule : *rules) {
            // A rule missing its list or pool field shows that field empty.
            const QStringList fields = rule.split(QLatin1Char('&'));
            // A rule holds the list and the pool joined by '&': "1&POOL" prints "access list 1
            // pool POOL refcount 0". value() gives an empty string for an index past the end,
            // where operator[] would not be allowed.
            text += QStringLiteral("access list ") + fields.value(0) + QStringLiteral(" pool ") + fields.value(1)
                + QStringLiteral(" refcount 0\n");
        }
    };
    section(QStringLiteral("-- Inside Source\n"), nat->getInsideSourceTranslations(dynamicKind));
    section(QStringLiteral("-- Inside Destination\n"), nat->getInsideDestinationTranslations(dynamicKind));
    section(QStringLiteral("-- Oustide Source\n"), nat->getOutsideSourceTranslations(dynamicKind));

    // Each display counts afresh from here.
    nat->clearStatistics();
    return result(text);
}

// ---- show access-lists ----

bool ShowAccessListCommand::recordWhenNone(Router& router)
{
    if (!router.getAccessLists().empty())
        return false;
    // The hint is left on the router and not returned; the show's own text is then a bare line
    // break, which result() drops.
    router.setErrorMsg(QStringLiteral("noaccesslist"));
    return true;
}

// The pointers are borrowed from the router's own lists, so they must not outlive a change to
// those lists. Null slots are left out.
std::vector<const AccessList*> ShowAccessListCommand::getAccessLists(Router& router, int type)
{
    std::vector<const AccessList*> lists;
    for (const auto& list : router.getAccessLists()) {
        if (list && list->getType() == type)
            lists.push_back(list.get());
    }
    return lists;
}

std::vector<const AccessList*> ShowAccessListCommand::sorted(std::vector<const AccessList*> lists)
{
    // The comparison must stay strict: with <= two equal lists would each come before the other,
    // which the sort does not allow.
    std::stable_sort(
        lists.begin(), lists.end(), [](const AccessList* a, const AccessList* b) { return a->compareTo(b) < 0; });
    return lists;
}

std::unique_ptr<OutputData> ShowAccessListCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Router* router = asRouter(node);
    // The order of the two tests matters, since recordWhenNone() needs a router to ask.
    if (!router || recordWhenNone(*router))
        return result(QStringLiteral("\n"));
    // The command words count too, so three words mean "show access-lists ID" with the id at index
    // 2. Any other count prints the full listing.
    if (args.size() == 3) {
        const AccessList* list = router->getAccessListById(wordAt(args, 2));
        return result(list ? getOutputFor(*list) : QStringLiteral("\n"));
    }
    QString text;
    // Each type is sorted on its own, which keeps a standard list ahead of every extended one
    // whatever their ids. A list of a third type would not appear here.
    for (const int type : {AccessList::STANDARD, AccessList::EXTENDED}) {
        const std::vector<const AccessList*> lists = sorted(getAccessLists(*router, type));
        if (!lists.empty())
            text += getOutputFor(lists);
    }
    return result(text);
}

// Joins the blocks of the single-list overload, which is virtual, so an override of that one also
// shapes this listing.
QString ShowAccessListCommand::getOutputFor(const std::vector<const AccessList*>& lists) const
{
    QString text;
    for (const AccessList* list : lists)
        text += getOutputFor(*list);
    return text;
}

QString ShowAccessListCommand::getOutputFor(const AccessList& list) const
{
    const QString id = list.getId().value_or(QString());
    if (list.isStandardList()) {
        QString text = QStringLiteral("Standard IP access list ") + id + QLatin1Char('\n');
        for (const AccessListEntry& entry : list.getEntries()) {
            // "deny" is filled up to the width of "permit" so that the addresses line up.
            text += entry.isPermit() ? QStringLiteral("    permit ") : QStringLiteral("    deny   ");
            // The wildcard is looked at only when there is a source address; an entry without one
            // reads "any" even if it has a mask.
            if (const auto& source = entry.getSourceAddress()) {
                text += source->toString();
                if (const auto& wildcard = entry.getMask())
                    text += QStringLiteral(", wildcard bits ") + wildcard->toString();
            } else {
                text += QStringLiteral("any");
            }
            text += QLatin1Char('\n');
        }
        return text;
    }
    QString text = QStringLiteral("Extended IP access list ") + id + QLatin1Char('\n');
    for (const AccessListEntry& entry : list.getEntries()) {
        text += entry.isPermit() ? QStringLiteral("    permit ") : QStringLiteral("    deny ");
        text += showtext::extendedEntryText(entry);
        text += QLatin1Char('\n');
    }
    return text;
}

// ---- show ip access-lists ----

std::unique_ptr<OutputData> ShowIpAccessListCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    Router* router = asRouter(node);
    if (!router || recordWhenNone(*router))
        return result(QStringLiteral("\n"));
    std::vector<const AccessList*> all;
    // Null slots must be skipped, because sorted() calls compareTo() on every pointer it gets.
    for (const auto& list : router->getAccessLists()) {
        if (list)
            all.push_back(list.get());
    }
    return result(getOutputFor(sorted(std::move(all))));
}

// ---- show ip dhcp binding ----

QString ShowIpDhcpBindingCommand::formatLine(const QString& address, const MacAddress& mac, const QString& lease)
{
    // The widths 17, 24 and 24 are those of the header's first three columns, so a change to one
    // needs the same change in the other.
    return pad(address, 17) + pad(mac.toString(), 24) + pad(lease, 24) + QStringLiteral("Automatic\n");
}

std::unique_ptr<OutputData> ShowIpDhcpBindingCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Config* store = asRouter(node) ? node->getRunningConfig() : nullptr;
    QString text = QStringLiteral("IP address       Hardware address        Lease expiration        Type\n");
    if (!store)
        return result(text);
    // Worked out once, so that all lines of a run show the same expiry.
    const QString lease
        = getDateString(QStringLiteral("MMM dd yyyy h:mm a"), Clock::currentDateTime().addDays(1).toMSecsSinceEpoch());
    // A QMap walks its keys in text order, so 10.0.0.10 comes before 10.0.0.2.
    const QMap<QString, MacAddress>& bindings = store->getDhcpBindings();
    // "show ip dhcp binding" is four words, so an address can first appear at index 4; words after
    // it are ignored.
    if (args.size() <= 4) {
        for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
            text += formatLine(it.key(), it.value(), lease);
        return result(text);
    }
    const QString& address = wordAt(args, 4);
    const auto found = bindings.constFind(address);
    // The notice replaces the column header instead of following it.
    if (found == bindings.cend())
        return result(QStringLiteral("% Adddress ") + address + QStringLiteral(" is not in the database.\n"));
    return result(text + formatLine(found.key(), found.value(), lease));
}

}  // namespace kv
