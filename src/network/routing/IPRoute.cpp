#include "network/routing/IPRoute.h"

#include "network/port/LoopbackInterface.h"
#include "network/routing/RoutingClock.h"

#include <QDateTime>

#include <charconv>
#include <cstddef>
#include <new>

namespace kv {

namespace {

// Under AddressSanitizer every copy takes fresh memory, so a use after free of
// a route is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KV_ROUTE_BLOCKS_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_ROUTE_BLOCKS_PLAIN 1
#endif
#endif

// Every update copies each route once per port and once per hop, and drops the
// copies soon after: a free list of blocks of the one size those copies take
// spares the general allocator that churn. It keeps a bounded number of blocks.
// A list lives as long as the program: a route released during exit, after
// the thread's own objects are gone, still finds it.
class BlockList {
public:
    explicit BlockList(std::size_t size) : size_(size) {}
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    void* take()
    {
        if (!head_)
            return ::operator new(size_);
        Node* block = head_;
        head_ = block->next;
        --count_;
        return block;
    }
    void give(void* block)
    {
        if (count_ >= kKept) {
            ::operator delete(block);
            return;
        }
        head_ = new (block) Node{head_};
        ++count_;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kKept = 1024;
    std::size_t size_;
    Node* head_ = nullptr;
    std::size_t count_ = 0;
};

template <class T>
struct CopyAllocator {
    using value_type = T;
    CopyAllocator() = default;
    template <class U>
    CopyAllocator(const CopyAllocator<U>&)
    {
    }
    static BlockList& blocks()
    {
        static thread_local BlockList* list = new BlockList(sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T));
        return *list;
    }
    T* allocate(std::size_t n)
    {
#ifndef KV_ROUTE_BLOCKS_PLAIN
        if (n == 1)
            return static_cast<T*>(blocks().take());
#endif
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n)
    {
#ifndef KV_ROUTE_BLOCKS_PLAIN
        if (n == 1) {
            blocks().give(p);
            return;
        }
#else
        // Sized deallocation is off by default in clang; a plain delete serves both.
        static_cast<void>(n);
#endif
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const CopyAllocator<U>&) const
    {
        return true;
    }
};

bool keyedByValues(const IPRoute::SendersMap& senders)
{
    for (auto it = senders.cbegin(); it != senders.cend(); ++it) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, it.value()).ptr;
        if (it.key() != QLatin1StringView(digits, end - digits))
            return false;
    }
    return true;
}

}  // namespace

IPRoute::IPRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop)
    : routerInterfaces_(InterfaceMap()),
      lastUpdate_(RoutingClock::nowMillis()),
      destinationNetwork_(destination),
      destinationSubnetMask_(mask),
      nextHopAddress_(nextHop),
      adminDistance_(nextHop ? STATIC_AD : DIRECT_AD)
{
}

IPRoute::IPRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop,
                 const std::optional<InterfaceMap>& interfaces)
    : IPRoute(destination, mask, nextHop)
{
    routerInterfaces_ = interfaces;
}

QString IPRoute::toString() const
{
    auto opt = [](const std::optional<Address>& a) { return a ? a->toString() : QStringLiteral("null"); };
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("IPRoute [ destinationNetwork=") + destinationNetwork_.toString()
        + QStringLiteral(", destinationSubnetMask=") + destinationSubnetMask_.toString()
        + QStringLiteral(", nextHopAddress=") + opt(nextHopAddress_) + QStringLiteral(", routerInterfaces=")
        + (routerInterfaces_ ? QString::number(routerInterfaces_->size()) : QStringLiteral("null"))
        + QStringLiteral(", adminDistance=") + QString::number(adminDistance_) + QStringLiteral(", metric=")
        + QString::number(metric_) + QStringLiteral(", lastUpdate=")
        + QDateTime::fromMSecsSinceEpoch(lastUpdate_).toString() + QStringLiteral(", autonomousSystem=")
        + QString::number(autonomousSystem_) + QStringLiteral(", areaNumber=") + QString::number(areaNumber_)
        + QStringLiteral(", sender=") + (sender_ ? sender_->toString() : QStringLiteral("null"))
        + QStringLiteral(", rip2=") + flag(rip2_) + QStringLiteral(", candidateDefault=") + flag(candidateDefault_);
}

void IPRoute::addRedistributor(const Router* router)
{
    if (isRedistributedBy(router))
        return;
    auto* next = new Redistributors;
    if (redistributors_)
        next->routers = redistributors_->routers;
    next->routers.append(router);
    redistributors_ = QExplicitlySharedDataPointer<const Redistributors>(next);
}

