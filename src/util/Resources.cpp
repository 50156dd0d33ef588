#include "util/Resources.h"

#include <memory>

namespace kv {

Resources& Resources::getInstance()
{
    // The function-local static makes the first creation safe across threads.
    static Resources* resources = [] {
        std::unique_ptr<Resources> r(new Resources(QStringLiteral("kv")));
        r->initialise();
        return r.release();
    }();
    return *resources;
}

}  // namespace kv
