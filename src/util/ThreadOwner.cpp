#include "util/ThreadOwner.h"

#include "util/Logging.h"

#include <cstdio>
#include <cstdlib>

namespace kv {

#ifdef NDEBUG
std::atomic<bool> ThreadOwner::enabled_{false};
#else
std::atomic<bool> ThreadOwner::enabled_{true};
#endif

void ThreadOwner::fail(const char* what)
{
    const std::string message =
        std::string(what ? what : "?") + " called on a thread that does not own the network model";
    LOG4CXX_FATAL(logging::getLogger("ThreadOwner"), message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kv
