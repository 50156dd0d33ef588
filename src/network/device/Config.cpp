/*
 * Keeps a device's settings in a hashed map of typed values, with the tables and protocol objects
 * of the device beside it. Each setting written goes through put, which stores it under the mutex
 * and tells the device only after releasing it; remove and encryptPasswords change the map
 * silently. The typed getters work on copies, and flags asked for by literal key are answered from
 * a small cache tied to a change counter. The mutex covers the map, the counter and that cache,
 * not the objects beside them. clone replays the settings through put and then copies those
 * objects one by one.
 */
#include "network/device/Config.h"

#include "network/device/Node.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/router/Router.h"
#include "network/routing/OspfProtocol.h"

#include <QHash>
#include <QMutexLocker>

#include <cstring>
#include <type_traits>

namespace kv {

std::optional<std::size_t> settingForm(const QString& key)
{
    // The forms are positions in ConfigValue's list of alternatives, so a form can be compared
    // with the index of a stored value. The static_assert below stops the build when reordering
    // that list moves one of these five.
    constexpr std::size_t text = 1, flag = 2, number = 3, date = 5, password = 6;
    static const QHash<QString, std::size_t> forms = [=] {
        QHash<QString, std::size_t> m;
        for (QLatin1String k : {Node::BANNER_LOGIN, Node::BANNER_MOTD, Node::DHCP_DOMAIN_NAME, Node::HOSTNAME,
                                Node::PENDING_RIDS, Node::VTP_DOMAIN, Node::VTP_LAST_UPDATER, Node::VTP_PASSWORD})
            m.insert(QString(k), text);
        for (QLatin1String k :
             {Node::CDP_HOLDTIME_SET, Node::CDP_TIMER_SET, Node::FRAME_SWITCHING, Node::IP_DOMAIN_LOOKUP,
              Node::IS_AUTO_SUMMARY, Node::IS_BGP_RUNNING, Node::IS_CDP_RUNNING, Node::IS_CLASSLESS,
              Node::IS_CLNS_ENABLED, Node::IS_CONFIG_ERASED, Node::IS_DEBUG_PPP_NEGOTIATE_RUNNING,
              Node::IS_DEBUG_PPP_TASKS_RUNNING, Node::IS_DHCP_SEARCH_RUNNING, Node::IS_EIGRP_RUNNING,
              Node::IS_HTTP_SERVER, Node::IS_IGRP_RUNNING, Node::IS_INTERFACE_VLAN1_SHUTDOWN, Node::IS_IP_ROUTING,
              Node::IS_IP_SUBNETZERO, Node::IS_ISIS_RUNNING, Node::IS_OSPF_RUNNING, Node::IS_RIP2_RUNNING,
              Node::IS_RIP_RUNNING, Node::LINE_AUX_LOGIN, Node::LINE_CON_LOGIN, Node::LINE_VTY_LOGIN,
              Node::OBTAIN_IP_ADDRESS_AUTO, Node::PASSWORD_ENCRYPTION, Node::TERMINAL_MONITOR, Node::VTP_CLIENT})
            m.insert(QString(k), flag);
        for (QLatin1String k : {Node::AUX_IN_ACCESS_LIST, Node::AUX_OUT_ACCESS_LIST, Node::CDP_HOLDTIME,
                                Node::CDP_PACKETS_INPUT_COUNTER, Node::CDP_PACKETS_OUTPUT_COUNTER, Node::CDP_TIMER,
                                Node::CONFIG_REGISTER, Node::CON_IN_ACCESS_LIST, Node::CON_OUT_ACCESS_LIST,
                                Node::EXEC_TIMEOUT, Node::VTP_REV_NUM, Node::VTY_IN_ACCESS_LIST,
                                Node::VTY_OUT_ACCESS_LIST})
            m.insert(QString(k), number);
        for (QLatin1String k : {Node::CLOCK, Node::CLOCK_SET_TIME})
            m.insert(QString(k), date);
        for (QLatin1String k : {Node::ENABLE_PASSWORD, Node::ENABLE_PASSWORD_1, Node::ENABLE_PASSWORD_15,
                                Node::ENABLE_SECRET, Node::LINE_AUX_PASSWORD, Node::LINE_CON_PASSWORD,
                                Node::LINE_VTY_PASSWORD})
            m.insert(QString(k), password);
        return m;
    }();
    static_assert(std::is_same_v<std::variant_alternative_t<1, ConfigValue>, QString>
                  && std::is_same_v<std::variant_alternative_t<2, ConfigValue>, bool>
                  && std::is_same_v<std::variant_alternative_t<3, ConfigValue>, int>
                  && std::is_same_v<std::variant_alternative_t<5, ConfigValue>, QDateTime>
                  && std::is_same_v<std::variant_alternative_t<6, ConfigValue>, Password>);
    const auto it = forms.constFind(key);
    if (it != forms.cend())
        return *it;
    // Level passwords of the 1900 (ENABLE_PASSWORD_2 ... _14) are passwords too.
    if (key.startsWith(QLatin1String("ENABLE_PASSWORD_")))
        return password;
    // No form is known for the key. The store itself does not ask: put takes such a key with a
    // value of whatever type.
    return std::nullopt;
}

// An empty value gives "null", the same as a stored text "null", so the result is for showing and
// cannot be read back into a value.
QString configValueText(const ConfigValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("null"); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(int i) const { return QString::number(i); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(const QDateTime& d) const { return d.toString(Qt::ISODateWithMs); }
        QString operator()(const Password& p) const { return p.toString(); }
        QString operator()(const std::any&) const { return QStringLiteral("<object>"); }
    };
    return std::visit(Visitor{}, value);
}

// Also true for a key stored with the empty alternative, which the typed getters treat as absent.
bool Config::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return map_.find(key) != map_.end();
}

