#pragma once

#include "network/addr/Address.h"
#include "network/device/Password.h"
#include "network/port/SerialInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/OspfNetwork.h"
#include "network/switch/Vlan.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kv {

class AccessList;
class AccessListEntry;
class IPRoute;
class PortDuplexMode;

// The value an assessment item holds or reads from a device: one of the value
// forms of the device settings, or none. Lists hold further values (an
// address and its mask, a pool's four parts); an address array may hold
// empty places. Duplex modes are the shared values, held by pointer; routes
// and access-list entries are shared objects.
//
// A device's collections (host table, VLANs, access lists, NAT tables, a
// protocol's statements) are read as snapshots: copies taken at the moment of
// reading, in the device's own order and under its own keys. A value may
// outlive the device it was read from (an item keeps it, a template copy
// carries it), so it never points into a device.
class AssessmentValue {
public:
    using List = std::vector<AssessmentValue>;
    using AddressArray = std::vector<std::optional<Address>>;
    // A keyed collection in key order: a host table, pools, routes, statements.
    using Map = QMap<QString, AssessmentValue>;
    using Vlans = QList<Vlan>;
    // Copies of a router's access lists, each with no owning store.
    using AccessLists = std::vector<std::shared_ptr<const AccessList>>;
    using Storage = std::variant<std::monostate, QString, qint32, qint64, bool, const PortDuplexMode*, Address,
        Password, std::shared_ptr<IPRoute>, OspfNetwork, BgpNetwork, FrameRelayRoute,
        std::shared_ptr<AccessListEntry>, AddressArray, List, Map, Vlans, AccessLists>;

    AssessmentValue() = default;
    template <typename T>
        requires std::is_constructible_v<Storage, T&&>
                 && (!std::is_same_v<std::remove_cvref_t<T>, AssessmentValue>)
    AssessmentValue(T&& value) : storage_(std::forward<T>(value))
    {
    }
    // A plain C string is text, never a flag.
    AssessmentValue(const char* text) : storage_(QString::fromUtf8(text)) {}
    AssessmentValue(const PortDuplexMode& mode) : storage_(&mode) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(storage_); }
    explicit operator bool() const { return !isNone(); }

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(storage_);
    }
    // The held value of form T; a value of another form is a value error.
    template <typename T>
    const T& as() const
    {
        if (const T* held = std::get_if<T>(&storage_))
            return *held;
        wrongForm();
    }
    template <typename T>
    const T* tryAs() const
    {
        return std::get_if<T>(&storage_);
    }
    const Storage& storage() const { return storage_; }

    // The value's text: a text as it is, numbers in decimal, flags as "true" or
    // "false", addresses dotted, lists in brackets; none is a null text. A
    // password gives its log form, never the secret.
    QString toText() const;

    bool operator==(const AssessmentValue& other) const;

private:
    [[noreturn]] static void wrongForm();

    Storage storage_;
};

}  // namespace kv
