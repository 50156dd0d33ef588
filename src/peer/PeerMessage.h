#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// One message of the remote-network protocol between two programs: the request
// or reply id ("request:has-address", "response:has-address", ...), the sender and
// recipient accounts, a serial that pairs a reply with its request, and the named
// fields of the packet extension (destNetwork, connectedInterfaceName, result, ...).
struct PeerMessage {
    QString id;
    QString from;
    QString to;
    quint64 serial = 0;
    QMap<QString, QString> fields;
    // The list of texts of the payload (network names); none when not sent.
    std::optional<QStringList> list;

    bool isReply() const { return id.startsWith(QLatin1String("response:")); }
    bool has(const QString& name) const { return fields.contains(name); }
    // A null text when the field is absent.
    QString field(const QString& name) const { return fields.value(name); }
    PeerMessage& set(const QString& name, const QString& value)
    {
        fields.insert(name, value);
        return *this;
    }
};

}  // namespace kv
