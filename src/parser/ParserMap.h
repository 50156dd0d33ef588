#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kv {

// The entries of one command-map file: help entries (key -> help text) and
// class entries ("CMD" + key -> command class name). Keys compare exactly.
class ParserMap {
public:
    ParserMap() = default;
    // Reads the resource; a failure is logged and the map keeps what was stored.
    explicit ParserMap(const QString& resourceName);
    virtual ~ParserMap() = default;
    ParserMap(const ParserMap&) = default;
    ParserMap(ParserMap&&) = default;
    ParserMap& operator=(const ParserMap&) = default;
    ParserMap& operator=(ParserMap&&) = default;

    virtual QString toString() const;
    // The stored value, or a null QString.
    virtual QString get(const QString& key) const { return map_.value(key); }
    virtual bool containsKey(const QString& key) const { return map_.contains(key); }
    int size() const { return static_cast<int>(map_.size()); }
    // Every stored key, the class entries' with their "CMD" prefix; in no set order.
    QStringList keys() const { return map_.keys(); }

protected:
    // Stores the file's entries; throws on a missing resource or a help line before the first key line.
    virtual void buildMap(const QString& resourceName);

private:
    QHash<QString, QString> map_;
};

}  // namespace kv
