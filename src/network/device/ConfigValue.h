#pragma once

#include "network/device/Password.h"

#include <QDateTime>
#include <QString>

#include <any>
#include <cstddef>
#include <optional>
#include <variant>

namespace kv {

// A value of the configuration store: text, flag, 32-bit number, 64-bit number,
// date or password; std::any holds any other kind (shared by copies). The
// empty alternative stands for "no value".
using ConfigValue = std::variant<std::monostate, QString, bool, int, qint64, QDateTime, Password, std::any>;

// Text form of a value for debugging listings; a password shows its own safe text.
QString configValueText(const ConfigValue& value);

// The form (index in ConfigValue) in which the devices keep and read a known
// setting; none for a key whose form is not fixed. A setting of another form
// would fail every reader of it.
std::optional<std::size_t> settingForm(const QString& key);

// A property change as devices announce it to their listeners.
struct PropertyChangeEvent {
    const void* source = nullptr;
    QString propertyName;
    ConfigValue oldValue;
    ConfigValue newValue;
};

class PropertyChangeListener {
public:
    virtual ~PropertyChangeListener() = default;
    virtual void propertyChange(const PropertyChangeEvent& event) = 0;
};

}  // namespace kv
