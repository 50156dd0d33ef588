#pragma once

#include "util/Color.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace kv {

// A settings and text bundle of three layers, later ones overriding earlier
// ones key by key: the built-in bundle (with locale variants), the file
// "<name>.properties" in the working directory, and the same file in the
// per-user folder ~/.kovrel, which is the only layer ever written.
class AbstractResources {
public:
    virtual ~AbstractResources() = default;
    AbstractResources(const AbstractResources&) = delete;
    AbstractResources& operator=(const AbstractResources&) = delete;

    // Six lower-case hex digits of the low 24 bits.
    virtual QString rgbToHex(int value) const;
    virtual QString getUserHomeLocation() const;
    virtual QString getName() const { return name_; }
    // Decimal, optional minus, 64-bit; anything else 0.
    virtual qint64 getLong(const QString& key) const;
    // Decimal or "0x"-prefixed hex, optional minus, 32-bit; anything else 0.
    virtual int getInt(const QString& key) const;
    virtual QString getInstallLocation() const;
    // The key's pattern with "{n}" replaced by argument n (numbers in the
    // default locale's form, a null argument as "null"); '...' quotes, '' is '.
    virtual QString getFormattedString(const QString& key, const QVariantList& arguments) const;
    virtual QString getFormattedString(const QString& key, const QVariant& argument) const;
    // Dotted location of the built-in bundle, e.g. "com.plexavian.client".
    virtual QString getDefaultLocation() const = 0;
    // RRGGBB (blue may run past two digits while it stays within 0..255).
    virtual std::optional<Color> getColor(const QString& key) const;
    // "true" in any case; anything else false.
    virtual bool getBoolean(const QString& key) const;
    // The text, or a null QString when no layer holds the key.
    virtual QString get(const QString& key) const;
    virtual bool containsKey(const QString& key) const;
    // Persistent values go to the per-user layer and the file is rewritten at once.
    virtual void add(const QString& key, const QString& value, bool persist);
    virtual void add(const QString& key, const QString& value) { add(key, value, true); }

    QString getSavedPropFileDir() const { return savedPropFileDir_; }
    QString getSavedPropFileName() const { return savedPropFileName_; }

    // The pattern formatter on its own (exposed for the bundles' callers that
    // hold a pattern already).
    static QString formatPattern(const QString& pattern, const QVariantList& arguments);

protected:
    explicit AbstractResources(const QString& name);
    // Reads the three layers. Called once by the subclass's accessor right after
    // construction (the default location is virtual), before the bundle is handed out.
    // Throws PlexavianException when the built-in bundle is missing.
    void initialise();

private:
    void loadProperties();
    void save();

    const QString name_;
    QHash<QString, QString> props_;
    QHash<QString, QString> savedProps_;
    QString savedPropFileDir_;
    QString savedPropFileName_;
    // Set when the per-user file existed but could not be read: then it is
    // never overwritten, so its entries are not lost.
    bool savedFileUnreadable_ = false;
    mutable QMutex mutex_;
};

}  // namespace kv
