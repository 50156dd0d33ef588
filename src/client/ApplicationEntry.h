#pragma once

namespace kv {

// The shared entry point of both editions. The starting executable has put the
// product properties (kv.company, kv.product, ...) into the system properties.
int runApplication(int argc, char** argv);

}  // namespace kv
