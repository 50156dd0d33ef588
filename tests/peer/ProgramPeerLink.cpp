// The peer tests run with the program's peer link installed, as the program
// installs it at start-up: a connector device without a link of its own talks
// through the (never signed-in) program session.
#include "network/link/PeerLink.h"
#include "peer/ConfluoFacade.h"

namespace {
const bool installed = [] {
    kv::PeerLink::setFactory([] { return std::make_shared<kv::ConfluoFacade>(kv::ConfluoFacade::programSession()); });
    return true;
}();
}  // namespace
