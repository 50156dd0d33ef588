#include "util/AbstractResources.h"

#include "PlexavianException.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/PropertiesFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <limits>

namespace kv {

namespace {

// Every bundle logs through the base's logger, whatever its subclass.
auto logger = logging::getLogger("AbstractResources");

// An optional minus sign, then at least one digit of the base; nothing else.
std::optional<qint64> parseSigned(QStringView text, int base, qint64 min, qint64 max)
{
    QStringView digits = text;
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (base == 16 && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
        if (!ok)
            return std::nullopt;
    }
    bool ok = false;
    const QString all = (negative ? QStringLiteral("-") : QString()) + digits.toString();
    const qint64 value = all.toLongLong(&ok, base);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> parseHexComponent(QStringView text)
{
    const auto v = parseSigned(text, 16, 0, 255);
    if (!v || text.startsWith(u'-'))
        return std::nullopt;
    return int(*v);
}

QString argumentText(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString s = value.toString();
        return s.isNull() ? QStringLiteral("null") : s;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return locale.toString(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return locale.toString(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // At most three fraction digits, as a general number form shows them.
        QString s = locale.toString(value.toDouble(), 'f', 3);
        const QString point = locale.decimalPoint();
        if (s.contains(point)) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(point))
                s.chop(point.size());
        }
        return s;
    }
    default:
        return value.toString();
    }
}

// Reads one override layer. Throws IOException-like text through `error`.
bool readLayer(const QString& path, PropertiesFile::Result& result, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    result = PropertiesFile::parse(bytes);
    return true;
}

}  // namespace

AbstractResources::AbstractResources(const QString& name) : name_(name) {}

void AbstractResources::initialise()
{
    QMutexLocker lock(&mutex_);
    loadProperties();
}

