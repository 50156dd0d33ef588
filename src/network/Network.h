#pragma once

#include "network/Attachment.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

class NetworkListener;
class Node;
class NodeInterface;
class PacketEvent;
class PacketListener;
class TelnetEventListener;

// One simulated network: its devices (owned), attachments, troubleshooting
// texts and the listeners that follow it. Listeners are referenced and must
// unregister before they go away.
class Network {
public:
    static constexpr QLatin1String DEFAULT_NAME{"DEFAULT"};
    static constexpr int UNICODE_A = 64;
    static constexpr int CONFLUO_LIMIT = 1;
    static constexpr int REMOTE_CONFLUO_APP_LIMIT = 2;

    // A null or empty name becomes "DEFAULT".
    explicit Network(const QString& name = QString(DEFAULT_NAME));
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Identity.
    QString getName() const { return name_; }
    void setName(const QString& name);
    QString toString() const { return name_; }
    // Trimmed, cut before the first ".pxm".
    QString getDisplayName() const;
    bool equals(const Network* other) const;
    const std::optional<QString>& getDescription() const { return description_; }
    void setDescription(const std::optional<QString>& text) { description_ = text; }
    // Never logged or shown by the network itself.
    const std::optional<QString>& getPassword() const { return password_; }
    void setPassword(const std::optional<QString>& password) { password_ = password; }
    bool isPasswordProtected() const { return password_ && !password_->trimmed().isEmpty(); }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isBuildInProgress() const { return buildInProgress_; }
    void setBuildInProgress(bool on) { buildInProgress_ = on; }
    int getBackgroundColorRGB() const { return backgroundColorRGB_; }
    void setBackgroundColorRGB(int rgb);

    // Devices. The network owns what it holds.
    Node* add(std::unique_ptr<Node> device, bool assignId = true);
    // Unlinks the device, closes its telnet sessions and hands it back; the
    // caller may keep it or let it go.
    std::unique_ptr<Node> remove(Node* device);
    void removeAllNodes();
    const QList<Node*>& getNodes() const { return nodes_; }
    Node* getNode(const std::optional<QString>& type, const std::optional<QString>& id) const;
    Node* getConfluo() const;
    bool containsConfluo() const { return getConfluo() != nullptr; }
    QList<Node*> getRouters() const;

    // Listeners.
    void addListener(NetworkListener* listener);
    void removeListener(NetworkListener* listener);
    void addPacketListener(PacketListener* listener);
    // None empties the list.
    void removePacketListener(PacketListener* listener);
    void deviceChanged(Node* device);
    void portChanged(NodeInterface* port);
    void firePacketUpdate(const PacketEvent& event);

    // Attachments.
    void addAttachment(const Attachment& attachment);
    void remove(const Attachment& attachment) { attachments_.remove(attachment.getFullName()); }
    std::optional<Attachment> getAttachment(const QString& fullName) const;
    const QMap<QString, Attachment>& getAttachments() const { return attachments_; }

    // Troubleshooting texts, each once, in the order first recorded.
    bool isSleuthixEnabled() const { return sleuthixEnabled_; }
    void setSleuthixEnabled(bool on) { sleuthixEnabled_ = on; }
    void addSleuthixMessage(const QString& text);
    void addMultipleSleuthixMessages(const QStringList& texts);
    const QStringList& getSleuthixMessages() const { return sleuthixMsgs_; }
    void clearSleuthixMessages();

    // Whole-network actions.
    void stopAllTimers();
    void startOspfElectionProcess();
    void registerTelnetEventListenerToAllDevices(TelnetEventListener* listener);
    void unregisterTelnetEventListenerFromAllDevices(TelnetEventListener* listener);
    // Routing-update requests: every router drops that protocol's routes and
    // advertises its networks again.
    void requestRIPUpdates();
    void requestOspfUpdates();
    void requestIgrpUpdates();
    void requestEigrpUpdates();
    void requestIsisUpdates();
    // False when another port or sub-interface of the network has the port's address.
    bool isIpAddrUnique(const NodeInterface* port, bool fromRemote) const;

    // Per-model id counters.
    int getHostCounter() const { return hostCounter_; }
    void setHostCounter(int n) { hostCounter_ = n; }
    int getRouter2600Counter() const { return router2600Counter_; }
    void setRouter2600Counter(int n) { router2600Counter_ = n; }
    int getSwitch1900Counter() const { return switch1900Counter_; }
    void setSwitch1900Counter(int n) { switch1900Counter_ = n; }
    int getSwitch2950Counter() const { return switch2950Counter_; }
    void setSwitch2950Counter(int n) { switch2950Counter_ = n; }
    int getSwitch3550Counter() const { return switch3550Counter_; }
    void setSwitch3550Counter(int n) { switch3550Counter_ = n; }
    int getSwitch4000Counter() const { return switch4000Counter_; }
    void setSwitch4000Counter(int n) { switch4000Counter_ = n; }
    int getConfluoCounter() const { return confluoCounter_; }
    void setConfluoCounter(int n) { confluoCounter_ = n; }

    // Bijective base 26: 1 "A", 26 "Z", 27 "AA", 703 "AAA".
    static QString createIdFor(int n);

private:
    int* counterFor(const Node* device);
    void announceDevice(Node* device, int type);
    void requestUpdates(int protocol);
    QList<NetworkListener*> listenersSnapshot() const;

    QString name_;
    std::optional<QString> description_;
    std::optional<QString> password_;
    bool readOnly_ = false;
    bool buildInProgress_ = false;
    int backgroundColorRGB_ = -1;
    bool sleuthixEnabled_ = true;
    QStringList sleuthixMsgs_;
    std::vector<std::unique_ptr<Node>> owned_;
    QList<Node*> nodes_;
    QMap<QString, Attachment> attachments_;
    mutable QMutex listenersMutex_;
    std::optional<QList<NetworkListener*>> listeners_;
    std::optional<QList<PacketListener*>> packetListeners_;
    int hostCounter_ = 0;
    int wirelessHostCounter_ = 0;
    int router2600Counter_ = 0;
    int router3200Counter_ = 0;
    int switch1900Counter_ = 0;
    int switch2950Counter_ = 0;
    int switch3550Counter_ = 0;
    int switch4000Counter_ = 0;
    int confluoCounter_ = 0;
};

}  // namespace kv
