/*
 * Holds a logical sub-interface's VLAN, DLCI and address settings, and passes each VLAN or DLCI
 * change up to the parent port it points to.
 */
#include "network/port/SubInterface.h"

#include "network/device/Node.h"
#include "network/port/NodeInterface.h"

namespace kv {

SubInterface::SubInterface(const QString& name, NodeInterface* parent) : name_(name), ipConfig_(this), parent_(parent)
{
    // A null parent, or a parent that has no device yet, counts as not being on a switch, so the
    // VLAN starts at 0.
    vlanId_ = parent && parent->getNode() && parent->getNode()->isSwitch() ? 1 : 0;
}

void SubInterface::setVlanId(int vlan)
{
    vlanId_ = vlan;
    notifyNetworkChanged();
}

void SubInterface::setDlci(int dlci)
{
    dlci_ = dlci;
    notifyNetworkChanged();
}

void SubInterface::notifyNetworkChanged()
{
    if (parent_)
        parent_->notifySubInterfaceChanged(this);
}

QString SubInterface::getNamePostSlash() const
{
    const qsizetype i = name_.indexOf(QLatin1Char('/'));
    return i < 0 ? name_ : name_.mid(i + 1);
}

QString SubInterface::getNamePostDot() const
{
    const qsizetype i = name_.indexOf(QLatin1Char('.'));
    return i < 0 ? name_ : name_.mid(i + 1);
}

std::unique_ptr<SubInterface> SubInterface::clone(NodeInterface* parent) const
{
    auto copy = std::make_unique<SubInterface>(name_, parent ? parent : parent_);
    // These setters notify the parent, so cloning under a port tells it of the copy twice before
    // the addresses have been copied.
    copy->setDlci(dlci_);
    copy->setVlanId(vlanId_);
    // The copied configuration reports to the new sub-interface.
    copy->ipConfig_ = ipConfig_.clone();
    copy->ipConfig_.setPort(nullptr);
    copy->ipConfig_.setSubInterface(copy.get());
    copy->trunkEncapsulation_ = trunkEncapsulation_;
    return copy;
}

}  // namespace kv
