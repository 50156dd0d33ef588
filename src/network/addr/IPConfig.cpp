/*
 * Holds the values behind one port's or sub-interface's addressing and passes changes on. Each
 * setter stores first and then calls notifyOwner, so an owner that reads the configuration back
 * sees the new state. An absent address, mask or gateway can be stored like any other value.
 */
#include "network/addr/IPConfig.h"

#include "network/port/NodeInterface.h"
#include "network/port/SubInterface.h"

namespace kv {

namespace {
QString text(const std::optional<Address>& a)
{
    return a ? a->toString() : QStringLiteral("null");
}
}  // namespace

// Either pointer may be null, and a configuration without an owner tells nobody. If both are set,
// both are told, port first.
void IPConfig::notifyOwner()
{
    if (port_)
        port_->notifyNetworkChanged();
    if (subInterface_)
        subInterface_->notifyNetworkChanged();
}

void IPConfig::setIPAddress(const std::optional<Address>& address)
{
    ipAddress_ = address;
    notifyOwner();
}

void IPConfig::setIPAddress(const std::optional<Address>& address, const std::optional<Address>& mask)
{
    // Both fields change before the one notification, so the owner never sees a new address with
    // the old mask.
    ipAddress_ = address;
    subnetMask_ = mask;
    notifyOwner();
}

void IPConfig::setSubnetMask(const std::optional<Address>& mask)
{
    subnetMask_ = mask;
    notifyOwner();
}

void IPConfig::setDefaultGateway(const std::optional<Address>& gateway)
{
    defaultGateway_ = gateway;
    notifyOwner();
}

// False while the address or the mask is absent.
bool IPConfig::addressEquals(const Address& address, const Address& mask) const
{
    return ipAddress_ && subnetMask_ && *ipAddress_ == address && *subnetMask_ == mask;
}

IPConfig IPConfig::clone() const
{
    // Copies go to startup stores and snapshots: telling the live owner would
    // make its router drop the routes learned through the port, as if readdressed.
    IPConfig copy;
    if (port_)
        copy.port_ = port_;
    else
        copy.subInterface_ = subInterface_;
    copy.ipAddress_ = ipAddress_;
    copy.subnetMask_ = subnetMask_;
    copy.defaultGateway_ = defaultGateway_;
    return copy;
}

QString IPConfig::toString() const
{
    return QStringLiteral("IPConfig [ ipAddress=") + text(ipAddress_) + QStringLiteral(", subnetMask=")
        + text(subnetMask_) + QStringLiteral(", defaultGateway=") + text(defaultGateway_) + QStringLiteral(" ]");
}

}  // namespace kv
