#pragma once

#include "util/TextError.h"

namespace kv {

// An input/output failure (a file that is missing, unreadable or too large).
class IOException : public TextError {
public:
    using TextError::TextError;
};

}  // namespace kv
