#pragma once

#include "parser/switch/SwitchModeParser.h"

namespace kv {

// The host's command prompt ("C:\>"): full keywords only; ping, tracert and
// telnet take the rest of the line as free text.
class HostParser : public QuietModeParser {
public:
    HostParser();
    HostParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

}  // namespace kv
