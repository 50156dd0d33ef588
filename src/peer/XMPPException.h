#pragma once

#include "PlexavianException.h"

namespace kv {

// A failure of the messaging session: its text (never a password) and, for
// the session's own refusals, a numeric code (600 not connected, 601 user
// exists, 602 user does not exist; 0 for the server's or the network's).
class XMPPException : public PlexavianException {
public:
    explicit XMPPException(const QString& message, int code = 0) : PlexavianException(message), code_(code) {}
    int getCode() const { return code_; }
    QString kindName() const override { return QStringLiteral("XMPPException"); }

private:
    int code_;
};

}  // namespace kv
