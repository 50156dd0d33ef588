#pragma once

namespace kv {

// Base of every console command. Only what the registry needs for now: the
// command interface (execute, prompts, results) joins with the command framework.
class PlexavianCommand {
public:
    virtual ~PlexavianCommand() = default;
};

}  // namespace kv
