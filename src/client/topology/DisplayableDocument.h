#pragma once

#include "client/topology/Displayable.h"
#include "network/Attachment.h"

#include <QAbstractButton>
#include <QPixmap>

#include <optional>

namespace kv {

class ViewCanvas;

// An attachment on the topology canvas: the file picture under the file's
// full name. It is moved like a device view; its corner is the attachment's
// point, which the canvas keeps in step with the network's copy.
class DisplayableDocument : public QAbstractButton, public Displayable {
public:
    static constexpr int X_OFFSET = -40;
    static constexpr int Y_OFFSET = -35;

    explicit DisplayableDocument(std::optional<Attachment> attachment);

    const std::optional<Attachment>& getAttachment() const { return attachment_; }
    // Takes the new content; the view keeps its place and its text (the full
    // name of the attachment it was made for, or "Unknown document").
    void setAttachment(const Attachment& attachment);

    void setNodeSelected(bool selected) override;
    void setDocumentSelected(bool selected);
    bool isNodeSelected() const { return nodeSelected_; }
    bool isDocumentSelected() const { return documentSelected_; }
    bool hasBorder() const { return border_; }
    int getXOffset() const override { return X_OFFSET; }
    int getYOffset() const override { return Y_OFFSET; }
    QString getSmallImageName() const { return QStringLiteral("insertfile.png"); }

    // Moves the view and stores the corner as the attachment's point.
    void setLocation(QPoint corner);
    QSize sizeHint() const override;
    ViewCanvas* canvas() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void setBorder(bool on);
    QSize labelSize() const;

    std::optional<Attachment> attachment_;
    QPixmap image_;
    bool nodeSelected_ = false;
    bool documentSelected_ = false;
    bool border_ = false;
};

}  // namespace kv
