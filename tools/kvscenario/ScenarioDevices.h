#pragma once

#include "network/Config.h"
#include "network/Node.h"

#include <QMap>

namespace kv::scenario {

// The settings store of a scenario device.
class ScenarioConfig : public Config {
public:
    std::optional<QString> getString(const QString& key) const override
    {
        const auto it = values_.constFind(key);
        return it == values_.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void put(const QString& key, const QString& value) { values_.insert(key, value); }

private:
    QMap<QString, QString> values_;
};

// A device as far as the console needs one, until the device models land.
class ScenarioDevice : public Node {
public:
    ScenarioDevice(QString type, QString id) : type_(std::move(type)), id_(std::move(id)) {}

    std::optional<QString> getId() const override { return id_; }
    QString getName() const override { return type_ + QLatin1Char(' ') + id_; }
    Network* getNetwork() const override { return nullptr; }
    Config* getRunningConfig() const override { return &config_; }
    ScenarioConfig& config() const { return config_; }

private:
    QString type_;
    QString id_;
    mutable ScenarioConfig config_;
};

}  // namespace kv::scenario
