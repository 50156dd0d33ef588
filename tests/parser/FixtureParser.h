/*
 * Turns a matched command key into the text that the fixture map holds for it. The constructor
 * hands the base class the grammar, the map and the keys that need special handling. For such a
 * key, handleSpecialKey lets one of the base class's handlers check the typed words and settle the
 * final key, then looks that key up. Tests can set the telnet session count directly, without
 * opening sessions on a device.
 */
#pragma once

// A mode parser over the engine's fixture grammar (resources/parser/fixture),
// dispatching its special keys to the normalisers the way mode parsers do.
#include "parser/ParserConstants.h"
#include "parser/ParserException.h"
#include "parser/PlexavianParser.h"

namespace kvtest {

// Inline, so all sources that include this header share one object for each path.
inline const QString kFixtureArgList = QStringLiteral("/parser/fixture/arglist/FixtureArgList.txt");
inline const QString kFixtureMap = QStringLiteral("/parser/fixture/map/FixtureMap.txt");

class FixtureParser : public kv::PlexavianParser {
public:
    FixtureParser()
        : PlexavianParser(kFixtureArgList, kFixtureMap,
                          {QStringLiteral("ping"), QStringLiteral("telnet"), QStringLiteral("disconnect"),
                           QStringLiteral("variable"), QStringLiteral("terminal:history:size"),
                           QStringLiteral("traceroute"), QStringLiteral("router:eigrp"),
                           QStringLiteral("no:router:eigrp"), QStringLiteral("ip:route"), QStringLiteral("ip:address"),
                           QStringLiteral("cdp:holdtime"), QStringLiteral("description"), QStringLiteral("vlan"),
                           QStringLiteral("ip:access-group"), QStringLiteral("no:ip:access-group")})
    {
    }

    // Open telnet sessions to report; -1 asks the device itself.
    int sessions = 0;

protected:
    int telnetSessionCount(const kv::Node* device) const override
    {
        // Any negative value goes to the base class; 0 is a real answer and means no open
        // sessions.
        return sessions < 0 ? PlexavianParser::telnetSessionCount(device) : sessions;
    }

    QString handleSpecialKey(const QString& key, const QStringList& words) override
    {
        // The prefix is removed only for choosing a branch. Handlers get the full key, because the
        // prefix on their result decides the form of the answer below.
        const QString& cmd = kv::ParserConstants::COMMAND_KEY_PREFIX;
        const QString plain = key.startsWith(cmd) ? key.mid(cmd.size()) : key;
        // Stays as it is for keys without a branch, such as ping or telnet, which are then looked
        // up unchanged.
        QString newKey = key;
        // The first number is the place of the typed value, counted from 0, followed by its range:
        // in "router eigrp 10" the value is word 2, and the "no" form moves it to 3. The VLAN
        // handlers below take the range first and the place last.
        if (plain == QStringLiteral("router:eigrp"))
            newKey = handleNumberAtEnd(key, words, 2, 1, 65535);
        else if (plain == QStringLiteral("no:router:eigrp"))
            newKey = handleNumberAtEnd(key, words, 3, 1, 65535);
        else if (plain == QStringLiteral("terminal:history:size"))
            newKey = handleTerminalHistorySize(key, words);
        else if (plain == QStringLiteral("traceroute"))
            newKey = handleTraceroute(key, words);
        else if (plain == QStringLiteral("ip:route"))
            newKey = handleIpRoute(key, words, 2);
        else if (plain == QStringLiteral("ip:address"))
            newKey = handleIpAddress(key, words);
        else if (plain == QStringLiteral("cdp:holdtime"))
            newKey = handleNumberAtEnd(key, words, 2, 10, 255);
        else if (plain == QStringLiteral("description"))
            newKey = handleDescription(key, words);
        else if (plain == QStringLiteral("vlan"))
            newKey = handleVlan(key, words, 1, 1005, 1);
        else if (plain == QStringLiteral("ip:access-group"))
            newKey = handleIpAccessGroup(key, words, 2);
        else if (plain == QStringLiteral("no:ip:access-group"))
            newKey = handleIpAccessGroup(key, words, 3);
        else if (plain.startsWith(QStringLiteral("interface:serial")))
            newKey = handleSubInterfaceS(key, words);
        else if (plain.startsWith(QStringLiteral("interface:fastethernet")))
            newKey = handleSubInterfaceF(key, words);
        else if (plain == QStringLiteral("interface:loopbacknumber"))
            newKey = handleLoopbackNumber(key, words, 1);
        else if (plain == QStringLiteral("interface:loopback:number"))
            newKey = handleLoopbackNumber(key, words, 2);
        else if (plain == QStringLiteral("interface:vlannumber"))
            newKey = handleVlanNumber(key, words, 1, 1005, 1);
        else if (plain == QStringLiteral("interface:vlan:number"))
            newKey = handleVlanNumber(key, words, 1, 1005, 2);
        // A handler may return a key that the map lacks; it must be refused here, before the
        // lookup.
        if (!map_.containsKey(newKey))
            throw kv::UnrecognizedCommandException();
        // Entries with the command prefix are returned as they stand; others get a line break in
        // front.
        return newKey.startsWith(cmd) ? map_.get(newKey) : u'\n' + map_.get(newKey);
    }
};

}  // namespace kvtest
