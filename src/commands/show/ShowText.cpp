#include "commands/show/ShowText.h"

#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/packet/AccessList.h"
#include "util/AbstractResources.h"

namespace kv::showtext {

QString fill(const std::optional<QString>& pattern, const QStringList& arguments)
{
    if (!pattern)
        return QString(QLatin1String(""));
    QVariantList values;
    // A null text would print as "null"; every placeholder takes a text.
    for (const QString& a : arguments)
        values << (a.isNull() ? QString(QLatin1String("")) : a);
    return AbstractResources::formatPattern(*pattern, values);
}

QString dropEmptyLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        out += line;
        out += QLatin1Char('\n');
    }
    return out;
}

QString hostName(const Node& node)
{
    if (const Config* config = node.getRunningConfig()) {
        if (const auto name = config->getString(QString(Node::HOSTNAME)))
            return *name;
    }
    return node.isSwitch() ? QStringLiteral("Switch") : QStringLiteral("Router");
}

namespace {

QString entryEnd(const std::optional<Address>& address, const std::optional<Address>& wildcard, bool host)
{
    if (!address || *address == Address::ZERO_ADDRESS)
        return host ? QStringLiteral("any host") : QStringLiteral("any");
    const Address mask = wildcard.value_or(Address::ZERO_ADDRESS);
    QString out = host ? QStringLiteral("host ") : QString();
    out += Address::convertAddressForWildcard(*address, mask).toString();
    if (!host && mask != Address::ZERO_ADDRESS)
        out += QLatin1Char(' ') + mask.toString();
    return out;
}

}  // namespace

QString extendedEntryText(const AccessListEntry& entry)
{
    const QString protocol = entry.getProtocol().value_or(QString());
    QString text = protocol + QLatin1Char(' ') + entryEnd(entry.getSourceAddress(), entry.getMask(), entry.isHost())
        + QLatin1Char(' ') + entryEnd(entry.getDestAddress(), entry.getDestinationMask(), entry.isDestinationHost());
    if (protocol.compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0
        || protocol.compare(QLatin1String("icmp"), Qt::CaseInsensitive) == 0) {
        if (const auto& port = entry.getPort())
            text += QStringLiteral(" eq ") + (*port == QLatin1String("80") ? QStringLiteral("www") : *port);
        else if (entry.isEstablished())
            text += QStringLiteral(" established");
        else if (entry.isEchoReply())
            text += QStringLiteral(" echo-reply");
        else if (entry.isUnreachable())
            text += QStringLiteral(" unreachable");
    }
    return text;
}

}  // namespace kv::showtext