void IPRoute::setInterfaces(const std::optional<InterfaceMap>& interfaces)
{
    bool grows = false;
    if (interfaces) {
        for (auto it = interfaces->cbegin(); it != interfaces->cend() && !grows; ++it)
            grows = !routerInterfaces_ || !routerInterfaces_->contains(it.key());
    }
    if (grows)
        growth_.fetch_add(1, std::memory_order_relaxed);
    routerInterfaces_ = interfaces;
}

void IPRoute::setAdminDistance(int distance)
{
    setDistance((distance < 0 || distance > MAX_AD) ? MAX_AD : distance);
    // Stored and received routes carry their distance alone: BGP's two name BGP.
    bgp_ = isBgpDistance(adminDistance_);
}

std::shared_ptr<IPRoute> IPRoute::clone() const
{
    auto copy = std::allocate_shared<IPRoute>(CopyAllocator<IPRoute>(), destinationNetwork_, destinationSubnetMask_,
                                              nextHopAddress_);
    copy->routerInterfaces_.reset();
    copy->key_ = getKey();  // made once here rather than again in every copy
    copy->adminDistance_ = adminDistance_;
    copy->copyCloneScalars(*this);
    copy->sender_ = sender_;
    copy->redistributors_ = redistributors_;
    copy->copyCloneSenders(*this);
    return copy;
}

void IPRoute::renewAsCloneOf(const IPRoute& origin, const std::shared_ptr<IPConfig>& sender,
                             const InterfaceMap& interfaces)
{
    // The key text follows from destination and mask alone.
    if (destinationNetwork_ != origin.destinationNetwork_ || destinationSubnetMask_ != origin.destinationSubnetMask_) {
        destinationNetwork_ = origin.destinationNetwork_;
        destinationSubnetMask_ = origin.destinationSubnetMask_;
        key_ = origin.getKey();
    }
    noteNextHopLeaving(origin.nextHopAddress_);
    nextHopAddress_ = origin.nextHopAddress_;
    lastUpdate_ = RoutingClock::nowMillis();
    copyCloneScalars(origin);
    // Shared records are compared before they are written: most often they
    // are the ones held already.
    if (sender_ != sender)
        sender_ = sender;
    if (redistributors_ != origin.redistributors_)
        redistributors_ = origin.redistributors_;
    copyCloneSenders(origin);
    // The same map shared is the same ports: nothing for a table's index to hear of.
    if (!routerInterfaces_ || !routerInterfaces_->isSharedWith(interfaces))
        setInterfaces(interfaces);
}

void IPRoute::copyCloneScalars(const IPRoute& from)
{
    metric_ = from.metric_;
    autonomousSystem_ = from.autonomousSystem_;
    areaNumber_ = from.areaNumber_;
    rip2_ = from.rip2_;
    isSummary_ = from.isSummary_;
    candidateDefault_ = from.candidateDefault_;
    bgp_ = from.bgp_;
    isisLevel_ = from.isisLevel_;
}

void IPRoute::copyCloneSenders(const IPRoute& from)
{
    // A map already keyed by its values' texts is shared as it is; otherwise
    // it is rebuilt that way.
    if (keyedByValues(from.senders_)) {
        if (!senders_.isSharedWith(from.senders_))
            senders_ = from.senders_;
        return;
    }
    const SendersMap given = from.senders_;
    senders_.clear();
    for (int as : given)
        senders_.insert(QString::number(as), as);
}

bool IPRoute::keepsProtocolTime() const
{
    return isRIP() || isRIP2() || isEigrp() || isIgrp() || isOspf() || isIsis();
}

void IPRoute::setLastProtocolUpdate(qint64 millis)
{
    if (keepsProtocolTime())
        lastUpdate_ = millis;
}

std::optional<qint64> IPRoute::getLastProtocolUpdate() const
{
    if (keepsProtocolTime())
        return lastUpdate_;
    return std::nullopt;
}

bool IPRoute::isIpProtocol() const
{
    return isRIP() || isRIP2() || isIgrp() || isEigrp() || isOspf() || isIsis() || isBgp();
}

bool IPRoute::isDefault() const
{
    if (!(destinationNetwork_ == Address::ZERO_ADDRESS && destinationSubnetMask_ == Address::ZERO_ADDRESS))
        return false;
    bool candidate = nextHopAddress_.has_value();
    if (!candidate && routerInterfaces_ && !routerInterfaces_->isEmpty()) {
        NodeInterface* first = routerInterfaces_->first();
        candidate = dynamic_cast<LoopbackInterface*>(first) != nullptr;
    }
    return candidate;
}

const QString& IPRoute::getKey() const
{
    if (key_.isEmpty())
        key_ = destinationNetwork_.toString() + QLatin1Char('/') + QString::number(destinationSubnetMask_.getShorthand());
    return key_;
}

bool IPRoute::equals(const IPRoute* other) const
{
    return other && destinationNetwork_ == other->destinationNetwork_
        && destinationSubnetMask_ == other->destinationSubnetMask_;
}

}  // namespace kv
