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
    // The messaging server: its domain (also the host connected to) and the
    // group-chat service under it.
    static constexpr QLatin1String CONFLUO_DOMAIN{"CONFLUO_DOMAIN"};
    static constexpr QLatin1String CONFLUO_GROUPCHAT_NAME{"CONFLUO_GROUPCHAT_NAME"};
    // The protocol log of connections opened afterwards ("true"/"false").
    static constexpr QLatin1String CONFLUO_DEBUG{"CONFLUO_DEBUG"};
    // PEM file of the authorities that the server's certificate must chain to;
    // empty means the system's.
    static constexpr QLatin1String CONFLUO_CA_FILE{"CONFLUO_CA_FILE"};
    // Milliseconds to wait for the server while connecting, signing in or registering.
    static constexpr QLatin1String CONFLUO_CONNECT_TIMEOUT{"CONFLUO_CONNECT_TIMEOUT"};
    static constexpr QLatin1String CONFLUO_MESSAGE_MEDIUM_TIMEOUT{"CONFLUO_MESSAGE_MEDIUM_TIMEOUT"};
    // Product code and version of this program, the resource of every sign-in.
    static constexpr QLatin1String CONFLUO_RESOURCE{"CONFLUO_RESOURCE"};
    // The remembered password; read and write it through rememberedPassword()
    // and setRememberedPassword(), which keep it protected.
    static constexpr QLatin1String CONFLUO_PASSWORD{"CONFLUO_PASSWORD"};
    static constexpr QLatin1String CONFLUO_SAVE_SIGN_IN_INFO{"CONFLUO_SAVE_SIGN_IN_INFO"};

    // The remembered password in clear, or a null text. A value that an earlier
    // installation stored in clear is taken as it is and stored protected at once.
    QString rememberedPassword();
    // Stores the password protected: in the per-user file when `persist`, else
    // for this process only. An empty text forgets it.
    void setRememberedPassword(const QString& password, bool persist);
    // Prefix of a protected value.
    static constexpr QLatin1String PROTECTED_PREFIX{"protected:1:"};

private:
    explicit ConfluoResources(const QString& name) : AbstractResources(name) {}
};

}  // namespace kv
