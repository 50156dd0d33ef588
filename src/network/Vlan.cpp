/*
 * Names a VLAN, building the name from its number when none is given.
 */
#include "network/Vlan.h"

namespace kv {

Vlan::Vlan(int id, const std::optional<QString>& name) : id_(id)
{
    // Needs id_ already set, since the default name is built from it.
    setName(name);
}

void Vlan::setName(const std::optional<QString>& name)
{
    name_ = (name && !name->isEmpty()) ? *name : defaultName(id_);
}

QString Vlan::defaultName(int id)
{
    // Pads but never cuts: 10 gives VLAN0010, 12345 gives VLAN12345.
    return QStringLiteral("VLAN") + QString::number(id).rightJustified(4, QLatin1Char('0'));
}

QString Vlan::toString() const
{
    return QStringLiteral("Vlan [ id=") + QString::number(id_) + QStringLiteral(", name=") + name_ + QStringLiteral(" ]");
}

}  // namespace kv
