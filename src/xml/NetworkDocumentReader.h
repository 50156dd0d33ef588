#pragma once

#include "xml/XmlDocument.h"

#include <QStringList>

#include <log4cxx/logger.h>

#include <memory>

namespace kv {

class Network;

// What the formats one element walk reads differ in: kept as data, so every
// format shares the walk, its unknown-name warnings and its number and flag rules.
struct ReadingRules {
    // Numbers as written: a decimal with an optional leading minus, nothing
    // else (Exact); or with surrounding blanks dropped first (Trimmed).
    enum class Numbers { Trimmed, Exact };
    // A password setting "text:level:flag": level and flag taken from the
    // right, so the text may hold ":" (LevelAndFlagLast); or split at runs of
    // ":", ends ignored, at least three fields (Fields).
    enum class Passwords { LevelAndFlagLast, Fields };
    // Which end of a serial line clocks it: the port's own flag (PortFlag), or
    // the cable's clock side, since the format holds no port flag (CableSide).
    enum class ClockSide { PortFlag, CableSide };
    // A route's administrative distance as written (AsWritten), or 255 when
    // it is absent or outside 0-255 (Bounded).
    enum class Distances { AsWritten, Bounded };

    log4cxx::LoggerPtr logger;
    // The router run flags held back until the router is in the network, in this order.
    QStringList delayedRunFlags;
    Numbers numbers;
    Passwords passwords;
    ClockSide clockSide;
    Distances distances;
};

// Builds a new network from a validated document. Every failure is a
// BuildNetworkException, logged as "Parse exception"; the partly built
// network goes with it.
std::unique_ptr<Network> readNetworkDocument(const XmlNode& root, const ReadingRules& rules);

}  // namespace kv
