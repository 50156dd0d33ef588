#pragma once

#include <QString>

#include <memory>

namespace gloox {
class Tag;
}

namespace kvtest {

// A client of the tests' own that signs in and sends stanzas as they are
// written, without the program's session and its checks: the hostile account
// of the attack tests. Everything runs on the calling thread.
class RawXmppClient {
public:
    RawXmppClient(const QString& user, const QString& password, const QString& resource, int port);
    ~RawXmppClient();

    // Signs in; false when the server did not accept within `timeoutMs`.
    bool signIn(int timeoutMs = 10000);
    // Sends `stanza` (taken over) and lets the connection run for `runMs`.
    void send(gloox::Tag* stanza, int runMs = 300);
    // Pings the server and waits for its answer: everything sent before has
    // been taken by the server. False when no answer came within `timeoutMs`.
    bool roundTrip(int timeoutMs = 10000);
    QString fullAddress() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// <iq type='set' to=TO><query xmlns='jabber:iq:roster'><item jid=JID subscription='both'/></query></iq>
gloox::Tag* rosterPush(const QString& to, const QString& itemJid, const QString& id);
// <presence to=TO type=TYPE><status>STATUS</status></presence>; no type
// attribute when `type` is empty, no status when `status` is.
gloox::Tag* presenceStanza(const QString& to, const QString& type, const QString& status = QString());
// <message to=TO type='chat'><body>BODY</body></message>
gloox::Tag* chatStanza(const QString& to, const QString& body);

}  // namespace kvtest
