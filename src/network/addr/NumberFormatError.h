#pragma once

#include "util/TextError.h"

namespace kv {

// A text that is no valid decimal or hexadecimal number, IPv4 address or MAC
// address, or a MAC group out of range. The command layer catches it and prints
// its own invalid-input text, so it stands apart from PlexavianException.
class NumberFormatError : public TextError {
public:
    using TextError::TextError;
};

}  // namespace kv
