#pragma once

#include <QString>

namespace kv {

// A receiver of timed debug text, such as a console that asked for debug output.
// The source is the generator that delivers the text.
class DebugListener {
public:
    virtual ~DebugListener() = default;
    virtual void actionPerformed(const void* source, const QString& commandText) = 0;
};

}  // namespace kv
