/*
 * Connects the messaging session to ConfluoFacade so that peers are served from the networks now
 * open, and shows the warnings that go with it. installPeerServing() registers its callbacks first
 * and starts serving last; from then on sharedNetworks() reads the open windows afresh at each
 * call. endPeerServing() disconnects the same session.
 */
#include "client/sharing/PeerServing.h"

#include "client/sharing/ConfluoManager.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/PXDialog.h"
#include "network/Network.h"
#include "peer/ConfluoFacade.h"
#include "peer/XMPP.h"
#include "util/ApplicationManager.h"
#include "util/ConfluoResources.h"
#include "util/Resources.h"

#include <QVariantList>

#include <memory>

namespace kv {

namespace {

// Networks of open topology windows that are not peers' copies, in the
// registry's order.
QList<Network*> sharedNetworks()
{
    QList<Network*> shared;
    // With no topology windows yet, the list stays empty and nothing is shared.
    if (NetworkWindows* frame = NetworkWindows::existing()) {
        for (Network* network : frame->getDisplayedNetworks()) {
            if (!network->isReadOnly())
                shared << network;
        }
    }
    return shared;
}

}  // namespace

// The manager keeps the mark of who was warned about; without a manager the warning is shown on
// every call.
void warnProductMismatch(const QString& ownResource, const QString& peerResource, const QString& peerAccount)
{
    // Marked before the modal warning: requests that come while it is open are not warned of again.
    if (ConfluoManager* manager = ConfluoManager::existingInstance(); manager && !manager->firstProductMismatch(peerAccount))
        return;
    showProductMismatch(ownResource, peerResource);
}

void showProductMismatch(const QString& ownResource, const QString& peerResource)
{
    const ConfluoResources& texts = ConfluoResources::getInstance();
    // The order of the arguments matters to the text: this program's name first, then the peer's.
    const QString message = texts.getFormattedString(
        QStringLiteral("productMismatchMsg"),
        QVariantList{ApplicationManager::getApplicationName(ownResource),
                     ApplicationManager::getApplicationName(peerResource)});
    // Over the multi-user manager window, or the launcher when there is none.
    QWidget* owner = ConfluoManager::existingInstance();
    // The owner stays null when neither window exists.
    if (!owner && NetworkWindows::existing())
        owner = NetworkWindows::existing()->launcherWindow();
    PXDialog::showMessageDialog(owner, texts.get(QStringLiteral("productMismatchTitle")),
                                PXDialog::MESSAGE_WARN, message, PXDialog::OPTION_OK);
}

void showNetworkTooLarge(const QString& peerAccount, bool own)
{
    const Resources& texts = Resources::getInstance();
    // True for own picks the text about the user's network, false the one about the partner's.
    // Either way the account follows on a line of its own.
    QString message = texts.get(own ? QStringLiteral("networkTooLarge") : QStringLiteral("partnerNetworkTooLarge"));
    message += QStringLiteral("<br>") + peerAccount;
    QWidget* owner = ConfluoManager::existingInstance();
    if (!owner && NetworkWindows::existing())
        owner = NetworkWindows::existing()->launcherWindow();
    PXDialog::showMessageDialog(owner, texts.get(QStringLiteral("warningTitle")), PXDialog::MESSAGE_WARN, message,
                                PXDialog::OPTION_OK);
}

void installPeerServing()
{
    XMPP& session = XMPP::instance();
    ConfluoFacade::setProgramSession(&session);
    ConfluoFacade::setProductMismatchWarning(warnProductMismatch);
    ConfluoFacade::setTooLargeWarning(showNetworkTooLarge);
    // Static, so the server lives on after this function returns. Another call replaces it once
    // the new one has been built.
    static std::shared_ptr<ConfluoFacade> server;
    server = std::make_shared<ConfluoFacade>(session);
    server->setSharedNetworks(sharedNetworks);
    // Searches the networks open at the time of the request, so a closed one is no longer found
    // and a peer's copy never is. Of two with the same name the first in the list wins; an unknown
    // name gives null.
    server->setNetworkLookup([](const QString& name) -> Network* {
        for (Network* network : sharedNetworks()) {
            if (network->getName() == name)
                return network;
        }
        return nullptr;
    });
    // Comes last, so that the first request already finds the network list and the lookup in
    // place.
    server->serve();
}

void endPeerServing()
{
    XMPP::instance().disconnect();
}

}  // namespace kv
