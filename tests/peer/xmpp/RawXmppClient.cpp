#include "RawXmppClient.h"

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/eventhandler.h>
#include <gloox/tag.h>

#include <QDeadlineTimer>

namespace kvtest {

namespace {
std::string utf8(const QString& s) { return s.toStdString(); }
}  // namespace

class RawXmppClient::Impl : public gloox::ConnectionListener, public gloox::EventHandler {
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
    void handleEvent(const gloox::Event& event) override
    {
        if (event.eventType() == gloox::Event::PingPong || event.eventType() == gloox::Event::PingError)
            ++pongs;
    }
    void onDisconnect(gloox::ConnectionError) override { failed = true; }
    // An attacker does not care whose certificate it is.
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }

    gloox::Client client;
    bool connected = false;
    bool failed = false;
    bool stopWhenConnected = false;
    int pongs = 0;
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

bool RawXmppClient::roundTrip(int timeoutMs)
{
    const int before = impl_->pongs;
    impl_->client.xmppPing(gloox::JID(impl_->client.jid().server()), impl_.get());
    QDeadlineTimer deadline(timeoutMs);
    while (impl_->pongs == before && !deadline.hasExpired() && !impl_->failed)
        impl_->run(50);
    return impl_->pongs > before;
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

gloox::Tag* presenceStanza(const QString& to, const QString& type, const QString& status)
{
    auto* presence = new gloox::Tag("presence");
    presence->addAttribute("to", utf8(to));
    if (!type.isEmpty())
        presence->addAttribute("type", utf8(type));
    if (!status.isEmpty())
        new gloox::Tag(presence, "status", utf8(status));
    return presence;
}

gloox::Tag* chatStanza(const QString& to, const QString& body)
{
    auto* message = new gloox::Tag("message");
    message->addAttribute("to", utf8(to));
    message->addAttribute("type", "chat");
    new gloox::Tag(message, "body", utf8(body));
    return message;
}

}  // namespace kvtest
