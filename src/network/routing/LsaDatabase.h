#pragma once

#include "network/addr/Address.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kv {

class Router;

// A router's OSPF link-state database: per area its router links and summary
// links (link id to advertising router id), the neighbour tables, DR and BDR.
// All OSPF processes of the router share it; it runs no timers and sends nothing.
class LsaDatabase {
public:
    static constexpr int RLA = 1;  // router links
    static constexpr int SLA = 3;  // summary links

    using LinkMap = QMap<Address, Address>;
    using AreaRecord = QMap<int, LinkMap>;

    using OspfStubMap = QMap<qint64, std::optional<bool>>;

    explicit LsaDatabase(Router* owner) : owner_(owner) {}
    // A database read from a peer's packet: no owner here, only the stub-area
    // table that came with it (see getCarriedStubs).
    LsaDatabase() : owner_(nullptr) {}

    // None for a database read from a peer.
    Router* getOwner() const { return owner_; }
    // The owner's stub-area table; for a database read from a peer, the one it carried.
    const OspfStubMap& getOspfStubs() const;
    OspfStubMap& getCarriedStubs() { return carriedStubs_; }
    // Area numbers, ascending.
    QList<qint64> getAreas() const { return areas_.keys(); }
    // The area's record; an area not held gives an empty record and stays out.
    AreaRecord getArea(qint64 area) const { return areas_.value(area); }
    // The live link maps of the area; asking creates the area with both maps.
    LinkMap& getRouterLinks(qint64 area) { return linksOf(area, RLA); }
    LinkMap& getSummaryLinks(qint64 area) { return linksOf(area, SLA); }
    // Puts one link, replacing a link id equal by value.
    static void addLink(LinkMap& links, const Address& linkId, const Address& advRouter) { links.insert(linkId, advRouter); }
    // Takes `from`'s record of the area as it stands, shared until either writes.
    void shareArea(qint64 area, const LsaDatabase& from)
    {
        ++stamp_;
        areas_.insert(area, from.areas_.value(area));
    }
    // Empties the area's link maps; the area stays listed.
    void clear(qint64 area);
    // clear(area) for every area.
    void clear();
    // A record with exactly a router-link and a summary-link map copied from `links`.
    static AreaRecord cloneLinks(const AreaRecord& links);
    // Stores (replace) or merges the record for the area; totally stubby areas
    // of the owner are left alone.
    void updateArea(qint64 area, const AreaRecord& links, bool replace);
    // Area, type, link id and advertising router per line, then an empty line.
    QString print() const;
    // Router link ids, then summary link ids; an unknown area is not created.
    QList<Address> linksInArea(qint64 area) const;
    bool isAreaTotallyStub(qint64 area) const;
    // The type under which the link id is first found; -1 when nowhere.
    int getType(const Address& linkId) const;

    // A compact copy of the link maps, kept by the code that last wrote them
    // all, and valid while nothing else changes them: that code reads the
    // copy in place of walking the maps again. A merge (updateArea) hands
    // the copy each link it changes; one the copy cannot follow ends it.
    // A copy of the database starts without one.
    struct Mirror {
        virtual ~Mirror() = default;
        virtual bool follow(qint64 area, int type, const Address& linkId, const Address& advRouter) = 0;
    };
    void setMirror(std::shared_ptr<Mirror> mirror) const
    {
        mirror_.held = std::move(mirror);
        mirror_.stamp = stamp_;
    }
    // None once the link maps changed after setMirror.
    const Mirror* getMirror() const { return mirror_.held && mirror_.stamp == stamp_ ? mirror_.held.get() : nullptr; }
    // Changes whenever the link maps may have.
    std::uint64_t getStamp() const { return stamp_; }

    const std::optional<Address>& getDR() const { return dr_; }
    const std::optional<Address>& getBDR() const { return bdr_; }
    void setDR(const std::optional<Address>& dr) { dr_ = dr; }
    void setBDR(const std::optional<Address>& bdr) { bdr_ = bdr; }

    // Live tables keyed by router-id text.
    QMap<QString, QString>& getOspfNeighbors() { return ospfNeighbors_; }
    const QMap<QString, QString>& getOspfNeighbors() const { return ospfNeighbors_; }
    QMap<QString, int>& getOspfNeighborPriorities() { return ospfNeighborPriorities_; }
    const QMap<QString, int>& getOspfNeighborPriorities() const { return ospfNeighborPriorities_; }
    void addOspfNeighbor(const Address& routerId, const QString& state, int priority);
    std::optional<QString> getOspfNeighborState(const QString& routerId) const;
    std::optional<int> getOspfNeighborPriority(const QString& routerId) const;
    void clearOspfNeighbors();

private:
    LinkMap& linksOf(qint64 area, int type);

    Router* owner_;
    OspfStubMap carriedStubs_;
    QMap<qint64, AreaRecord> areas_;
    // Counts the calls that may change `areas_` (a live map handed out counts once).
    std::uint64_t stamp_ = 0;
    // A cache, set on a database read as const, and never copied.
    struct MirrorSlot {
        MirrorSlot() = default;
        MirrorSlot(const MirrorSlot&) {}
        MirrorSlot& operator=(const MirrorSlot&)
        {
            held.reset();
            stamp = 0;
            return *this;
        }
        MirrorSlot(MirrorSlot&&) = default;
        MirrorSlot& operator=(MirrorSlot&&) = default;
        std::shared_ptr<Mirror> held;
        std::uint64_t stamp = 0;
    };
    mutable MirrorSlot mirror_;
    QMap<QString, QString> ospfNeighbors_;
    QMap<QString, int> ospfNeighborPriorities_;
    std::optional<Address> dr_;
    std::optional<Address> bdr_;
};

}  // namespace kv
