#pragma once

#include "util/AbstractResources.h"

#include <QLatin1String>

namespace kv {

// Settings and texts of the sharing feature: bundle "confluo".
class ConfluoResources : public AbstractResources {
public:
    // Created and loaded on first use, kept for the whole process.
    static ConfluoResources& getInstance();

    QString getDefaultLocation() const override { return QStringLiteral("com.plexavian.client.confluo"); }

    // Waits for a peer's reply, in milliseconds.
    static constexpr QLatin1String CONFLUO_MESSAGE_SHORT_TIMEOUT{"CONFLUO_MESSAGE_SHORT_TIMEOUT"};
    static constexpr QLatin1String CONFLUO_MESSAGE_MED_LONG_TIMEOUT{"CONFLUO_MESSAGE_MED_LONG_TIMEOUT"};
    static constexpr QLatin1String CONFLUO_MESSAGE_TIMEOUT{"CONFLUO_MESSAGE_TIMEOUT"};
    // How long a far port's fetched configuration is reused, in milliseconds.
    static constexpr QLatin1String CONFLUO_CACHE_TIME{"CONFLUO_CACHE_TIME"};
    static constexpr QLatin1String CONFLUO_PORT{"CONFLUO_PORT"};
    // The user name remembered at sign-in; absent until one is stored.
    static constexpr QLatin1String CONFLUO_USERNAME{"CONFLUO_USERNAME"};

private:
    explicit ConfluoResources(const QString& name) : AbstractResources(name) {}
};

}  // namespace kv
