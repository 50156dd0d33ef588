#include "assessment/AssessmentUtility.h"

#include "assessment/AssessmentValueException.h"

#include <limits>

namespace kv {

ItemKey::ItemKey(const QString& key) : key_(key)
{
    if (key.isNull())
        return;
    fields_ = key.split(QLatin1Char('_'));
    while (!fields_.isEmpty() && fields_.constLast().isEmpty())
        fields_.removeLast();
}

const QString& ItemKey::field(int n) const
{
    if (!has(n))
        invalid();
    return fields_.at(n - 1);
}

qint64 ItemKey::number(int n) const
{
    const QString& text = field(n);
    int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= start || text.size() - start > 19)
        invalid();
    for (int i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            invalid();
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        invalid();
    return value;
}

int ItemKey::integer(int n) const
{
    const qint64 value = number(n);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        invalid();
    return static_cast<int>(value);
}

QString ItemKey::from(int n) const
{
    if (!has(n))
        invalid();
    return fields_.mid(n - 1).join(QLatin1Char('_'));
}

QString ItemKey::between(int head, int tail) const
{
    if (head < 0 || tail < 0 || head + tail >= size())
        invalid();
    return fields_.mid(head, size() - head - tail).join(QLatin1Char('_'));
}

const QString& ItemKey::fromEnd(int k) const
{
    return field(size() - k + 1);
}

void ItemKey::invalid() const
{
    throw AssessmentValueException(AssessmentValueException::Reason::INVALID, key_, QString(),
                                   QStringLiteral("Invalid assessment item key: ") + key_);
}

const QStringList& AssessmentUtility::deviceGroupNames()
{
    static const QStringList names{QStringLiteral("Host"), QStringLiteral("Router 2600"),
                                   QStringLiteral("Switch 1900"), QStringLiteral("Switch 2950"),
                                   QStringLiteral("Switch 3550")};
    return names;
}

QString AssessmentUtility::getDeviceName(const QString& key)
{
    if (key.isNull())
        return QString();
    for (const QString& name : deviceGroupNames()) {
        if (key.startsWith(name))
            return name;
    }
    if (key.startsWith(QLatin1String("PROTOCOL")) || key.startsWith(QLatin1String("PORT")))
        return ItemKey(key).field(3);
    return QString();
}

QString AssessmentUtility::getDeviceId(const QString& key)
{
    const QString name = getDeviceName(key);
    if (name.isNull())
        return QString();
    if (deviceGroupNames().contains(name) && key.startsWith(name))
        return ItemKey(key).field(1).mid(name.size());
    return ItemKey(key).field(4);
}

QString AssessmentUtility::getDelimtedString(const QStringList& fields, int from, int n)
{
    if (from < 0)
        from = 0;
    if (fields.size() > n)
        return from < fields.size() ? fields.mid(from).join(QLatin1Char('_')) : QString(QLatin1String(""));
    return from < fields.size() ? fields.at(from) : QString(QLatin1String(""));
}

}  // namespace kv
