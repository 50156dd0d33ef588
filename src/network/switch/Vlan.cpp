/*
 * Keeps a VLAN's name from ever being empty: the constructor and setName share one path, which
 * falls back to a name built from the number.
 */
#include "network/switch/Vlan.h"

namespace kv {

Vlan::Vlan(int id, const std::optional<QString>& name) : id_(id)
{
    setName(name);
}

void Vlan::setName(const std::optional<QString>& name)
{
    name_ = (name && !name->isEmpty()) ? *name : defaultName(id_);
}

void Vlan::setIpConfig(const std::optional<Address>& address, const std::optional<Address>& mask)
{
    ipConfig_.emplace(address, mask, nullptr);
}

QString Vlan::defaultName(int id)
{
    // Pads to four digits but does not cut: 10 gives VLAN0010, 12345 gives VLAN12345.
    return QStringLiteral("VLAN") + QString::number(id).rightJustified(4, QLatin1Char('0'));
}

QString Vlan::toString() const
{
    return QStringLiteral("Vlan [ id=") + QString::number(id_) + QStringLiteral(", name=") + name_ + QStringLiteral(" ]");
}

}  // namespace kv
