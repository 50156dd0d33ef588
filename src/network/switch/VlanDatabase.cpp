/*
 * Collects pending VLAN additions and removals in two maps keyed by the number as text, then
 * replays them on the switch. Adding a number withdraws its pending removal and the reverse, so
 * the last request for a number wins. applyVlans hands both sets over only when the switch is a
 * VTP server, and empties them in either case.
 */
#include "network/switch/VlanDatabase.h"

#include "network/switch/Switch.h"

namespace kv {

void VlanDatabase::add(int id, const std::optional<QString>& name)
{
    const QString key = QString::number(id);
    auto it = addMap_.find(key);
    if (it != addMap_.end())
        it->setName(name);
    else
        addMap_.insert(key, Vlan(id, name));
    removeMap_.remove(key);
}

void VlanDatabase::remove(int id)
{
    const QString key = QString::number(id);
    if (!removeMap_.contains(key))
        removeMap_.insert(key, Vlan(id, std::nullopt));
    addMap_.remove(key);
}

const Vlan* VlanDatabase::getAddVlan(int id) const
{
    const auto it = addMap_.constFind(QString::number(id));
    return it == addMap_.cend() ? nullptr : &*it;
}

const Vlan* VlanDatabase::getRemoveVlan(int id) const
{
    const auto it = removeMap_.constFind(QString::number(id));
    return it == removeMap_.cend() ? nullptr : &*it;
}

void VlanDatabase::clear()
{
    addMap_.clear();
    removeMap_.clear();
}

void VlanDatabase::applyVlans()
{
    if (theSwitch_ && theSwitch_->isVtpServer()) {
        // Copies: the switch's calls may come back here.
        const QList<Vlan> removals = removeMap_.values();
        // The keys sort as text, so VLAN 10 is applied before VLAN 2.
        const QList<Vlan> additions = addMap_.values();
        for (const Vlan& v : removals)
            theSwitch_->removeVlan(v.getId());
        for (const Vlan& v : additions)
            theSwitch_->addVlan(v.getId(), v.getName());
    }
    clear();
}

}  // namespace kv
