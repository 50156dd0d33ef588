#include "util/ApplicationManager.h"


#include "util/Resources.h"
#include "util/ConfluoResources.h"
#include "util/SystemProperties.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>

#include <algorithm>
#include <optional>

namespace kv {

namespace {

struct ProductValues {
    QString company;
    QString product;
    QString version;
    QString minorVersion;
    QString build;
};

struct State {
    QMutex mutex;
    std::optional<ProductValues> values;
    std::optional<FontSpec> font;
    QString lastDirectoryUsed;
};

State& state()
{
    static State s;
    return s;
}

QString property(QLatin1String name, const char* fallback)
{
    const QString value = SystemProperties::get(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

ProductValues values()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.values) {
        s.values = ProductValues{
            property(ApplicationManager::COMPANY, "NO COMPANY SUPPLIED"),
            property(ApplicationManager::PRODUCT, "NO PRODUCT SUPPLIED"),
            property(ApplicationManager::VERSION, "NO VERSION SUPPLIED"),
            property(ApplicationManager::MINOR_VERSION, "NO MINOR VERSION SUPPLIED"),
            property(ApplicationManager::BUILD, "NO BUILD SUPPLIED"),
        };
    }
    return *s.values;
}

bool beginsWith(const QString& value, QLatin1String word)
{
    return QLocale().toLower(value).startsWith(word);
}

}  // namespace

QString ApplicationManager::getCompany() { return values().company; }
QString ApplicationManager::getProduct() { return values().product; }
QString ApplicationManager::getVersion() { return values().version; }
QString ApplicationManager::getMinorVersion() { return values().minorVersion; }
QString ApplicationManager::getBuild() { return values().build; }

QString ApplicationManager::getFullVersion()
{
    const ProductValues v = values();
    return v.version + u'.' + v.minorVersion;
}

QString ApplicationManager::getPrefix()
{
    const ProductValues v = values();
    return v.company + v.product;
}

QString ApplicationManager::getApplicationName()
{
    QString title = Resources::getInstance().get(getPrefix() + QStringLiteral("AppName"));
    if (title.isNull())
        title = QStringLiteral("APP NAME NOT FOUND");
    return title + u' ' + getVersion();
}

QString ApplicationManager::getApplicationName(const QString& code)
{
    static const struct {
        QLatin1String code;
        QLatin1String title;
    } titles[] = {
        {QLatin1String("brevo5.0"), QLatin1String("Brevo Meshdraft 5.0")},
        {QLatin1String("altum5.0"), QLatin1String("Altum Meshdraft 5.0")},
        {QLatin1String("Kovrel4.1"), QLatin1String("Meshdraft 4.1")},
    };
    if (!code.isNull()) {
        for (const auto& t : titles) {
            if (code.compare(t.code, Qt::CaseInsensitive) == 0)
                return t.title;
        }
    }
    return QStringLiteral("APP NAME NOT FOUND");
}

bool ApplicationManager::isBrevo() { return beginsWith(getProduct(), QLatin1String("brevo")); }
bool ApplicationManager::isAltum() { return beginsWith(getProduct(), QLatin1String("altum")); }
bool ApplicationManager::isPlexavian() { return beginsWith(getCompany(), QLatin1String("plexavian")); }

QString ApplicationManager::getLanguage()
{
    const QString language = QLocale::languageToCode(QLocale().language()).toLower();
    return language == QLatin1String("ja") ? language : QStringLiteral("en");
}

FontSpec ApplicationManager::getFont()
{
    State& s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (s.font)
            return *s.font;
    }
    const Resources& r = Resources::getInstance();
    FontSpec font;
    const QString family = r.get(QStringLiteral("applicationFont"));
    font.family = family.isNull() ? QString() : family;
    const int style = r.getInt(QStringLiteral("applicationFontStyle"));
    font.style = (style >= FontSpec::Plain && style <= FontSpec::BoldItalic) ? style : FontSpec::Plain;
    font.pointSize = r.getInt(QStringLiteral("applicationFontSize"));
    QMutexLocker lock(&s.mutex);
    if (!s.font)
        s.font = font;
    return *s.font;
}

QString ApplicationManager::getUserDataDirectoryName()
{
    return QStringLiteral(".kovrel");
}

QString ApplicationManager::getUserDataDirectoryPath()
{
    return QDir::homePath() + u'/' + getUserDataDirectoryName();
}

QString ApplicationManager::getAttachmentsPath()
{
    return getUserDataDirectoryPath() + u'/' + Resources::getInstance().get(QStringLiteral("attachmentsDir"));
}

QString ApplicationManager::getAssessmentReportsPath()
{
    const QString name = Resources::getInstance().get(QStringLiteral("jqReportsDir"));
    return getUserDataDirectoryPath() + u'/' + (isPlainFolderName(name) ? name : QStringLiteral("reports"));
}

bool ApplicationManager::isPlainFolderName(const QString& name)
{
    static const QString separators = QStringLiteral("/\\:");
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && std::none_of(name.begin(), name.end(), [](QChar c) { return separators.contains(c) || c.unicode() < 0x20; });
}

QString ApplicationManager::getLastDirectoryUsed()
{
    State& s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.lastDirectoryUsed.isEmpty())
            return s.lastDirectoryUsed;
    }
    QString folder = Resources::getInstance().get(Resources::FILE_CHOOSER_DIR);
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QMutexLocker lock(&s.mutex);
    s.lastDirectoryUsed = folder;
    return folder;
}

void ApplicationManager::setLastDirectoryUsed(const QString& folder)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    {
        QMutexLocker lock(&state().mutex);
        state().lastDirectoryUsed = folder;
    }
    Resources::getInstance().add(Resources::FILE_CHOOSER_DIR, absolute, true);
}

QString ApplicationManager::getUser()
{
    const QString user = ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_USERNAME);
    return user.isNull() ? Resources::getInstance().get(QStringLiteral("notAvailable")) : user;
}

bool ApplicationManager::isDeviceLimitMet(int connectorDeviceCount)
{
    return connectorDeviceCount > Resources::getInstance().getInt(QStringLiteral("confluoDeviceLimit"));
}

bool ApplicationManager::isDeviceLimitMet(bool isConnectorDevice, int count)
{
    return isConnectorDevice && count >= Resources::getInstance().getInt(QStringLiteral("confluoDeviceLimit"));
}

void ApplicationManager::resetForTesting()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.values.reset();
    s.font.reset();
    s.lastDirectoryUsed.clear();
}

}  // namespace kv
