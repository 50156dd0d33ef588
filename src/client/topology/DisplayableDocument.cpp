/*
 * Draws an attachment on the canvas and passes the user's presses, drags and double clicks to that
 * canvas. The view holds its own copy of the attachment and, when moved through its own location
 * method, stores the new corner there. Both kinds of selection are shown by the same border.
 * Without a canvas as parent it still paints, but mouse input has no effect on it.
 */
#include "client/topology/DisplayableDocument.h"

#include "client/topology/ViewCanvas.h"
#include "client/widgets/PXFrame.h"
#include "network/topology/TopologyGeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

namespace {
// The device views' label and selection colours.
const QColor kLabelColour(Qt::white);
const QColor kSelectionColour(Qt::yellow);
}  // namespace

DisplayableDocument::DisplayableDocument(std::optional<Attachment> attachment) : attachment_(std::move(attachment))
{
    setFocusPolicy(Qt::NoFocus);
    // A right click goes to the canvas, which shows the window's popup: a document has no back panel.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette labelColours = palette();
    // Used for the text only while the view lies on no canvas; otherwise the canvas supplies the
    // label colour.
    labelColours.setColor(QPalette::WindowText, kLabelColour);
    setPalette(labelColours);
    image_ = kv::getImage(getSmallImageName());
    setIcon(QIcon(image_));
    const QString name = attachment_ ? attachment_->getFullName() : QStringLiteral("Unknown document");
    setText(name);
    setObjectName(name);
    // The size depends on the image and the text, so both must be set before this.
    resize(sizeHint());
}

void DisplayableDocument::setAttachment(const Attachment& attachment) { attachment_ = attachment; }

void DisplayableDocument::setBorder(bool on)
{
    border_ = on;
    update();
}

void DisplayableDocument::setNodeSelected(bool selected)
{
    if (selected == nodeSelected_)
        return;
    nodeSelected_ = selected;
    setBorder(selected);
}

void DisplayableDocument::setDocumentSelected(bool selected)
{
    if (selected == documentSelected_)
        return;
    documentSelected_ = selected;
    setBorder(selected);
}

// A plain move would leave the attachment's point at the old corner. A view without an attachment
// is only moved.
void DisplayableDocument::setLocation(QPoint corner)
{
    move(corner);
    if (attachment_)
        attachment_->setPoint(corner);
}

QSize DisplayableDocument::labelSize() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()), fm.height());
}

QSize DisplayableDocument::sizeHint() const { return topology::viewSize(image_.size(), labelSize(), false); }

// Null when the view has no parent or lies on another kind of widget, so callers test the result.
ViewCanvas* DisplayableDocument::canvas() const { return dynamic_cast<ViewCanvas*>(parentWidget()); }

void DisplayableDocument::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ViewCanvas* shownOn = canvas();
    p.setPen(shownOn ? shownOn->labelColour() : palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(topology::viewLabelRect(size(), labelSize()), Qt::AlignCenter, text());
    p.drawPixmap(topology::viewImageRect(size(), image_.size(), labelSize()).topLeft(), image_);
    if (border_) {
        p.setPen(QPen(kSelectionColour, 1));
        p.setBrush(Qt::NoBrush);
        // An outline one pixel wide reaches one pixel past its rectangle's size. For a view 60
        // wide the rectangle is 59 wide and covers pixels 0 to 59; the full width would lose the
        // right and bottom edges.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DisplayableDocument::mousePressEvent(QMouseEvent* e)
{
    if (ViewCanvas* c = canvas())
        c->viewPressed(*this, e);
    e->accept();
}

void DisplayableDocument::mouseMoveEvent(QMouseEvent* e)
{
    ViewCanvas* c = canvas();
    // A move with no button held is no drag, and ignoring it lets the parent widget have it.
    if (!c || e->buttons() == Qt::NoButton) {
        e->ignore();
        return;
    }
    c->dragDocument(*this, e->position().toPoint());
}

void DisplayableDocument::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

// Only the left button opens the attachment, but a double click with another button is also
// accepted and goes no further.
void DisplayableDocument::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (ViewCanvas* c = canvas())
            c->openAttachment(*this);
    }
    e->accept();
}

}  // namespace kv
