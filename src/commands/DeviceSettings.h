#pragma once

#include <QString>

#include <optional>

namespace kv {

class Node;

// Reads of a device's running settings that the console and the commands
// share, in one place: an absent device or store reads as absent.
namespace DeviceSettings {

std::optional<QString> text(const Node* node, const QString& key);
// A flag stored as "true" or "false"; `absent` when nothing is stored.
bool flag(const Node* node, const QString& key, bool absent);
// The clear text of a stored password, or none.
std::optional<QString> password(const Node* node, const QString& key);

}  // namespace DeviceSettings

}  // namespace kv
