#pragma once

#include <QHash>

#include <memory>

namespace kv {

class Mode;

// The process-wide maker and keeper of the command modes: one mode object per
// type code, made with a new parser of its grammar on the first request and
// shared by every console and telnet session from then on.
class ModeFactory {
public:
    static ModeFactory& getInstance();

    // The mode of the type code; null for a code outside the table.
    Mode* getMode(int code);

private:
    ModeFactory();
    ~ModeFactory();

    QHash<int, Mode*> cache_;
};

}  // namespace kv
