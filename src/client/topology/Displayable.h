#pragma once

namespace kv {

// A view on the topology canvas that can be selected and dragged: device
// views and attachment views.
class Displayable {
public:
    virtual ~Displayable() = default;
    virtual void setNodeSelected(bool selected) = 0;
    // The negated place, within the view, of the point the pointer holds while dragging.
    virtual int getYOffset() const = 0;
    virtual int getXOffset() const = 0;
};

}  // namespace kv
