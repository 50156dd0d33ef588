#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

class AbstractNode;

// One device model as the network file names it: its element, the device's
// type text, whether it keeps a startup pair, the size the reader gives it and
// its maker. The table's order is the order of the elements in `devices`.
struct DeviceKind {
    int index;
    QString element;
    QString type;
    bool hasStartup;
    QSize dimension;
    std::function<std::unique_ptr<AbstractNode>()> make;
};

const std::vector<DeviceKind>& deviceKinds();
const DeviceKind* deviceKindOfType(const QString& type);
const DeviceKind* deviceKindOfElement(const QString& element);

}  // namespace kv
