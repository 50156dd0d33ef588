/*
 * Builds the shared message bundle once, even when several threads make the first call together.
 */
#include "network/NetworkResources.h"

#include <memory>

namespace kv {

NetworkResources& NetworkResources::getInstance()
{
    static NetworkResources* resources = [] {
        // If initialise() throws, the object is freed and the next call tries again.
        std::unique_ptr<NetworkResources> r(new NetworkResources(QStringLiteral("network")));
        r->initialise();
        return r.release();
    }();
    return *resources;
}

}  // namespace kv