// The copy is made under the lock, so the caller's value stays as it is when another thread stores
// or removes the key.
ConfigValue Config::get(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    const auto it = map_.find(key);
    return it == map_.end() ? ConfigValue() : it->second;
}

// An absent key and an empty value both give nullopt, but a value of another type makes std::get
// throw std::bad_variant_access: a key must be read as the type it was stored with. The other
// typed getters follow the same rule, save that getLong also takes an int.
std::optional<QString> Config::getString(const QString& key) const
{
    const ConfigValue v = get(key);
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    return std::get<QString>(v);
}

std::optional<QDateTime> Config::getDate(const QString& key) const
{
    const ConfigValue v = get(key);
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    return std::get<QDateTime>(v);
}

std::optional<Password> Config::getPassword(const QString& key) const
{
    const ConfigValue v = get(key);
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    return std::get<Password>(v);
}

// A stored -99 looks the same as a missing key here; contains tells the two apart.
int Config::getInt(const QString& key) const
{
    const ConfigValue v = get(key);
    if (std::holds_alternative<std::monostate>(v))
        return NULL_INT;
    return std::get<int>(v);
}

qint64 Config::getLong(const QString& key) const
{
    const ConfigValue v = get(key);
    if (std::holds_alternative<std::monostate>(v))
        return NULL_LONG;
    // putInt stores an int, on which std::get<qint64> would throw, so it is widened here. getInt
    // has no such step: a stored qint64 makes it throw.
    if (const int* i = std::get_if<int>(&v))
        return *i;
    return std::get<qint64>(v);
}

bool Config::getBoolean(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return storedBoolean(key);
}

// Takes no lock, since both getBoolean forms call it with mutex_ held and a QMutex locked twice by
// one thread deadlocks.
bool Config::storedBoolean(const QString& key) const
{
    const auto it = map_.find(key);
    if (it == map_.end() || std::holds_alternative<std::monostate>(it->second))
        return false;
    return std::get<bool>(it->second);
}

