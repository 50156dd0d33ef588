/*
 * Turns a network into the text a peer gets, and such text back into a network. Writing flags the
 * network read-only just for the conversion, then takes the password off the root element before
 * making text of it; reading flags the new network read-only and stops its timers before handing
 * it out.
 */
#include "xml/PeerNetworkText.h"

#include "network/Network.h"
#include "xml/NetworkFormat.h"

namespace kv {

namespace {

// Written as a copy: the writer leaves out what only the owner's file keeps.
class WrittenAsCopy {
public:
    explicit WrittenAsCopy(Network& network) : network_(network), wasReadOnly_(network.isReadOnly())
    {
        network_.setReadOnly(true);
    }
    // Also runs when the conversion throws. It puts back the saved flag rather than false, so a
    // network that was read-only before stays so.
    ~WrittenAsCopy() { network_.setReadOnly(wasReadOnly_); }
    WrittenAsCopy(const WrittenAsCopy&) = delete;
    WrittenAsCopy& operator=(const WrittenAsCopy&) = delete;

private:
    Network& network_;
    bool wasReadOnly_;
};

}  // namespace

QString PeerNetworkText::write(Network& network)
{
    std::unique_ptr<XmlElement> document;
    {
        WrittenAsCopy copy(network);
        document = NetworkDirector::convertNetwork(&network, XMLConstants::KV5_DOM_NETWORK_CONVERTER);
    }
    document->removeAttribute(QStringLiteral("password"));
    return XMLHelper::documentToString(*document);
}

std::unique_ptr<Network> PeerNetworkText::read(const QString& text)
{
    std::unique_ptr<Network> network = NetworkDirector::buildNetwork(text, XMLConstants::KV5_DOM_NETWORK_BUILDER);
    network->setReadOnly(true);
    network->stopAllTimers();
    return network;
}

}  // namespace kv
