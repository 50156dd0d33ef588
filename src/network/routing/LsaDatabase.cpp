#include "network/routing/LsaDatabase.h"

#include "network/router/Router.h"

namespace kv {

LsaDatabase::LinkMap& LsaDatabase::linksOf(qint64 area, int type)
{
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
