#pragma once

#include "network/packet/AccessListCheck.h"
#include "network/addr/Address.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Config;
class Packet;

// One permit or deny entry of a standard or extended access list.
class AccessListEntry {
public:
    AccessListEntry(bool permit, const std::optional<Address>& source);
    AccessListEntry(bool permit, const std::optional<Address>& source, const std::optional<Address>& mask);
    // The protocol text is kept as given.
    AccessListEntry(bool permit, const std::optional<QString>& protocol, const std::optional<Address>& source,
                    const std::optional<Address>& sourceMask, const std::optional<Address>& destination,
                    const std::optional<Address>& destinationMask);

    void setSourceAddress(const std::optional<Address>& a) { sourceAddress_ = a; }
    void setMask(const std::optional<Address>& a) { sourceMask_ = a; }
    void setDestAddress(const std::optional<Address>& a) { destinationAddress_ = a; }
    void setDestinationMask(const std::optional<Address>& a) { destinationMask_ = a; }
    const std::optional<Address>& getSourceAddress() const { return sourceAddress_; }
    const std::optional<Address>& getMask() const { return sourceMask_; }
    const std::optional<Address>& getDestAddress() const { return destinationAddress_; }
    const std::optional<Address>& getDestinationMask() const { return destinationMask_; }
    // Stored in lower case.
    void setProtocol(const std::optional<QString>& protocol);
    const std::optional<QString>& getProtocol() const { return protocol_; }
    // "23" and "t..." become "telnet", "80" and "w..." "www", "f..." "ftp", "h..." "http".
    void setPort(const std::optional<QString>& port);
    const std::optional<QString>& getPort() const { return port_; }
    void setIsPermit(bool permit) { isPermit_ = permit; }
    bool isPermit() const { return isPermit_; }
    bool isDeny() const { return !isPermit_; }
    void setIsHost(bool host) { isSourceHost_ = host; }
    bool isHost() const { return isSourceHost_; }
    void setIsDestinationHost(bool host) { isDestHost_ = host; }
    bool isDestinationHost() const { return isDestHost_; }
    void setEstablished(bool on) { established_ = on; }
    bool isEstablished() const { return established_; }
    void setEchoReply(bool on) { echoReply_ = on; }
    bool isEchoReply() const { return echoReply_; }
    void setUnreachable(bool on) { unreachable_ = on; }
    bool isUnreachable() const { return unreachable_; }
    bool isAnySource() const;
    bool isAnyDestination() const;

    bool matches(const std::optional<Address>& address) const;
    bool matchesExtended(const Packet& packet) const;
    bool equals(const AccessListEntry& other) const;
    // Whether some packet may match both entries: their addresses overlap
    // and, in extended lists, neither protocol nor port keeps them apart.
    // Errs towards yes where the fields cannot tell.
    bool mayShareMatches(const AccessListEntry& other, bool standard) const;
    friend bool operator==(const AccessListEntry& a, const AccessListEntry& b) { return a.equals(b); }
    AccessListEntry clone() const;
    QString toString() const;
    // The entry as the running configuration prints it after the list id
    // (" permit any", " deny   tcp any host 10.1.1.1 eq www").
    QString configText(bool standard) const;
    // An extended entry's text after its permit or deny word.
    QString extendedText() const;

private:
    std::optional<Address> sourceAddress_;
    std::optional<Address> sourceMask_;
    std::optional<Address> destinationAddress_;
    std::optional<Address> destinationMask_;
    std::optional<QString> protocol_;
    std::optional<QString> port_;
    bool isPermit_;
    bool isSourceHost_ = false;
    bool isDestHost_ = false;
    bool established_ = false;
    bool echoReply_ = false;
    bool unreachable_ = false;
};

// A numbered or named access list of a router's configuration store.
class AccessList : public AccessListCheck {
public:
    static constexpr int STANDARD = 1;
    static constexpr int EXTENDED = 2;

    AccessList(Config* parent, const std::optional<QString>& id, int type);
    // Extended for 100..199, standard otherwise.
    AccessList(Config* parent, int number);

    void setParent(Config* parent) { parent_ = parent; }
    Config* getParent() const { return parent_; }
    void setId(const std::optional<QString>& id) { id_ = id; }
    // 1..199 in decimal; anything else leaves no identifier.
    void setId(int number);
    const std::optional<QString>& getId() const { return id_; }
    int getType() const { return type_; }
    bool isStandardList() const override { return type_ == STANDARD; }
    void setEntries(QList<AccessListEntry> entries) { entries_ = std::move(entries); }
    QList<AccessListEntry>& getEntries() { return entries_; }
    const QList<AccessListEntry>& getEntries() const { return entries_; }
    // Ignored when an equal entry is there already.
    void addEntry(const AccessListEntry& entry);
    void removeEntry(const AccessListEntry& entry) { entries_.removeOne(entry); }
    bool contains(const AccessListEntry& entry) const { return entries_.contains(entry); }
    bool hasAllDeny() const override;
    // First matching entry decides; nothing matching refuses.
    bool allow(const Packet& packet) const override;
    void notifyNetworkChanged();
    // Numbers in numeric order, else by text.
    int compareTo(const AccessList* other) const;
    std::unique_ptr<AccessList> clone() const;

private:
    Config* parent_;
    QList<AccessListEntry> entries_;
    std::optional<QString> id_;
    int type_;
};

}  // namespace kv
