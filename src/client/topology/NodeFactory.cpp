/*
 * Turns a type name or a device model into the matching view. Names are looked up in a table of
 * constructors, and the new device then takes the same path as an existing one: viewFor() picks
 * the view class by the model's kind. Ownership travels along as a second argument, which is null
 * when the device belongs to someone else.
 */
#include "client/topology/NodeFactory.h"

#include "client/topology/DisplayableNode.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/ApplicationManager.h"

#include <functional>

namespace kv {

namespace {

// One creatable type: the exact name to match and the function that builds its device. A new type
// also needs a view kind, or viewFor() gives null for it.
struct TypeRow {
    const char* name;
    std::function<std::unique_ptr<Node>()> make;
};

// In the order the names are compared.
const TypeRow* typeRows(int& count)
{
    // Static, so the returned pointer stays valid after the call. The table holds more types than
    // the palette offers: Wireless Host, 4000 Switch and 3200 Router can be made by name only.
    static const TypeRow rows[] = {
        {"Host", [] { return std::make_unique<Host>(); }},
        {"Wireless Host", [] { return std::make_unique<WirelessHost>(); }},
        {"1900 Switch", [] { return std::make_unique<Switch1900>(); }},
        {"2950 Switch", [] { return std::make_unique<Switch2950>(); }},
        {"3550 Switch", [] { return std::make_unique<Switch3550>(); }},
        {"4000 Switch", [] { return std::make_unique<Switch4000>(); }},
        {"2600 Router", [] { return std::make_unique<Router2600>(); }},
        {"3200 Router", [] { return std::make_unique<Router3200>(); }},
        {"Confluo", [] { return std::make_unique<Confluo>(); }},
    };
    count = int(std::size(rows));
    return rows;
}

// When no view can be made, an owned device is destroyed with the parameter, so the caller gets
// neither view nor device back.
std::unique_ptr<DisplayableNode> viewFor(Node* model, std::unique_ptr<Node> owned)
{
    if (!model)
        return nullptr;
    // Confluos have a view class of their own and are sorted out before the lookup of device view
    // kinds.
    if (model->getModel() == NodeModel::Confluo) {
        if (auto* confluo = dynamic_cast<Confluo*>(model))
            return std::make_unique<DisplayableConfluo>(confluo, std::move(owned));
        return nullptr;
    }
    const DeviceViewKind* kind = DisplayableNode::kindOf(model->getModel());
    if (!kind)
        return nullptr;
    return std::make_unique<DisplayableNode>(*kind, model, std::move(owned));
}

}  // namespace

// Both editions offer the same types in a different order. Each name must equal a name in
// typeRows(), or makeNode() finds nothing for it.
QStringList NodeFactory::deviceTypes()
{
    if (ApplicationManager::isBrevo())
        return {QStringLiteral("Host"), QStringLiteral("2600 Router"), QStringLiteral("1900 Switch"),
                QStringLiteral("2950 Switch"), QStringLiteral("3550 Switch"), QStringLiteral("Confluo")};
    return {QStringLiteral("1900 Switch"), QStringLiteral("2950 Switch"), QStringLiteral("3550 Switch"),
            QStringLiteral("2600 Router"), QStringLiteral("Confluo"), QStringLiteral("Host")};
}

std::unique_ptr<DisplayableNode> NodeFactory::makeNode(const QString& typeName) const
{
    // Surrounding blanks are ignored but case counts: " Host " matches, "host" does not.
    const QString name = typeName.trimmed();
    int count = 0;
    const TypeRow* rows = typeRows(count);
    for (int i = 0; i < count; ++i) {
        if (name == QLatin1String(rows[i].name))
            return makeNode(rows[i].make());
    }
    return nullptr;
}

std::unique_ptr<DisplayableNode> NodeFactory::makeNode(Node* model) const { return viewFor(model, nullptr); }

std::unique_ptr<DisplayableNode> NodeFactory::makeNode(std::unique_ptr<Node> model) const
{
    // The raw pointer is taken first, because the order in which arguments are evaluated is
    // unspecified and the move could empty model before get() runs.
    Node* raw = model.get();
    return viewFor(raw, std::move(model));
}

std::unique_ptr<DisplayableNode> NodeFactory::makeHostNode() const { return makeNode(std::make_unique<Host>()); }
std::unique_ptr<DisplayableNode> NodeFactory::makeRouter2600Node() const
{
    return makeNode(std::make_unique<Router2600>());
}
std::unique_ptr<DisplayableNode> NodeFactory::makeSwitch1900Node() const
{
    return makeNode(std::make_unique<Switch1900>());
}
std::unique_ptr<DisplayableNode> NodeFactory::makeSwitch2950Node() const
{
    return makeNode(std::make_unique<Switch2950>());
}
std::unique_ptr<DisplayableNode> NodeFactory::makeSwitch3550Node() const
{
    return makeNode(std::make_unique<Switch3550>());
}
std::unique_ptr<DisplayableNode> NodeFactory::makeConfluoNode() const
{
    return makeNode(std::make_unique<Confluo>());
}

}  // namespace kv