bool Config::getBoolean(QLatin1String key) const
{
    // The run flags are read several times on every routing update, and their
    // keys are literals: the last few answers stand while nothing is stored
    // or removed. The text is compared too, in case a caller's buffer is
    // reused for another key.
    const auto sameKey = [&key](const FlagRead& read) {
        return read.key == key.data() && read.size == key.size() && std::memcmp(read.text, key.data(), read.size) == 0;
    };
    {
        // Unused slots carry generation 0 while generation_ starts at 1, so they do not match.
        QMutexLocker lock(&mutex_);
        if (flagReads_)
            for (const FlagRead& read : *flagReads_)
                if (read.generation == generation_ && sameKey(read))
                    return read.value;
    }
    // One string per literal and thread, not an allocation per read.
    thread_local QHash<const char*, QString> keys;
    // Clearing must come before the lookup, or the reference taken from the table would dangle. A
    // new entry starts as an empty string and a reused buffer finds its old text; the comparison
    // catches both and makes the string again.
    if (keys.size() > 256)
        keys.clear();
    QString& text = keys[key.data()];
    if (text != key)
        text = QString(key);
    // The first lock was released, so a put may have come in between. Value and generation are
    // read under this one lock, which ties the answer to the count it was true for; an old value
    // under a newer count would go on being served.
    QMutexLocker lock(&mutex_);
    const bool value = storedBoolean(text);
    // A key longer than the 38 bytes of a slot's text is not kept and goes to the map on every
    // read.
    if (key.size() <= qsizetype(sizeof(FlagRead::text))) {
        if (!flagReads_)
            flagReads_ = std::make_unique<std::array<FlagRead, 8>>();
        // Slots are filled in turn: the ninth fill has counter 8, and 8 % 8 = 0 overwrites the
        // first.
        FlagRead& slot = (*flagReads_)[nextFlagRead_++ % flagReads_->size()];
        slot.key = key.data();
        slot.size = quint8(key.size());
        std::memcpy(slot.text, key.data(), slot.size);
        slot.generation = generation_;
        slot.value = value;
    }
    return value;
}

void Config::put(const QString& key, const ConfigValue& value)
{
    ConfigValue old;
    {
        QMutexLocker lock(&mutex_);
        // A new key gets an empty value here, so a first store announces the empty alternative as
        // the old one. The lock ends with this block because a listener that reads the store
        // during the announcement would otherwise deadlock.
        ConfigValue& stored = map_[key];
        old = std::exchange(stored, value);
        ++generation_;
    }
    // The CDP packet counters change with every advertisement; announcing them
    // would mark the device changed on every timer tick.
    if (key == Node::CDP_PACKETS_INPUT_COUNTER || key == Node::CDP_PACKETS_OUTPUT_COUNTER)
        return;
    if (device_) {
        // The OSPF state follows every hello and election: the protocol's, not a setting.
        if (key != OspfProtocol::OSPF_STATE)
            device_->notifyNetworkChanged();
        // Fired even when the old and new values are equal, and for the OSPF state too.
        device_->firePropertyChange(key, old, value);
    }
}

// Works on its own copy of the password. With encryption off, a mark already set is left alone,
// not cleared.
void Config::putPassword(const QString& key, Password password)
{
    if (contains(Node::PASSWORD_ENCRYPTION) && getBoolean(Node::PASSWORD_ENCRYPTION))
        password.setEncrypted(true);
    put(key, ConfigValue(password));
}

void Config::remove(const QString& key)
{
    QMutexLocker lock(&mutex_);
    map_.erase(key);
    // Without this count a removed flag would still be answered true from the cache.
    ++generation_;
}

QStringList Config::keySet() const
{
    QMutexLocker lock(&mutex_);
    return sortedKeys();
}

// Callers hold the lock and keep it while they look the keys up, so map_.at finds each key listed
// here.
QStringList Config::sortedKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(map_.size()));
    for (const auto& entry : map_)
        keys << entry.first;
    keys.sort();
    return keys;
}

// CHAP and VTP passwords are stored as plain text values, so they are picked out by key, not by
// type. The list comes in the map's hash order, which is not sorted.
QStringList Config::secrets() const
{
    QMutexLocker lock(&mutex_);
    QStringList held;
    for (const auto& [key, value] : map_) {
        if (const auto* password = std::get_if<Password>(&value))
            held << password->getValueIgnoreEncryption();
        else if (const auto* text = std::get_if<QString>(&value);
                 text && (key.startsWith(Node::CHAP_USER_PWD) || key == Node::VTP_PASSWORD))
            held << *text;
    }
    return held;
}

