#pragma once

#include "network/addr/IPConfig.h"

#include <QString>

#include <memory>

namespace kv {

class NodeInterface;

// A logical sub-interface of a port (F0/0.1, S0/0.102): name, own address
// configuration, DLCI, VLAN and trunk encapsulation. Owned by its parent port.
class SubInterface {
public:
    // VLAN 1 on a switch port, else 0; DLCI 0; encapsulation "ISL".
    SubInterface(const QString& name, NodeInterface* parent);
    virtual ~SubInterface() = default;
    SubInterface(const SubInterface&) = delete;
    SubInterface& operator=(const SubInterface&) = delete;

    void setVlanId(int vlan);
    void setTrunkEncapsulation(const QString& encapsulation) { trunkEncapsulation_ = encapsulation; }
    void setParent(NodeInterface* parent) { parent_ = parent; }
    void setDlci(int dlci);
    virtual void notifyNetworkChanged();
    int getVlanId() const { return vlanId_; }
    const QString& getTrunkEncapsulation() const { return trunkEncapsulation_; }
    NodeInterface* getParent() const { return parent_; }
    // After the first "/" (F0/0.1 gives 0.1); the whole name without one.
    QString getNamePostSlash() const;
    // After the first "." (F0/0.1 gives 1); the whole name without one.
    QString getNamePostDot() const;
    const QString& getName() const { return name_; }
    IPConfig& getIPConfig() { return ipConfig_; }
    const IPConfig& getIPConfig() const { return ipConfig_; }
    int getDlci() const { return dlci_; }
    int compareTo(const SubInterface* other) const { return other ? name_.compare(other->name_) : -1; }
    QString toString() const { return QStringLiteral("SubInterface: ") + name_; }
    // A copy under the given parent (this one's parent when none is given).
    std::unique_ptr<SubInterface> clone(NodeInterface* parent = nullptr) const;

private:
    QString name_;
    IPConfig ipConfig_;
    int dlci_ = 0;
    int vlanId_ = 0;
    NodeInterface* parent_;
    QString trunkEncapsulation_ = QStringLiteral("ISL");
};

}  // namespace kv