void AbstractResources::loadProperties()
{
    props_.clear();
    savedProps_.clear();

    // Layer 1: built-in bundle, least specific candidate first so that the
    // locale's own texts override the base ones key by key.
    QString base = getDefaultLocation();
    base.replace(u'.', u'/');
    base = QStringLiteral(":/") + base + u'/' + name_;
    const QLocale locale;
    QStringList suffixes{QString()};
    if (locale.language() != QLocale::C) {
        const QString language = QLocale::languageToCode(locale.language()).toLower();
        suffixes.append(u'_' + language);
        if (locale.territory() != QLocale::AnyTerritory)
            suffixes.append(u'_' + language + u'_' + QLocale::territoryToCode(locale.territory()));
    }
    bool found = false;
    for (const QString& suffix : suffixes) {
        QFile file(base + suffix + QStringLiteral(".properties"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        found = true;
        const PropertiesFile::Result r = PropertiesFile::parse(file.readAll());
        for (auto it = r.entries.constBegin(); it != r.entries.constEnd(); ++it)
            props_.insert(it.key(), it.value());
    }
    if (!found)
        throw PlexavianException(QStringLiteral("Can't find bundle for base name ") + getDefaultLocation() + u'.' + name_
                                 + QStringLiteral(", locale ") + locale.name());
    KV_LOG_INFO(logger, QStringLiteral("Loaded [%1] %2 properties.").arg(props_.size()).arg(name_));

    // Layer 2: the administrator's override in the working directory.
    const QString fileName = name_ + QStringLiteral(".properties");
    if (FileHelper::fileExists(fileName)) {
        const QString path = getInstallLocation() + u'/' + fileName;
        PropertiesFile::Result r;
        QString error;
        if (readLayer(path, r, error)) {
            for (const QString& w : r.warnings)
                KV_LOG_WARN(logger, path + QStringLiteral(": ") + w);
            for (auto it = r.entries.constBegin(); it != r.entries.constEnd(); ++it)
                props_.insert(it.key(), it.value());
            KV_LOG_INFO(logger, QStringLiteral("App Overrode [%1] %2 properties.").arg(r.entries.size()).arg(name_));
        } else {
            KV_LOG_ERROR(logger, QStringLiteral("Unable to load ") + path + u' ' + error);
        }
    }

    // Layer 3: the per-user file, which the bundle itself writes.
    savedPropFileDir_ = getUserHomeLocation() + u'/' + QStringLiteral(".kovrel");
    savedPropFileName_ = savedPropFileDir_ + u'/' + fileName;
    if (FileHelper::fileExists(savedPropFileName_)) {
        PropertiesFile::Result r;
        QString error;
        if (readLayer(savedPropFileName_, r, error)) {
            for (const QString& w : r.warnings)
                KV_LOG_WARN(logger, savedPropFileName_ + QStringLiteral(": ") + w);
            for (auto it = r.entries.constBegin(); it != r.entries.constEnd(); ++it) {
                props_.insert(it.key(), it.value());
                savedProps_.insert(it.key(), it.value());
            }
            KV_LOG_INFO(logger, QStringLiteral("User Overrode [%1] %2 properties.").arg(r.entries.size()).arg(name_));
        } else {
            savedFileUnreadable_ = true;
            KV_LOG_ERROR(logger, QStringLiteral("Unable to load ") + savedPropFileName_ + QStringLiteral("  ") + error);
        }
    }
}

QString AbstractResources::get(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    const auto it = props_.constFind(key);
    return it == props_.constEnd() ? QString() : it.value();
}

bool AbstractResources::containsKey(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return props_.contains(key);
}

bool AbstractResources::getBoolean(const QString& key) const
{
    return get(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int AbstractResources::getInt(const QString& key) const
{
    const QString text = get(key);
    if (text.isNull())
        return 0;
    std::optional<qint64> v;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = parseSigned(QStringView(text).mid(2), 16, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        v = parseSigned(text, 10, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return v ? int(*v) : 0;
}

qint64 AbstractResources::getLong(const QString& key) const
{
    const QString text = get(key);
    if (text.isNull())
        return 0;
    return parseSigned(text, 10, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).value_or(0);
}

std::optional<Color> AbstractResources::getColor(const QString& key) const
{
    const QString text = get(key);
    if (text.size() < 5)
        return std::nullopt;
    const QStringView v(text);
    const auto red = parseHexComponent(v.mid(0, 2));
    const auto green = parseHexComponent(v.mid(2, 2));
    const auto blue = parseHexComponent(v.mid(4));
    if (!red || !green || !blue)
        return std::nullopt;
    return Color{*red, *green, *blue};
}

QString AbstractResources::rgbToHex(int value) const
{
    return QStringLiteral("%1").arg(uint(value) & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QString AbstractResources::getInstallLocation() const
{
    return QDir::currentPath();
}

QString AbstractResources::getUserHomeLocation() const
{
    return QDir::homePath();
}

QString AbstractResources::getFormattedString(const QString& key, const QVariantList& arguments) const
{
    if (key.isNull())
        return QString(QLatin1String(""));
    QString pattern = get(key);
    if (pattern.isNull()) {
        // Every caller passes a key of the built-in bundle; a missing one shows as
        // its key rather than ending the caller's work.
        KV_LOG_WARN(logger, QStringLiteral("No text for key ") + key + QStringLiteral(" in ") + name_);
        pattern = key;
    }
    return formatPattern(pattern, arguments);
}

QString AbstractResources::getFormattedString(const QString& key, const QVariant& argument) const
{
    return getFormattedString(key, QVariantList{argument});
}

QString AbstractResources::formatPattern(const QString& pattern, const QVariantList& arguments)
{
    QString out;
    out.reserve(pattern.size() + 16);
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                out += u'\'';
                ++i;
                continue;
            }
            // Quoted text is copied as it is, up to the closing apostrophe.
            ++i;
            while (i < n) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < n && pattern[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        if (c == u'{') {
            qsizetype j = i + 1;
            while (j < n && pattern[j].isDigit() && pattern[j].unicode() < 128)
                ++j;
            if (j > i + 1 && j < n && pattern[j] == u'}') {
                bool ok = false;
                const int index = pattern.mid(i + 1, j - i - 1).toInt(&ok);
                if (ok && index < arguments.size()) {
                    out += argumentText(arguments.at(index));
                    i = j;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

void AbstractResources::add(const QString& key, const QString& value, bool persist)
{
    QMutexLocker lock(&mutex_);
    if (persist) {
        savedProps_.insert(key, value);
        save();
    }
    props_.insert(key, value);
}

void AbstractResources::save()
{
    QHash<QString, QString> table;
    for (auto it = savedProps_.constBegin(); it != savedProps_.constEnd(); ++it)
        table.insert(it.key(), it.value().isNull() ? QString(QLatin1String("")) : it.value());

    if (savedFileUnreadable_) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to save ") + savedPropFileName_
                                 + QStringLiteral("  it could not be read at start and is kept as it is"));
        return;
    }
    if (!QFileInfo(savedPropFileDir_).isDir()) {
        // One level only: a missing home folder is not created.
        QDir().mkdir(savedPropFileDir_);
    }
    // Written beside the old file and renamed over it: a failed write keeps the
    // previous settings.
    QString why;
    if (!AtomicFile::replace(savedPropFileName_, PropertiesFile::write(table, Clock::currentDateTime()), &why))
        KV_LOG_ERROR(logger, QStringLiteral("Unable to save ") + savedPropFileName_ + QStringLiteral("  ") + why);
}

}  // namespace kv