int Config::size() const
{
    QMutexLocker lock(&mutex_);
    return static_cast<int>(map_.size());
}

// Values change in place and generation_ stays, since the cache holds only booleans. A password
// stored later is marked by putPassword while the flag is on, but not by a plain put.
void Config::encryptPasswords()
{
    QMutexLocker lock(&mutex_);
    for (auto& entry : map_) {
        if (Password* p = std::get_if<Password>(&entry.second))
            p->setEncrypted(true);
    }
}

void Config::notifyNetworkChanged()
{
    if (device_)
        device_->notifyNetworkChanged();
}

// An empty store gives "Config [ size=0, hashcode=0, isEmpty=true ]"; a flag K that is on adds ",
// key/'value pair(s)'=K/'true'" before the bracket. The hash depends on the order of the pairs,
// hence the sorted keys.
QString Config::toString() const
{
    QMutexLocker lock(&mutex_);
    size_t hash = 0;
    QStringList pairs;
    for (const QString& key : sortedKeys()) {
        const QString text = configValueText(map_.at(key));
        hash = hash * 31 + qHash(key) + qHash(text);
        pairs << key + QStringLiteral("/'") + text + QLatin1Char('\'');
    }
    QString out = QStringLiteral("Config [ size=") + QString::number(map_.size()) + QStringLiteral(", hashcode=")
        + QString::number(static_cast<qint32>(hash)) + QStringLiteral(", isEmpty=")
        + (map_.empty() ? QStringLiteral("true") : QStringLiteral("false"));
    if (!map_.empty())
        out += QStringLiteral(", key/'value pair(s)'=") + pairs.join(QLatin1Char(' '));
    return out + QStringLiteral(" ]");
}

// A map that was never made stays unmade in the copy, so the find getters still report none there.
std::unique_ptr<Config::ProtocolMap> Config::cloneMap(const std::unique_ptr<ProtocolMap>& map)
{
    if (!map)
        return nullptr;
    auto copy = std::make_unique<ProtocolMap>();
    for (const auto& [number, protocol] : *map)
        copy->emplace(number, protocol ? protocol->clone() : nullptr);
    return copy;
}

// Needs no next hop, exactly the static distance, and a loopback as the first port listed. A null
// route or one without ports is not a match.
bool Config::isLoopbackStaticRoute(const IPRoute* route)
{
    if (!route || route->getNextHop() || route->getAdministrativeDistance() != IPRoute::STATIC_AD
        || !route->getInterfaces() || route->getInterfaces()->isEmpty())
        return false;
    return dynamic_cast<const LoopbackInterface*>(route->getInterfaces()->cbegin().value()) != nullptr;
}

QMap<QString, std::shared_ptr<IPRoute>> Config::getTypedStaticRoutes() const
{
    QMap<QString, std::shared_ptr<IPRoute>> routes;
    // The inactive table goes in first and the later steps skip keys already present, which is how
    // it wins for a key held by both. The routes are shared with the tables, not copied.
    for (auto it = inactiveRoutesTable_.cbegin(); it != inactiveRoutesTable_.cend(); ++it) {
        if (*it)
            routes.insert(it.key(), *it);
    }
    for (const QString& key : routingTable_.typedStaticKeys()) {
        if (!routes.contains(key))
            routes.insert(key, routingTable_.value(key));
    }
    // A route sent out of a loopback has no next hop; it lives in the routing
    // table under the loopback, with the static distance.
    if (const NodePorts* ports = device_ ? device_->getRunningPorts() : nullptr) {
        for (const LoopbackInterface* loopback : ports->getLoopbackInterfaces()) {
            for (const QString& key : routingTable_.keysThrough(loopback->getName(), false)) {
                const std::shared_ptr<IPRoute> route = routingTable_.value(key);
                if (!routes.contains(key) && isLoopbackStaticRoute(route.get()))
                    routes.insert(key, route);
            }
        }
    }
    return routes;
}

