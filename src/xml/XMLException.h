#pragma once

#include "PlexavianException.h"

namespace kv {

// Failures of the network-file layer.
class XMLException : public PlexavianException {
public:
    using PlexavianException::PlexavianException;
    QString kindName() const override { return QStringLiteral("XMLException"); }
};

// A network file or text that cannot be read into a network; the caller keeps
// the network it had.
class BuildNetworkException : public XMLException {
public:
    using XMLException::XMLException;
    QString kindName() const override { return QStringLiteral("BuildNetworkException"); }
};

// A network that cannot be written; a file being replaced stays as it was.
class ConvertNetworkException : public XMLException {
public:
    using XMLException::XMLException;
    QString kindName() const override { return QStringLiteral("ConvertNetworkException"); }
};

}  // namespace kv
