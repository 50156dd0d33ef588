#pragma once

#include <QString>

namespace kv {

// The per-user folder that the setting `key` names, or a null QString (logged)
// when the setting is not a plain folder name.
QString userFolder(const QString& key);

}  // namespace kv
