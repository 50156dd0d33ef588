#pragma once

#include "util/AbstractResources.h"

namespace kv {

// The "network" message bundle: ping outputs and troubleshooting texts.
class NetworkResources : public AbstractResources {
public:
    // Created and loaded on first use, kept for the whole process.
    static NetworkResources& getInstance();

    QString getDefaultLocation() const override { return QStringLiteral("com.plexavian.network"); }

private:
    explicit NetworkResources(const QString& name) : AbstractResources(name) {}
};

}  // namespace kv
