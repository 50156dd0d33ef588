#pragma once

#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"

#include <QString>

#include <optional>

namespace kv {

// One VLAN of a switch: its number, its name (identity by number) and, on
// switches that give a VLAN an IP interface, that interface's address and mask.
class Vlan {
public:
    // No name (or an empty one) gives the default name VLAN0001, VLAN0010, ...
    Vlan(int id, const std::optional<QString>& name);

    int getId() const { return id_; }
    const QString& getName() const { return name_; }
    void setName(const std::optional<QString>& name);
    // The VLAN interface's configuration, or none until set.
    const IPConfig* getIpConfig() const { return ipConfig_ ? &*ipConfig_ : nullptr; }
    // Belongs to no port: a VLAN interface is not one of the switch's ports.
    void setIpConfig(const std::optional<Address>& address, const std::optional<Address>& mask);
    bool equals(const Vlan& other) const { return id_ == other.id_; }
    // Number and name only; the interface configuration stays behind.
    Vlan clone() const { return Vlan(id_, name_); }
    QString toString() const;

    static QString defaultName(int id);

private:
    int id_;
    QString name_;
    std::optional<IPConfig> ipConfig_;
};

}  // namespace kv
