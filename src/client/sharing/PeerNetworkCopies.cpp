/*
 * Supplies ConfluoFacade with the callbacks that exchange whole networks with a peer, and
 * ServingReplyWaiter with the rule for which windows hold input. Outgoing networks become text;
 * incoming text becomes a network in readCopy(), which openCopy hands to a topology window and
 * closeCopy() later finds again by name. A PlexavianException from either conversion is logged and
 * turned into an empty result.
 */
#include "client/sharing/PeerNetworkCopies.h"

#include "PlexavianException.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/PXFrame.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"
#include "peer/ConfluoFacade.h"
#include "peer/ServingReplyWaiter.h"
#include "util/Logging.h"
#include "xml/PeerNetworkText.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kv {

static auto logger = kv::logging::getLogger("PeerNetworkCopies");

namespace {

std::unique_ptr<Network> readCopy(const QString& text, const QString& remoteUser)
{
    std::unique_ptr<Network> copy;
    try {
        copy = PeerNetworkText::read(text);
    } catch (const PlexavianException& e) {
        // The null returned here makes openCopy report false.
        KV_LOG_ERROR(logger, QStringLiteral("the network of ") + remoteUser + QStringLiteral(" cannot be built: ")
                                 + e.getMessage());
        return nullptr;
    }
    // The copy's connector names the peer it stands for.
    if (auto* confluo = dynamic_cast<Confluo*>(copy->getConfluo()))
        confluo->setCurrentRemoteUser(confluo->getUserDisplayName(remoteUser));
    return copy;
}

// Closes the open read-only copy of that name; while that network is in the
// middle of a request, once it is out of it.
void closeCopy(const QString& name)
{
    NetworkWindows* frame = NetworkWindows::existing();
    if (!frame)
        return;
    for (Network* network : frame->getDisplayedNetworks()) {
        // The read-only test spares a network of the user's own that bears the same name.
        if (network->isReadOnly() && network->getName() == name) {
            if (ConfluoFacade::isAsking(network)) {
                // The retry carries the name and no pointer, as the network may be gone 100 ms
                // later. Each try searches afresh and ends quietly when nothing matches.
                QTimer::singleShot(100, qApp, [name] { closeCopy(name); });
                return;
            }
            frame->closeMeshdraft(*network);
            return;
        }
    }
}

}  // namespace

// A widget is used as it is; a native window is first matched to its top-level widget. Any other
// kind of object gives false. The target must not be null.
bool inputWaitsForPeer(QObject* target)
{
    QWidget* widget = nullptr;
    if (target->isWidgetType()) {
        widget = static_cast<QWidget*>(target);
    } else if (target->isWindowType()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == target) {
                widget = top;
                break;
            }
        }
    }
    // Climbs the parents, so a dialog owned by a network's frame is held too. The nearest frame
    // that shows a network decides; frames without one are passed over.
    for (; widget; widget = widget->parentWidget())
        if (const auto* frame = dynamic_cast<const PXFrame*>(widget))
            if (const Network* network = frame->shownNetwork())
                return ConfluoFacade::isAsking(network);
    return false;
}

void installPeerNetworkCopies()
{
    ConfluoFacade::NetworkCopies copies;
    copies.toText = [](Network& network) -> std::optional<QString> {
        try {
            return PeerNetworkText::write(network);
        } catch (const PlexavianException& e) {
            KV_LOG_ERROR(logger, QStringLiteral("the network ") + network.getName()
                                     + QStringLiteral(" cannot be written for a peer: ") + e.getMessage());
            return std::nullopt;
        }
    };
    copies.readCopy = readCopy;
    copies.openCopy = [](const QString& text, const QString& remoteUser) {
        // Reading comes first, so text that cannot be built opens nothing. If there is no window
        // to take the copy, the unique_ptr frees it on return.
        std::unique_ptr<Network> copy = readCopy(text, remoteUser);
        if (!copy)
            return false;
        NetworkWindows* windows = NetworkWindows::get();
        if (!windows)
            return false;
        windows->openMeshdraft(std::move(copy));
        return true;
    };
    copies.closeCopy = closeCopy;
    ConfluoFacade::setNetworkCopies(std::move(copies));
    ServingReplyWaiter::setInputRule(inputWaitsForPeer);
}

}  // namespace kv
