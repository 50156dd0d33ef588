/*
 * Wraps a set of devices as clipboard content and hands out copies of them on request. Devices are
 * first turned into sources with a place and size, from which the segment is built; a paste finds
 * the object through onClipboard() and reads it with getTransferData().
 */
#include "client/topology/NetworkTransferable.h"

#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kv {

namespace {

QList<SegmentSource> placed(const QList<Node*>& devices)
{
    QList<SegmentSource> out;
    for (const Node* device : devices) {
        // A device that is no AbstractNode, or has no stored values, keeps the point (0,0) and an
        // invalid size.
        SegmentSource s{device, QPoint(), QSize()};
        if (const auto* node = dynamic_cast<const AbstractNode*>(device)) {
            s.point = node->getPoint().value_or(QPoint());
            s.size = node->getDimension().value_or(QSize());
        }
        out << s;
    }
    return out;
}

}  // namespace

NetworkTransferable::NetworkTransferable(const QList<Node*>& devices) : NetworkTransferable(placed(devices)) {}

NetworkTransferable::NetworkTransferable(const QList<SegmentSource>& sources) : segment_(sources) {}

std::optional<std::vector<std::unique_ptr<Node>>> NetworkTransferable::getTransferData(const QString& flavor) const
{
    if (!isDataFlavorSupported(flavor))
        return std::nullopt;
    return segment_.read();
}

const NetworkTransferable* NetworkTransferable::onClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard keeps ownership, so the pointer holds only until its content changes.
    return clipboard ? dynamic_cast<const NetworkTransferable*>(clipboard->mimeData()) : nullptr;
}

void MeshClipboardOwner::setContents(std::unique_ptr<NetworkTransferable> content)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(content.release());
}

}  // namespace kv
