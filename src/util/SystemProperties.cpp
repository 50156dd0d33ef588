#include "util/SystemProperties.h"

#include <QMutex>

namespace kv {

namespace {
QMutex& mutex()
{
    static QMutex m;
    return m;
}
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    return t;
}
}  // namespace

QString SystemProperties::get(const QString& key)
{
    QMutexLocker lock(&mutex());
    auto it = table().constFind(key);
    return it == table().constEnd() ? QString() : it.value();
}

void SystemProperties::set(const QString& key, const QString& value)
{
    QMutexLocker lock(&mutex());
    table().insert(key, value);
}

void SystemProperties::remove(const QString& key)
{
    QMutexLocker lock(&mutex());
    table().remove(key);
}

QHash<QString, QString> SystemProperties::all()
{
    QMutexLocker lock(&mutex());
    return table();
}

}  // namespace kv
