#pragma once

#include <QString>

#include <optional>

namespace kv {

// One VLAN of a switch: its number and name (identity by number).
class Vlan {
public:
    // No name (or an empty one) gives the default name VLAN0001, VLAN0010, ...
    Vlan(int id, const std::optional<QString>& name);

    int getId() const { return id_; }
    const QString& getName() const { return name_; }
    void setName(const std::optional<QString>& name);
    bool equals(const Vlan& other) const { return id_ == other.id_; }
    Vlan clone() const { return Vlan(id_, name_); }
    QString toString() const;

    static QString defaultName(int id);

private:
    int id_;
    QString name_;
};

}  // namespace kv
