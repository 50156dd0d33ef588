#pragma once

#include <QLatin1String>
#include <QString>

namespace kv {

// The application font as the settings describe it; window code turns it into
// a QFont (the core has no GUI module). An empty family means the toolkit's default.
struct FontSpec {
    enum Style { Plain = 0, Bold = 1, Italic = 2, BoldItalic = 3 };
    QString family;
    int style = Plain;
    int pointSize = 12;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Process-wide product, edition, version, language, font and path information.
// Everything is static; the product values are read once from the system
// properties at first use.
class ApplicationManager {
public:
    ApplicationManager() = default;

    static constexpr QLatin1String COMPANY{"kv.company"};
    static constexpr QLatin1String PRODUCT{"kv.product"};
    static constexpr QLatin1String VERSION{"kv.version"};
    static constexpr QLatin1String MINOR_VERSION{"kv.minorversion"};
    static constexpr QLatin1String BUILD{"kv.build"};

    static QString getCompany();
    static QString getProduct();
    static QString getVersion();
    static QString getMinorVersion();
    static QString getBuild();

    // version "." minor version
    static QString getFullVersion();
    // company code directly followed by product code
    static QString getPrefix();
    // The running program's title: the UI bundle's "<prefix>AppName", a blank and the version.
    static QString getApplicationName();
    // The title of a messaging resource code ("brevo5.0", ...), case ignored.
    static QString getApplicationName(const QString& code);

    static bool isBrevo();
    static bool isAltum();
    static bool isPlexavian();

    // "en" or "ja": the language of the button images.
    static QString getLanguage();
    // Built on the first call and kept.
    static FontSpec getFont();

    static QString getUserDataDirectoryName();
    static QString getUserDataDirectoryPath();
    static QString getAttachmentsPath();
    // The per-user folder and the setting jqReportsDir, which must be a plain
    // folder name (no separator, drive, "." or ".."); any other value gives "reports".
    static QString getAssessmentReportsPath();
    static bool isPlainFolderName(const QString& name);

    static QString getLastDirectoryUsed();
    // Keeps the folder and stores its absolute path as a persistent setting.
    static void setLastDirectoryUsed(const QString& folder);

    // The remembered sharing user name, or the UI bundle's "notAvailable" text.
    static QString getUser();

    // After a load: the network's connector-device counter exceeds the limit.
    static bool isDeviceLimitMet(int connectorDeviceCount);
    // Before an add: a connector device may not join a network that already
    // holds `count` of them; other devices are never limited. The callers pass
    // the counts, so this layer needs nothing of the network model.
    static bool isDeviceLimitMet(bool isConnectorDevice, int count);

    // Forgets the values fixed at first use (product values, font, last folder),
    // so that a test can start again from new system properties.
    static void resetForTesting();
};

}  // namespace kv
