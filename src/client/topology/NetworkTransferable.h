#pragma once

#include "network/topology/NetworkSegment.h"

#include <QLatin1String>
#include <QMimeData>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

class Node;

// The clipboard content of Cut and Copy: a network segment, an object of this
// program that topology windows hand each other in-process (the platform
// clipboard sees only its format name).
class NetworkTransferable : public QMimeData {
public:
    static constexpr QLatin1String MIME_TYPE{"application/x-plexavian-network-segment"};
    // The flavour's readable name.
    static constexpr QLatin1String FLAVOR_NAME{"Network Segment"};

    // A segment of the devices, each where its view stands (the view's bounds
    // are the device's stored point and dimension).
    explicit NetworkTransferable(const QList<Node*>& devices);
    explicit NetworkTransferable(const QList<SegmentSource>& sources);

    static QString getDataFlavor() { return MIME_TYPE; }
    static QStringList getTransferDataFlavors() { return {MIME_TYPE}; }
    static bool isDataFlavorSupported(const QString& flavor) { return flavor == MIME_TYPE; }
    // Fresh copies with cables of their own for the segment flavour; none for another.
    std::optional<std::vector<std::unique_ptr<Node>>> getTransferData(const QString& flavor) const;
    const NetworkSegment& segment() const { return segment_; }

    QStringList formats() const override { return getTransferDataFlavors(); }
    bool hasFormat(const QString& mimeType) const override { return isDataFlavorSupported(mimeType); }

    // The segment on the application's clipboard, or none.
    static const NetworkTransferable* onClipboard();

private:
    NetworkSegment segment_;
};

// Puts a window's segments on the clipboard. Losing the clipboard to other
// content needs nothing from the window.
class MeshClipboardOwner {
public:
    // The clipboard takes the content over.
    static void setContents(std::unique_ptr<NetworkTransferable> content);
    void lostOwnership() {}
};

}  // namespace kv
