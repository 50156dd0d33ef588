#pragma once

#include "assessment/AssessmentValue.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class AccessListEntry;
class IPProtocol;
class Node;
class NodeInterface;
class Router;
class Router2600;
class SubInterface;

// An item key split at every "_" into fields, counted from one; empty fields
// at the end are dropped. Every item key goes through here, so a key that is
// too short, or text where a number belongs, is a value error (INVALID) that
// names the key, never an out-of-range read. Entry texts may hold "_": they
// are taken from both ends of the key.
class ItemKey {
public:
    explicit ItemKey(const QString& key);

    const QString& text() const { return key_; }
    int size() const { return static_cast<int>(fields_.size()); }
    const QStringList& fields() const { return fields_; }
    bool has(int n) const { return n >= 1 && n <= size(); }
    // Field n; a missing field is a value error.
    const QString& field(int n) const;
    // Field n as a strict decimal (optional minus, digits only, within 64 bits).
    qint64 number(int n) const;
    int integer(int n) const;
    // Fields n to the end joined again with "_".
    QString from(int n) const;
    // The fields after the first `head` and before the last `tail`, joined with
    // "_": the entry text of a key whose own fields stand at both ends.
    QString between(int head, int tail) const;
    // Field k counted from the end (1 is the last).
    const QString& fromEnd(int k) const;

    // The value error of this key.
    [[noreturn]] void invalid() const;

private:
    QString key_;
    QStringList fields_;
};

// The value access of lab assessment: one assessed setting of a device, port,
// sub-interface or routing process, named by its element index, and the key
// operations that items, readers, writers and the value errors share.
//
// Reading changes no setting and creates no process or address translator.
// Every failure is an
// AssessmentValueException: a port of the wrong kind or a missing router, VLAN
// or port is ERROR, a malformed key or number INVALID.
class AssessmentUtility {
public:
    // The device setting of index idx; none for a missing device, a kind
    // without a table (wireless host, 3200 router, 4000 switch, connector) and
    // an index outside the kind's table. `name` is an entry text, read only by
    // the indexes that take one.
    static AssessmentValue getValue(Node* node, int idx, const QString& name = QString());
    // The port setting of index idx (0 to 35, else none).
    static AssessmentValue getValue(NodeInterface* port, int idx);
    // The sub-interface setting of index idx (12, 28, 32, else none).
    static AssessmentValue getValue(SubInterface* sub, int idx);
    // The routing-process setting of index idx; `entry` names one network,
    // net, neighbour or passive port, or is none for the whole setting. `node`,
    // when given, must be a router.
    static AssessmentValue getValue(IPProtocol* protocol, int idx, const QString& entry = QString(),
                                    Node* node = nullptr);

    // The device group name a key names ("Host", "Router 2600", ...), or none
    // (a null text). A "PORT" or "PROTOCOL" key too short to name one is a value
    // error.
    static QString getDeviceName(const QString& key);
    // The device id a key names, or none.
    static QString getDeviceId(const QString& key);
    // When `fields` holds more than n fields, those from place `from` (counted
    // from zero) to the end joined with "_" (empty past the end); otherwise the
    // field at place `from` alone (empty past the end).
    static QString getDelimtedString(const QStringList& fields, int from, int n);
    // The five device group names, in the order keys are tested against them.
    static const QStringList& deviceGroupNames();

    // ---- writing ----
    // Each writer puts one value into a live device the way the configuration
    // commands would; none removes the setting or puts back the model's
    // default. A value's form is checked before anything is changed, so a
    // refused value leaves the setting as it was. Every refusal is an
    // AssessmentValueException with the writer's own text.
    //
    // A device setting; `key` is the item key (none for a host, the route key
    // for the static routes). A missing device or a kind without a table
    // changes nothing.
    static void setValue(Node* node, int idx, const AssessmentValue& value, const QString& key = QString());
    // A port setting (0 to 35); `key` is the item key.
    static void setValue(NodeInterface* port, int idx, const AssessmentValue& value, const QString& key);
    // A sub-interface setting (12, 28, 32).
    static void setValue(SubInterface* sub, int idx, const AssessmentValue& value, const QString& key);
    // A routing-process setting; `entry` is the entry the item names (its key's
    // last field); `node`, when given, must be a router. A missing process
    // changes nothing.
    static void setValue(IPProtocol* protocol, int idx, const QString& entry, const AssessmentValue& value,
                         Node* node);

    // The long form of a router port name ("F0/0" FastEthernet0/0, loopbacks
    // Loopback N), or none.
    static QString longPortName(const QString& name);

private:
    // The device reader itself; getValue turns its form failures into value errors.
    static AssessmentValue deviceValue(Node& device, int idx, const QString& name);
    static void writeDevice(Node& node, int idx, const AssessmentValue& value, const QString& key);
    static void writeRouter(Router2600& router, int idx, const AssessmentValue& value, const QString& key);
    static void writePort(NodeInterface& port, int idx, const AssessmentValue& value, const QString& key);
    static void writeProtocol(IPProtocol& protocol, Router* router, int idx, const QString& entry,
                              const AssessmentValue& value);
    // The address check of a port, sub-interface or switch address: refuses a
    // network or broadcast address, a mask that is not one, and on a router an
    // address whose network another port already holds.
    static void validateIpSub(const QString& key, const QString& label, Node* node, const Address& ip,
                              const std::optional<Address>& mask, const QString& portName);
    // The protocol writer's own refusal text for index idx.
    static QString protocolError(const IPProtocol& protocol, int idx, Node* router);
    static void setPassivePorts(const QString& name, Router* router, IPProtocol* protocol, bool passive);

    static AssessmentValue getPassivePorts(const QString& name, Router* router, IPProtocol* protocol);
    static std::shared_ptr<AccessListEntry> buildAcListEntry(const QString& key);
};

}  // namespace kv
