#pragma once

#include "network/addr/Address.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <log4cxx/logger.h>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kv {

class DebugListener;
class Node;
class NodeInterface;
class Packet;
class Timer;

// A router's address translator: named address pools, the translation
// definitions of the ip nat commands (kept as "&"-joined entry texts, which
// show commands, the network file and assessment parse), the translation table
// and counter, and the timed NAT debug output. Held by the router's running
// configuration store; the router is referenced, not owned.
class NetworkAddressTranslator {
public:
    static constexpr QLatin1String DYNAMIC{"DYNAMIC"};
    static constexpr QLatin1String STATIC{"STATIC"};
    static constexpr int SOURCE = 1;
    static constexpr int DESTINATION = 2;
    static constexpr int DEBUG_FLUSH_MS = 4000;

    // Start, end and mask of a pool.
    using PoolAddresses = std::array<Address, 3>;
    // Inside global address and outside address (none unless overloaded).
    using TranslationPair = std::array<std::optional<Address>, 2>;
    using TranslationTable = std::map<Address, TranslationPair>;
    using TranslationMap = QMap<QString, QStringList>;

    // The allocation state of one pool. The pool is the start address and every
    // usable host address after it, up to the end address and within the start's
    // subnet; it is kept as that range, never listed, so a pool of any size costs
    // the same. Addresses are handed out in Address (text) order, found lazily
    // among those not handed out.
    class NatPoolAddressRange {
    public:
        NatPoolAddressRange(NetworkAddressTranslator* owner, const Address& start, const Address& end,
                            const Address& mask);
        // The least free address, then handed out; none when all are.
        std::optional<Address> nextAddress();
        void releaseAddress(const std::optional<Address>& address);
        void releaseAll();
        // Marks a pool address handed out.
        void take(const Address& address);
        bool inRange(const Address& address) const;

        const Address& getStart() const { return start_; }
        const Address& getEnd() const { return end_; }
        const Address& getMask() const { return mask_; }
        quint64 getFreeCount() const;
        // The address nextAddress would hand out now.
        std::optional<Address> peekAddress() const;
        std::set<Address> getIneligible() const;

    private:
        bool isMember(quint32 bits) const;
        // Pool addresses in [low, high].
        quint64 countMembers(quint32 low, quint32 high) const;
        std::optional<quint32> leastFree(int level, quint32 prefix) const;

        Address start_;
        Address end_;
        Address mask_;
        quint32 startBits_;
        quint32 lastBits_;  // the highest address the pool may hold (startBits_ when only the start)
        quint64 size_;
        std::set<quint32> used_;
        NetworkAddressTranslator* owner_;
        mutable QMutex mutex_;
    };

    explicit NetworkAddressTranslator(Node* router);
    ~NetworkAddressTranslator();
    NetworkAddressTranslator(const NetworkAddressTranslator&) = delete;
    NetworkAddressTranslator& operator=(const NetworkAddressTranslator&) = delete;

    // Definitions. Each replaces the entry of the same key (text before the
    // first "&") in its list; directions other than those documented are ignored.
    void definePatTranslation(int accessList, const QString& poolOrPort, bool isInterface);
    void defineInsideTranslation(int direction, int accessList, const QString& pool);
    void defineInsideTranslation(int direction, const Address& local, const Address& global);
    void defineOutsideTranslation(int direction, int accessList, const QString& pool);
    void defineOutsideTranslation(int direction, const Address& first, const Address& second);
    // Removals match by key only; removing an entry empties the translation table.
    void removePatTranslation(int accessList, const QString& poolOrPort, bool isInterface);
    void removeInsideTranslation(int direction, int accessList, const QString& pool);
    void removeInsideTranslation(int direction, const Address& local, const Address& global);
    void removeOutsideTranslation(int direction, int accessList, const QString& pool);
    void removeOutsideTranslation(int direction, const Address& first, const Address& second);

    // Pools. Adding a pool of an existing name resets its allocation state.
    void addNatPool(const QString& name, const Address& start, const Address& end, const Address& mask);
    void removeNatPool(const QString& name);
    std::optional<PoolAddresses> getNatPool(const QString& name) const;
    QMap<QString, PoolAddresses>& getNatPool() { return natPool_; }
    // Replaces the pool map only; ranges missing for a pool are built on first use.
    void SetNatPool(QMap<QString, PoolAddresses> pools) { natPool_ = std::move(pools); }
    NatPoolAddressRange* getNatPoolAddressRange(const QString& name) const;
    std::map<QString, std::unique_ptr<NatPoolAddressRange>>& getNatPoolAddressRange()
    {
        return natPoolAddressRangeMap_;
    }

