#include "network/routing/LsaDatabase.h"

#include "network/router/Router.h"

#include <QVarLengthArray>

#include <utility>

namespace kv {

LsaDatabase::LinkMap& LsaDatabase::linksOf(qint64 area, int type)
{
    ++stamp_;
    auto it = areas_.find(area);
    if (it == areas_.end()) {
        AreaRecord record;
        record.insert(RLA, LinkMap());
        record.insert(SLA, LinkMap());
        it = areas_.insert(area, record);
    }
    return (*it)[type];
}

const LsaDatabase::OspfStubMap& LsaDatabase::getOspfStubs() const
{
    return owner_ ? owner_->getOspfStubs() : carriedStubs_;
}

void LsaDatabase::clear(qint64 area)
{
    auto it = areas_.find(area);
    if (it == areas_.end())
        return;
    ++stamp_;
    it->insert(RLA, LinkMap());
    it->insert(SLA, LinkMap());
}

void LsaDatabase::addOspfNeighbor(const Address& routerId, const QString& state, int priority)
{
    ospfNeighbors_.insert(routerId.toString(), state);
    ospfNeighborPriorities_.insert(routerId.toString(), priority);
}

void LsaDatabase::clearOspfNeighbors()
{
    ospfNeighbors_.clear();
    ospfNeighborPriorities_.clear();
}

}  // namespace kv

#include "network/router/Router.h"

namespace kv {

void LsaDatabase::clear()
{
    for (qint64 area : areas_.keys())
        clear(area);
}

LsaDatabase::AreaRecord LsaDatabase::cloneLinks(const AreaRecord& links)
{
    AreaRecord copy;
    copy.insert(RLA, links.value(RLA));
    copy.insert(SLA, links.value(SLA));
    return copy;
}

bool LsaDatabase::isAreaTotallyStub(qint64 area) const
{
    if (!owner_)
        return false;
    const auto& stubs = owner_->getOspfStubs();
    const auto it = stubs.constFind(area);
    return it != stubs.cend() && it->has_value() && !**it;
}

void LsaDatabase::updateArea(qint64 area, const AreaRecord& links, bool replace)
{
    // An NSSA holds and passes on its links as a stub area does.
    if (isAreaTotallyStub(area))
        return;
    if (replace) {
        // A record of exactly the two maps is stored as it is (shared until either side writes).
        const bool exact = links.size() == 2 && links.contains(RLA) && links.contains(SLA);
        ++stamp_;
        areas_.insert(area, exact ? links : cloneLinks(links));
        return;
    }
    LsaDatabase* target = owner_ && owner_->getOspfLsaDb() ? owner_->getOspfLsaDb() : this;
    // Every router merges every update it receives, and mostly learns nothing
    // new: the held maps (often shared with packets sent out) are written, and
    // so copied, only for a link they lack or hold otherwise. The area and its
    // two maps exist afterwards either way.
    const auto merge = [&](int type) {
        const auto given = links.constFind(type);
        const LinkMap none;
        const LinkMap& from = given == links.cend() ? none : *given;
        const auto held = std::as_const(target->areas_).constFind(area);
        const LinkMap* into = nullptr;
        if (held != target->areas_.cend()) {
            const auto map = held->constFind(type);
            into = map == held->cend() ? nullptr : &*map;
        }
        // Both maps run in key order: one pass over the two finds the given
        // links not held as they are, where a look-up per link costs a search.
        if (into && from.isSharedWith(*into))
            return;
        QVarLengthArray<LinkMap::const_iterator, 8> changed;
        // Whether every held link is among the given ones: then the merge
        // leaves exactly the given map, and takes it shared in place of a copy.
        bool within = true;
        if (into) {
            auto held = into->cbegin();
            for (auto it = from.cbegin(); it != from.cend(); ++it) {
                for (; held != into->cend() && held.key() < it.key(); ++held)
                    within = false;
                const bool there = held != into->cend() && held.key() == it.key();
                if (!there || !(held.value() == it.value()))
                    changed.push_back(it);
                if (there)
                    ++held;
            }
            within = within && held == into->cend();
            if (changed.isEmpty())
                return;
        } else {
            for (auto it = from.cbegin(); it != from.cend(); ++it)
                changed.push_back(it);
        }
        // The target's compact copy follows each link that changes.
        Mirror* following = target->getMirror() ? target->mirror_.held.get() : nullptr;
        LinkMap& written = target->linksOf(area, type);
        for (const auto& it : changed) {
            if (!within)
                addLink(written, it.key(), it.value());
            if (following && !following->follow(area, type, it.key(), it.value()))
                following = nullptr;
        }
        if (within)
            written = from;
        if (following)
            target->mirror_.stamp = target->stamp_;
    };
    merge(RLA);
    merge(SLA);
}

QString LsaDatabase::print() const
{
    QString out;
    for (auto area = areas_.cbegin(); area != areas_.cend(); ++area) {
        for (auto type = area->cbegin(); type != area->cend(); ++type) {
            for (auto link = type->cbegin(); link != type->cend(); ++link)
                out += QString::number(area.key()) + QStringLiteral("   ") + QString::number(type.key())
                    + QStringLiteral("   ") + link.key().toString() + QStringLiteral("   ") + link.value().toString()
                    + QLatin1Char('\n');
        }
    }
    return out + QLatin1Char('\n');
}

QList<Address> LsaDatabase::linksInArea(qint64 area) const
{
    QList<Address> out;
    const auto it = areas_.constFind(area);
    if (it == areas_.cend())
        return out;
    out << it->value(RLA).keys();
    out << it->value(SLA).keys();
    return out;
}

int LsaDatabase::getType(const Address& linkId) const
{
    for (const auto& record : areas_) {
        for (auto type = record.cbegin(); type != record.cend(); ++type) {
            if (type->contains(linkId))
                return type.key();
        }
    }
    return -1;
}

std::optional<QString> LsaDatabase::getOspfNeighborState(const QString& routerId) const
{
    const auto it = ospfNeighbors_.constFind(routerId);
    return it == ospfNeighbors_.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<int> LsaDatabase::getOspfNeighborPriority(const QString& routerId) const
{
    const auto it = ospfNeighborPriorities_.constFind(routerId);
    return it == ospfNeighborPriorities_.cend() ? std::nullopt : std::optional<int>(*it);
}

}  // namespace kv
