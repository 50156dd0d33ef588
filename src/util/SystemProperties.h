#pragma once

#include <QHash>
#include <QString>

namespace kv {

// The process's system properties: a key/value table that the starting
// executable fills before anything else runs (product, version, ...).
class SystemProperties {
public:
    // The value, or a null QString when the key is not set.
    static QString get(const QString& key);
    static void set(const QString& key, const QString& value);
    static void remove(const QString& key);
    static QHash<QString, QString> all();
};

}  // namespace kv
