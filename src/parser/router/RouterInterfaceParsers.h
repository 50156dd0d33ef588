#pragma once

#include "parser/router/RouterModeParser.h"

namespace kv {

// The rewrites of the five port configuration modes; a key is rewritten only
// when the mode lists it as special.
class RouterPortModeParser : public RouterModeParser {
protected:
    using RouterModeParser::RouterModeParser;
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// Fast Ethernet interface mode.
class Router2600InterfaceF0Parser : public RouterPortModeParser {
public:
    Router2600InterfaceF0Parser();
    Router2600InterfaceF0Parser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

// Serial interface mode, with its own checks of clock rates, bandwidth and frame relay.
class Router2600InterfaceS0Parser : public RouterPortModeParser {
public:
    Router2600InterfaceS0Parser();
    Router2600InterfaceS0Parser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // frame-relay route IN interface PORT OUT
    virtual QString handleFrameRelayRoute(const QString& key, const QStringList& words);
    // frame-relay map ip ADDRESS DLCI ietf broadcast
    virtual QString handleFrameRelayMapIp(const QString& key, const QStringList& words);
    // frame-relay interface-dlci DLCI
    virtual QString handleFrameRelayInterfaceDlci(const QString& key, const QStringList& words);
    // clock rate RATE (one of the listed rates)
    virtual QString handleClockRate(const QString& key, const QStringList& words);
    // bandwidth KBITS
    virtual QString handleBandwidth(const QString& key, const QStringList& words);

private:
    bool isValidClockRate(const QString& rate) const;
    int getClockRateErrorIndex(const QString& rate) const;
    // A DLCI (16..1007) at `index`.
    void requireDlci(const QStringList& words, int index, const QString& text) const;

    QStringList clockRateAry_;
};

// Loopback interface mode.
class Router2600InterfaceLParser : public RouterPortModeParser {
public:
    Router2600InterfaceLParser();
    Router2600InterfaceLParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

// Fast Ethernet sub-interface mode.
class Router2600SubInterfaceF0Parser : public RouterPortModeParser {
public:
    Router2600SubInterfaceF0Parser();
    Router2600SubInterfaceF0Parser(const QString& argListResource, const QString& mapResource,
                                   QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

// Serial sub-interface mode.
class Router2600SubInterfaceS0Parser : public RouterPortModeParser {
public:
    Router2600SubInterfaceS0Parser();
    Router2600SubInterfaceS0Parser(const QString& argListResource, const QString& mapResource,
                                   QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

}  // namespace kv
