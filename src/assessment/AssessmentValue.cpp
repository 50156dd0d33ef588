/*
 * Turns the form a value holds into display text and compares two values by content. Both
 * operations hand the variant to std::visit with an overload set of lambdas, so the held form
 * alone selects the branch. Text building calls itself for the elements of lists and maps.
 * Equality does the same less visibly: its generic branch uses the containers' own ==, which comes
 * back to this operator for each element pair. A typed read that asks for another form than the
 * held one ends in the throwing helper here.
 */
#include "assessment/AssessmentValue.h"

#include "assessment/AssessmentValueException.h"

#include "network/packet/AccessList.h"
#include "network/port/EthernetInterface.h"
#include "network/routing/IPRoute.h"

namespace kv {

namespace {

// Inherits from each lambda passed in and merges their call operators into one overload set, so
// ordinary overload resolution picks the branch. An exact match beats the generic lambda, and a
// form that no branch accepts stops the build.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// An empty place is written out rather than skipped, so positions in the array stay readable.
QString optionalAddressText(const std::optional<Address>& address)
{
    return address ? address->toString() : QStringLiteral("null");
}

}  // namespace

QString AssessmentValue::toText() const
{
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [](const QString& text) { return text; },
            [](qint32 n) { return QString::number(n); },
            [](qint64 n) { return QString::number(n); },
            [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); },
            [](const PortDuplexMode* mode) { return mode ? mode->getName() : QString(); },
            [](const Address& address) { return address.toString(); },
            [](const Password& password) { return password.toString(); },
            [](const std::shared_ptr<IPRoute>& route) {
                // The next hop is not part of the text. Two routes that differ only there read
                // alike, although operator== tells them apart.
                return route ? route->getDestinationNetwork().toString() + QLatin1Char('/')
                        + route->getDestinationSubnet().toString()
                             : QString();
            },
            [](const OspfNetwork& network) { return network.toString(); },
            [](const BgpNetwork& network) {
                return network.getNetworkNumber().toString() + QLatin1Char(' ') + network.getMask().toString();
            },
            [](const FrameRelayRoute& route) {
                return QString::number(route.getIncomingDlci()) + QLatin1Char(' ') + route.getOutgoingPortName()
                    + QLatin1Char(' ') + QString::number(route.getOutgoingDlci());
            },
            [](const std::shared_ptr<AccessListEntry>& entry) { return entry ? entry->toString() : QString(); },
            [](const AddressArray& array) {
                QStringList parts;
                for (const auto& address : array)
                    parts << optionalAddressText(address);
                return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
            },
            [](const List& list) {
                // A list holding the text a, none and the number 5 gives "[a, null, 5]". Nested
                // lists recurse and bring their own brackets.
                QStringList parts;
                for (const auto& value : list)
                    parts << (value.isNone() ? QStringLiteral("null") : value.toText());
                return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
            },
            [](const Map& map) {
                QStringList parts;
                // QMap iterates in ascending key order, so the text does not depend on the order
                // of insertion.
                for (auto it = map.cbegin(); it != map.cend(); ++it)
                    parts << it.key() + QLatin1Char('=') + (it->isNone() ? QStringLiteral("null") : it->toText());
                return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
            },
            [](const Vlans& vlans) {
                QStringList parts;
                for (const Vlan& vlan : vlans)
                    parts << QString::number(vlan.getId()) + QLatin1Char(' ') + vlan.getName();
                return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
            },
            [](const AccessLists& lists) {
                QStringList parts;
                // A null pointer and a list without an id both read as "null".
                for (const auto& list : lists)
                    parts << (list && list->getId() ? *list->getId() : QStringLiteral("null"));
                return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
            },
        },
        storage_);
}

void AssessmentValue::wrongForm()
{
    // A value does not know which setting it belongs to, so key and name stay null. The explicit
    // message is then what getMessage() returns, without any device lookup. This function must not
    // return: as() has no return statement after calling it.
    throw AssessmentValueException(AssessmentValueException::Reason::INVALID, QString(), QString(),
                                   QStringLiteral("A value is not of the kind its setting holds."));
}

bool AssessmentValue::operator==(const AssessmentValue& other) const
{
    // Values of different forms are unequal even when they look alike: a qint32 5 is not equal to
    // a qint64 5. Past this check both sides hold the same form.
    if (storage_.index() != other.storage_.index())
        return false;
    return std::visit(
        Overloaded{
            [](std::monostate, std::monostate) { return true; },
            [](const std::shared_ptr<IPRoute>& a, const std::shared_ptr<IPRoute>& b) {
                // Two null routes are equal and a null one differs from any other; the check must
                // come before the dereferences below.
                if (!a || !b)
                    return a == b;
                return a->getDestinationNetwork() == b->getDestinationNetwork()
                    && a->getDestinationSubnet() == b->getDestinationSubnet() && a->getNextHop() == b->getNextHop();
            },
            [](const std::shared_ptr<AccessListEntry>& a, const std::shared_ptr<AccessListEntry>& b) {
                if (!a || !b)
                    return a == b;
                // Entries are equal when their texts are, even if they are separate objects.
                return a->toString() == b->toString();
            },
            [](const PortDuplexMode* a, const PortDuplexMode* b) { return a == b || (a && b && *a == *b); },
            [](const FrameRelayRoute& a, const FrameRelayRoute& b) {
                return a.getIncomingDlci() == b.getIncomingDlci() && a.getOutgoingDlci() == b.getOutgoingDlci()
                    && a.getOutgoingPortName() == b.getOutgoingPortName();
            },
            [](const Vlans& a, const Vlans& b) {
                // The sizes must agree before the loop indexes both lists. Order counts: the same
                // VLANs in another order are unequal.
                if (a.size() != b.size())
                    return false;
                for (qsizetype i = 0; i < a.size(); ++i) {
                    if (a[i].getId() != b[i].getId() || a[i].getName() != b[i].getName())
                        return false;
                }
                return true;
            },
            [](const AccessLists& a, const AccessLists& b) {
                if (a.size() != b.size())
                    return false;
                for (size_t i = 0; i < a.size(); ++i) {
                    // The conditional binds more loosely than ||. If either pointer is null the
                    // pointers themselves are compared, which differ unless both are null;
                    // otherwise id, type and entries are.
                    if (!a[i] || !b[i] ? a[i] != b[i]
                                       : a[i]->getId() != b[i]->getId() || a[i]->getType() != b[i]->getType()
                                || a[i]->getEntries() != b[i]->getEntries())
                        return false;
                }
                return true;
            },
            [](const Password& a, const Password& b) {
                return a.getValueIgnoreEncryption() == b.getValueIgnoreEncryption() && a.getLevel() == b.getLevel()
                    && a.isEncrypted() == b.isEncrypted();
            },
            [](const auto& a, const auto& b) {
                // std::visit needs a result for each pairing of forms, including those ruled out
                // by the index check. The compile-time test keeps == from being required between
                // unrelated types.
                if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::decay_t<decltype(b)>>)
                    return a == b;
                else
                    return false;
            },
        },
        storage_, other.storage_);
}

}  // namespace kv
