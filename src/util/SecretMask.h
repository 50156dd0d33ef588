#pragma once

#include <QString>

namespace kv {

// Masks the secret words of a typed command line before it is logged: everything
// after a password, secret or key keyword (typed in full or abbreviated) becomes
// "*****". The keyword itself stays so the log still shows what was configured.
class SecretMask {
public:
    static const QString kMask;
    static QString mask(const QString& line);
};

}  // namespace kv
