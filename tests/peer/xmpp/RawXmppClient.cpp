#include "RawXmppClient.h"

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/tag.h>

#include <QDeadlineTimer>

namespace kvtest {

namespace {
std::string utf8(const QString& s) { return s.toStdString(); }
}  // namespace

class RawXmppClient::Impl : public gloox::ConnectionListener {
public:
    Impl(const QString& user, const QString& password, const QString& resource, int port)
        : client(gloox::JID(utf8(user + QStringLiteral("@localhost/") + resource)), utf8(password), port)
    {
        client.setTls(gloox::TLSRequired);
        client.setCompression(false);
        client.disableRoster();
        client.registerConnectionListener(this);
    }
    ~Impl() override
    {
        client.removeConnectionListener(this);
        client.disconnect();
    }

    void run(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !failed && client.recv(20000) == gloox::ConnNoError) {
            if (stopWhenConnected && connected)
                return;
        }
    }

    void onConnect() override { connected = true; }
    void onDisconnect(gloox::ConnectionError) override { failed = true; }
    // An attacker does not care whose certificate it is.
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }

    gloox::Client client;
    bool connected = false;
    bool failed = false;
    bool stopWhenConnected = false;
};

RawXmppClient::RawXmppClient(const QString& user, const QString& password, const QString& resource, int port)
    : impl_(std::make_unique<Impl>(user, password, resource, port))
{
}

RawXmppClient::~RawXmppClient() = default;

bool RawXmppClient::signIn(int timeoutMs)
{
    if (!impl_->client.connect(false))
        return false;
    impl_->stopWhenConnected = true;
    impl_->run(timeoutMs);
    impl_->stopWhenConnected = false;
    return impl_->connected;
}

void RawXmppClient::send(gloox::Tag* stanza, int runMs)
{
    impl_->client.send(stanza);
    impl_->run(runMs);
}

QString RawXmppClient::fullAddress() const { return QString::fromStdString(impl_->client.jid().full()); }

gloox::Tag* rosterPush(const QString& to, const QString& itemJid, const QString& id)
{
    auto* iq = new gloox::Tag("iq");
    iq->addAttribute("type", "set");
    iq->addAttribute("to", utf8(to));
    iq->addAttribute("id", utf8(id));
    auto* query = new gloox::Tag(iq, "query");
    query->setXmlns("jabber:iq:roster");
    auto* item = new gloox::Tag(query, "item");
    item->addAttribute("jid", utf8(itemJid));
    item->addAttribute("subscription", "both");
    return iq;
}

}  // namespace kvtest
