#pragma once

#include <QString>

#include <optional>

namespace kv {

// Output that a command produces as it goes, for a run too long to build at
// once (a ping of any repeat count). The console asks for the next piece only
// once it has printed the last, so a run holds one piece at a time, and the
// user may break it off.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    // The next piece, its delay markers whole; none once the run is over.
    virtual std::optional<QString> next() = 0;
    // The user broke the run off after `shown` pieces were printed whole:
    // the text that closes it. No piece follows.
    virtual QString abort(qint64 shown) = 0;
};

}  // namespace kv
