#pragma once

namespace kv {

class Packet;

// What the packet path asks of an access list.
class AccessListCheck {
public:
    virtual ~AccessListCheck() = default;
    virtual bool allow(const Packet& packet) const = 0;
    // Every entry denies.
    virtual bool hasAllDeny() const = 0;
    virtual bool isStandardList() const = 0;
};

}  // namespace kv
