#pragma once

#include <QString>

#include <optional>

namespace kv {

class Config;
class Network;

// The interface of every device. So far only what packets and packet events read
// of a device; the device model extends it.
class Node {
public:
    virtual ~Node() = default;
    // Letter id within the model; none until the network gives one.
    virtual std::optional<QString> getId() const = 0;
    // Display name: trimmed type text, a blank and the id ("2600 Router A").
    virtual QString getName() const = 0;
    // None until the device is added to a network.
    virtual Network* getNetwork() const = 0;
    virtual Config* getRunningConfig() const = 0;
};

}  // namespace kv
