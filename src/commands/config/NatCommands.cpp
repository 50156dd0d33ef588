#include "commands/config/NatCommands.h"

#include "modes/ModeContext.h"
#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"

#include <stdexcept>

namespace kv {

namespace {

using Nat = NetworkAddressTranslator;

Nat& translator(Node* node)
{
    auto* router = dynamic_cast<Router*>(node);
    Nat* nat = router ? router->getRunningConfig()->getNat() : nullptr;
    if (!nat)
        throw std::invalid_argument("address translation belongs to routers");
    return *nat;
}

bool wordBegins(const QStringList& args, int position, QChar c)
{
    // Positions count from 1, as in the rule's description.
    return position >= 1 && position <= args.size() && wordAt(args, position - 1).toLower().startsWith(c);
}

// Whether dynamic translations are active. Entries that a static rule put
// into the table are no dynamic mapping and hold nothing back.
bool dynamicMappingInUse(Nat& nat)
{
    const QStringList* statics = nat.getInsideSourceTranslations(QString(Nat::STATIC));
    for (const auto& [local, pair] : nat.getStatisticsTranslationMap()) {
        const QString prefix = local.toString() + QLatin1Char('&');
        bool fromStatic = false;
        if (statics) {
            for (const QString& rule : *statics)
                fromStatic = fromStatic || rule.startsWith(prefix);
        }
        if (!fromStatic)
            return true;
    }
    return false;
}

bool holds(const QStringList* rules, const QString& rule)
{
    return rules && rules->contains(rule);
}

// The port of an interface rule in its upper-case long form (SERIAL0/0),
// however shortened it was typed: one word (s0/0, serial0/0) or two (ser 0/0)
// starting at position `at`; `words` tells how many it took. The translator
// finds the port by that form, and a rule is removed by it.
QString portName(const QStringList& args, int at, int& words)
{
    words = 1;
    QString name = args.value(at - 1);
    if (!name.contains(QLatin1String("0/")) && at < args.size() && wordAt(args, at).contains(QLatin1String("0/"))) {
        name += wordAt(args, at);
        words = 2;
    }
    const qsizetype number = name.indexOf(QLatin1String("0/"));
    if (number > 0 && QStringLiteral("serial").startsWith(name.left(number).toLower()))
        return QStringLiteral("SERIAL") + name.mid(number);
    return name.toUpper();
}

}  // namespace

std::unique_ptr<OutputData> IpNatCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Nat& nat = translator(node);
    const bool no = isNoForm(args);
    const int o = no ? 1 : 0;  // every position is one further on in the no form
    const bool inside = wordBegins(args, 3 + o, QLatin1Char('i'));
    const int kind = wordBegins(args, 4 + o, QLatin1Char('s')) ? Nat::SOURCE : Nat::DESTINATION;

    if (wordBegins(args, 5 + o, QLatin1Char('s'))) {
        const Address first(wordAt(args, 5 + o));
        const Address second(wordAt(args, 6 + o));
        const Address& local = inside ? first : second;
        const Address& global = inside ? second : first;
        if (!no) {
            if (inside)
                nat.defineInsideTranslation(kind, local, global);
            else
                nat.defineOutsideTranslation(kind, local, global);
        } else {
            // Only the very pair typed is removed, not another pair of the same local address.
            const QString rule = local.toString() + QLatin1Char('&') + global.toString();
            if (inside && holds(nat.getInsideSourceTranslations(QString(Nat::STATIC)), rule))
                nat.removeInsideTranslation(kind, local, global);
            else if (!inside && holds(nat.getOutsideSourceTranslations(QString(Nat::STATIC)), rule))
                nat.removeOutsideTranslation(kind, local, global);
        }
        announce(node);
        return empty();
    }

    const int list = getInt(args, 5 + o);
    const bool viaPort = wordBegins(args, 7 + o, QLatin1Char('i'));
    int nameWords = 1;
    QString name = args.value(7 + o);
    if (viaPort && args.size() >= 8 + o)
        name = portName(args, 8 + o, nameWords);
    const int overloadAt = 8 + o + nameWords;
    const bool named = args.size() >= 8 + o;
    const bool overload = viaPort || (args.size() == overloadAt && wordBegins(args, overloadAt, QLatin1Char('o')));

    if (!no) {
        if (!inside) {
            nat.defineOutsideTranslation(kind, list, name);
        } else {
            if (dynamicMappingInUse(nat))
                return text(QStringLiteral("%Dynamic mapping in use, cannot change\n"));
            if (overload)
                nat.definePatTranslation(list, name, viaPort);
            else
                nat.defineInsideTranslation(kind, list, name);
        }
        announce(node);
        return empty();
    }

    if (!inside) {
        nat.removeOutsideTranslation(kind, list, named ? name : QStringLiteral("dummy"));
        announce(node);
        return empty();
    }
    const QStringList* rules = nat.getInsideSourceTranslations(QString(Nat::DYNAMIC));
    if (named) {
        // A rule named in full is removed only when exactly that rule exists.
        QString rule = QString::number(list) + QLatin1Char('&') + name;
        if (overload)
            rule += viaPort ? QStringLiteral("&overload&interface") : QStringLiteral("&overload");
        if (!holds(rules, rule))
            return empty();
    }
    if (overload && named) {
        nat.removePatTranslation(list, name, viaPort);
    } else {
        if (dynamicMappingInUse(nat))
            return text(QStringLiteral("%Dynamic mapping in use, cannot remove\n"));
        nat.removeInsideTranslation(kind, list, named ? name : QStringLiteral("dummy"));
    }
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> IpNatPoolCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Nat& nat = translator(node);
    if (isNoForm(args)) {
        nat.removeNatPool(wordAt(args, 4));
    } else {
        const Address start(wordAt(args, 4));
        const Address end(wordAt(args, 5));
        // Numeric order: the addresses' own order is that of their texts.
        const auto value = [](const Address& a) {
            return (quint32(a.getOct1()) << 24) | (quint32(a.getOct2()) << 16) | (quint32(a.getOct3()) << 8)
                | quint32(a.getOct4());
        };
        if (value(start) > value(end))
            return text(QStringLiteral("%End address less than starting address\n"));
        nat.addNatPool(wordAt(args, 3), start, end, Address(wordAt(args, 7)));
    }
    announce(node);
    return empty();
}

std::unique_ptr<OutputData> IpNatInterfaceCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    if (!dynamic_cast<Router*>(node))
        throw std::invalid_argument("address translation belongs to routers");
    NodeInterface& port = currentPort(node, context);
    if (isNoForm(args)) {
        const QString role = args.value(3).toLower();
        if ((role.startsWith(QLatin1Char('i')) && port.isNatInside())
            || (role.startsWith(QLatin1Char('o')) && port.isNatOutside()))
            port.setNat(std::nullopt);
    } else {
        port.setNat(args.value(2).toLower().startsWith(QLatin1Char('i')));
    }
    announce(node);
    return empty();
}

}  // namespace kv
