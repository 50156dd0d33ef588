#pragma once

#include "PlexavianException.h"

namespace kv {

// A network file could not be loaded; the message is shown to the user.
class LoadNetworkException : public PlexavianException {
public:
    LoadNetworkException(const QString& file, const QString& message) : PlexavianException(message), file_(file) {}
    QString kindName() const override { return QStringLiteral("LoadNetworkException"); }
    QString file() const { return file_; }

private:
    QString file_;
};

}  // namespace kv