// The copy belongs to the same device, so that device hears an announcement for the settings
// replayed here although its own store is unchanged.
std::unique_ptr<Config> Config::clone() const
{
    auto copy = std::make_unique<Config>(device_);
    QList<std::pair<QString, ConfigValue>> settings;
    {
        // The settings are gathered under the lock and replayed after it, because put calls the
        // device, and a listener reading this store would deadlock.
        QMutexLocker lock(&mutex_);
        for (const QString& key : sortedKeys())
            settings.append({key, map_.at(key)});
    }
    // Values are copied by value (texts, dates and passwords are fresh objects);
    // each goes through put, in key order, so the device hears one announcement per setting.
    for (const auto& [key, value] : settings)
        copy->put(key, value);

    if (ripProtocol_)
        copy->ripProtocol_ = ripProtocol_->clone();
    copy->eigrpProtocols_ = cloneMap(eigrpProtocols_);
    copy->igrpProtocols_ = cloneMap(igrpProtocols_);
    copy->ospfProtocols_ = cloneMap(ospfProtocols_);
    if (isisProtocol_)
        copy->isisProtocol_ = isisProtocol_->clone();
    if (bgpProtocol_)
        copy->bgpProtocol_ = bgpProtocol_->clone();
    for (auto it = routingTable_.cbegin(); it != routingTable_.cend(); ++it)
        copy->routingTable_.insert(it.key(), it.value() ? it.value()->clone() : nullptr);
    for (auto it = inactiveRoutesTable_.cbegin(); it != inactiveRoutesTable_.cend(); ++it)
        copy->inactiveRoutesTable_.insert(it.key(), it.value() ? it.value()->clone() : nullptr);
    copy->hostsTable_ = hostsTable_;
    // The copy gets an IP configuration of its own; ports that share this store's object do not
    // share the new one.
    if (ipConfig_)
        copy->ipConfig_ = std::make_shared<IPConfig>(ipConfig_->clone());
    copy->vlans_ = vlans_;
    for (const auto& list : accessLists_)
        copy->accessLists_.push_back(list->clone());
    copy->ospfStubs_ = ospfStubs_;
    copy->defaultNetworks_ = defaultNetworks_;
    copy->macAddressTable_ = macAddressTable_;
    copy->dhcpPools_ = dhcpPools_;
    copy->dhcpExcluded_ = dhcpExcluded_;
    copy->dhcpBindings_ = dhcpBindings_;
    // Only the elected routers travel; the rest of the database is learned again.
    if (lsaDatabase_) {
        auto db = std::make_unique<LsaDatabase>(dynamic_cast<Router*>(device_));
        db->setDR(lsaDatabase_->getDR());
        db->setBDR(lsaDatabase_->getBDR());
        copy->lsaDatabase_ = std::move(db);
    }
    if (nat_) {
        copy->nat_ = nat_->clone();
        copy->nat_->setRouter(copy->device_);
    }
    return copy;
}

// Nothing is remembered when the device is no router, so a later call succeeds once setNode has
// given the store one. The store keeps ownership of the database.
LsaDatabase* Config::getOspfLsaDatabase()
{
    if (!lsaDatabase_) {
        auto* router = dynamic_cast<Router*>(device_);
        if (!router)
            return nullptr;
        lsaDatabase_ = std::make_unique<LsaDatabase>(router);
    }
    return lsaDatabase_.get();
}

NetworkAddressTranslator* Config::getNat()
{
    if (!nat_) {
        if (!device_ || !device_->isRouter())
            return nullptr;
        nat_ = std::make_unique<NetworkAddressTranslator>(device_);
    }
    return nat_.get();
}

// The pointer stays owned by the store and dangles once that list is removed or the lists are
// replaced.
AccessList* Config::getAccessList(const QString& id) const
{
    for (const auto& list : accessLists_) {
        if (list->getId() == id)
            return list.get();
    }
    return nullptr;
}

IPConfig& Config::getIPConfig()
{
    if (!ipConfig_)
        ipConfig_ = std::make_shared<IPConfig>();
    return *ipConfig_;
}

}  // namespace kv
