#pragma once

#include "network/switch/Vlan.h"

#include <QMap>
#include <QString>

#include <optional>

namespace kv {

class Switch;

// The changes typed in a switch's VLAN database mode, held until applied.
// A VLAN number is never pending for addition and removal at once.
class VlanDatabase {
public:
    explicit VlanDatabase(Switch* owner) : theSwitch_(owner) {}

    void add(int id, const std::optional<QString>& name);
    void remove(int id);
    const Vlan* getAddVlan(int id) const;
    const Vlan* getRemoveVlan(int id) const;
    bool vlanAddExists(int id) const { return addMap_.contains(QString::number(id)); }
    bool vlanRemoveExists(int id) const { return removeMap_.contains(QString::number(id)); }
    void clear();
    // On a VTP server: removals, then additions; always empties the database.
    void applyVlans();

private:
    Switch* theSwitch_;
    QMap<QString, Vlan> addMap_;
    QMap<QString, Vlan> removeMap_;
};

}  // namespace kv
