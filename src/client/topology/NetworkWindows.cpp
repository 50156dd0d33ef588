/*
 * Forwards registry lookups and network replacements to two installed functions, and does nothing
 * or gives null while they are unset.
 */
#include "client/topology/NetworkWindows.h"

namespace kv {

namespace {
NetworkWindows::Finder& finder()
{
    // A function-local static is built on first call, so install() works even during static
    // initialisation.
    static NetworkWindows::Finder fn;
    return fn;
}
NetworkWindows::Replacer& replacer()
{
    static NetworkWindows::Replacer fn;
    return fn;
}
}  // namespace

void NetworkWindows::install(Finder find, Replacer replace)
{
    finder() = std::move(find);
    replacer() = std::move(replace);
}

NetworkWindows* NetworkWindows::get() { return finder() ? finder()(true) : nullptr; }

NetworkWindows* NetworkWindows::existing() { return finder() ? finder()(false) : nullptr; }

void NetworkWindows::replaceNetwork(const Network* oldNetwork, Network* newNetwork)
{
    if (replacer())
        replacer()(oldNetwork, newNetwork);
}

}  // namespace kv
