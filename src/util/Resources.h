#pragma once

#include "util/AbstractResources.h"

#include <QLatin1String>

namespace kv {

// The user-interface bundle "kv": texts of every window, window and option
// settings, and the user's stored choices.
class Resources : public AbstractResources {
public:
    // Created and loaded on first use, kept for the whole process.
    static Resources& getInstance();

    QString getDefaultLocation() const override { return QStringLiteral("com.plexavian.client"); }

    // Settings keys that several windows share.
    static constexpr QLatin1String OPEN_DEV_LIST{"openDeviceList"};
    static constexpr QLatin1String SHOW_PORTS{"showPorts"};
    static constexpr QLatin1String SHOW_IPS{"showIps"};
    static constexpr QLatin1String SHOW_HOSTNAMES{"showHostnames"};
    static constexpr QLatin1String AUTOSIZE_NETWORK{"autoSizeNetwork"};
    static constexpr QLatin1String ENABLE_TOOLTIPS{"enableToolTips"};
    static constexpr QLatin1String SHOW_HOW_TO{"showHowTo"};
    static constexpr QLatin1String FILE_CHOOSER_DIR{"fileChooserDir"};
    static constexpr QLatin1String CONN_THICKNESS{"connectorThickness"};
    static constexpr QLatin1String AUTO_SIGN_IN_CONFLUO{"autoSignInConfluo"};
    static constexpr QLatin1String KV_USER_BACKGROUND_COLOR{"kovrelUserBackgroundColor"};
    static constexpr QLatin1String CON_SHOW_TOOLBAR_FILE{"conShowToolbarFile"};
    static constexpr QLatin1String CON_SHOW_TOOLBAR_EDIT{"conShowToolbarEdit"};
    static constexpr QLatin1String CON_SHOW_TOOLBAR_TOOLS{"conShowToolbarTools"};
    static constexpr QLatin1String KVF_SHOW_TOOLBAR_FILE{"kvfShowToolbarFile"};
    static constexpr QLatin1String KVF_SHOW_TOOLBAR_EDIT{"kvfShowToolbarEdit"};
    static constexpr QLatin1String KVF_SHOW_TOOLBAR_INSERT{"kvfShowToolbarInsert"};
    static constexpr QLatin1String KVF_SHOW_TOOLBAR_TOOLS{"kvfShowToolbarTools"};
    static constexpr QLatin1String JQF_SHOW_TOOLBAR_FILE{"jqfShowToolbarFile"};
    static constexpr QLatin1String JQF_SHOW_TOOLBAR_EDIT{"jqfShowToolbarEdit"};
    static constexpr QLatin1String JQF_REPORT_VIEW_TYPE{"jqfReportViewType"};
    static constexpr QLatin1String TLF_WIDTH{"tlfWidth"};
    static constexpr QLatin1String TLF_HEIGHT{"tlfHeight"};
    static constexpr QLatin1String TLF_ECHO_REQUEST{"tlfEchoRequest"};
    static constexpr QLatin1String TLF_ECHO_REPLY{"tlfEchoReply"};
    static constexpr QLatin1String TLF_TELNET_REQUEST{"tlfTelnetRequest"};
    static constexpr QLatin1String TLF_TELNET_REPLY{"tlfTelnetReply"};
    static constexpr QLatin1String TLF_RIP_UPDATE{"tlfRipUpdate"};
    static constexpr QLatin1String TLF_IGRP_UPDATE{"tlfIgrpUpdate"};
    static constexpr QLatin1String TLF_EIGRP_UPDATE{"tlfEigrpUpdate"};
    static constexpr QLatin1String TLF_OSPF_UPDATE{"tlfOspfUpdate"};

private:
    explicit Resources(const QString& name) : AbstractResources(name) {}
};

}  // namespace kv