    // The live list of that kind, or none for another kind text.
    QStringList* getInsideSourceTranslations(const QString& kind);
    QStringList* getInsideDestinationTranslations(const QString& kind);
    QStringList* getOutsideSourceTranslations(const QString& kind);
    TranslationMap& getInsideSourceTranslationsMap() { return insideSourceTranslations_; }
    TranslationMap& getInsideDestinationTranslationsMap() { return insideDestinationTranslations_; }
    TranslationMap& getOutsideSourceTranslationsMap() { return outsideSourceTranslations_; }

    Node* getRouter() const { return router_; }
    void setRouter(Node* router) { router_ = router; }
    bool isEmpty() const;
    // Pools (all addresses free again) and definitions; no table, counter or
    // debug state, and no router until the adopting store sets one.
    std::unique_ptr<NetworkAddressTranslator> clone() const;

    // "S0/0" <-> "SERIAL0/0", "F0/1" <-> "FASTETHERNET0/1"; others unchanged.
    static QString getLongPortName(const QString& name);
    static QString getPortName(const QString& name);

    // Translates a packet taken in at a NAT inside or outside port: the source
    // on an inside port, the destination on an outside port. Problems are
    // recorded as troubleshooting texts; the packet always goes on.
    Packet& natTranslator(NodeInterface& port, Packet& packet);

    qint64 getStatistics() const { return translationCounter_; }
    void setStatistics(qint64 count) { translationCounter_ = count; }
    void clearStatistics() { translationCounter_ = 0; }
    TranslationTable& getStatisticsTranslationMap() { return translationTable_; }
    // Empties the translation table and gives every pool address back.
    void clearTranslations();
    qint64 getDebugCounter() const { return debugCtr_; }

    // On starts the 4000 ms flush; off stops it and drops lines not yet shown.
    void setDebugRunning(bool on);
    bool isDebugRunning() const { return debugRunning_; }
    void addDebugListener(DebugListener* listener);
    void removeDebugListener(DebugListener* listener);
    void timerStart();
    void timerStop();
    // Text not yet flushed.
    QString getDebugBuffer() const;

protected:
    void updateDebugListeners(const QString& text);

private:
    enum class Way { Outbound, Inbound };

    static QString keyOf(const QString& entry);
    // Puts the entry in place of the one with the same key.
    static void enter(QStringList& list, const QString& entry);
    // Removes the first entry with the entry's key; empties the table when found.
    void removeByKey(QStringList& list, const QString& entry);
    NatPoolAddressRange* rangeFor(const QString& pool);
    // Whether an inside host's traffic may leave with `address` as its source:
    // a translation holds it, a static rule names it, a pool of a rule holds
    // it, or an overload rule uses a port that has it.
    bool givesOut(const Address& address);
    bool accessListPermits(int number, const std::optional<Address>& source) const;
    void record(const QString& key, const QVariantList& arguments) const;
    QString routerName() const;
    // The static rules: the global address of an inside host, the host of a global address.
    std::optional<Address> staticGlobalOf(const std::optional<Address>& local) const;
    // The pool address for an inside host: the one its translation holds, or
    // under overload the one the others share, or a free one; none when all are taken.
    std::optional<Address> poolAddressFor(NatPoolAddressRange& range, const std::optional<Address>& source,
                                          bool overload);
    std::optional<Address> staticLocalOf(const std::optional<Address>& global) const;
    std::optional<Address> translateAddress(const std::optional<Address>& address, Way way,
                                            const std::optional<Address>& natAddress,
                                            const std::optional<Address>& outside,
                                            const std::optional<Address>& replyFrom = std::nullopt);
    void buildDebugMessage(const std::optional<Address>& a, const std::optional<Address>& b,
                           const std::optional<Address>& c);
    void flush();

    log4cxx::LoggerPtr logger_;
    QMap<QString, PoolAddresses> natPool_;
    std::map<QString, std::unique_ptr<NatPoolAddressRange>> natPoolAddressRangeMap_;
    TranslationMap insideSourceTranslations_;
    TranslationMap insideDestinationTranslations_;
    TranslationMap outsideSourceTranslations_;
    qint64 translationCounter_ = 0;
    TranslationTable translationTable_;
    std::optional<Address> lastOutbound_;  // the inside host translated last on its way out
    qint64 debugCtr_ = 1;
    QList<DebugListener*> debugListeners_;
    Node* router_;
    std::unique_ptr<Timer> timer_;
    QString debugBuffer_;
    mutable QMutex bufferMutex_;
    bool debugRunning_ = false;
};

}  // namespace kv
