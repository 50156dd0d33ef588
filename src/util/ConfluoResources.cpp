#include "util/ConfluoResources.h"

#include <memory>

namespace kv {

ConfluoResources& ConfluoResources::getInstance()
{
    static ConfluoResources* resources = [] {
        std::unique_ptr<ConfluoResources> r(new ConfluoResources(QStringLiteral("confluo")));
        r->initialise();
        return r.release();
    }();
    return *resources;
}

}  // namespace kv
