#pragma once

#include <QList>

#include <initializer_list>

namespace kv {

class Node;
class NodeInterface;

// A router's ports for a listing: the named ones in the given order, then every
// loopback in ascending loopback number.
QList<NodeInterface*> routerPorts(Node& device, std::initializer_list<const char*> order);

}  // namespace kv
