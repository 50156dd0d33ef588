#include "assessment/AssessmentRandomUtil.h"

#include "util/PropertiesFile.h"
#include "util/Random.h"

#include <QFile>
#include <QLocale>

namespace kv {

namespace {

// Address, subnet mask, gateway. Every mask length from 8 to 31 bits occurs;
// a few gateways lie outside their row's subnet and one row occurs twice, so
// a drawn gateway need not fit the drawn address.
constexpr const char* kAddressRows[][3] = {
    {"10.1.0.1", "255.255.255.0", "10.1.0.10"},
    {"10.255.255.62", "255.128.0.0", "10.255.255.63"},
    {"10.255.9.62", "255.192.0.0", "10.255.9.63"},
    {"150.0.1.41", "255.0.0.0", "150.0.13.36"},
    {"128.0.14.143", "255.128.0.0", "128.0.8.31"},
    {"200.0.6.177", "255.192.0.0", "200.0.1.31"},
    {"200.32.13.59", "255.224.0.0", "200.32.9.13"},
    {"172.16.0.204", "255.240.0.0", "172.16.15.159"},
    {"200.16.6.181", "255.248.0.0", "200.16.2.79"},
    {"128.60.1.167", "255.252.0.0", "128.60.9.79"},
    {"180.96.8.196", "255.254.0.0", "180.96.11.101"},
    {"172.17.10.227", "255.255.0.0", "172.17.8.130"},
    {"130.160.133.202", "255.255.128.0", "130.160.132.204"},
    {"200.92.73.49", "255.255.192.0", "200.92.68.206"},
    {"128.253.164.156", "255.255.224.0", "128.253.169.191"},
    {"172.19.220.30", "255.255.240.0", "172.19.213.122"},
    {"192.168.248.81", "255.255.248.0", "192.168.255.179"},
    {"172.26.174.97", "255.255.252.0", "172.26.173.253"},
    {"180.233.35.228", "255.255.254.0", "180.233.34.139"},
    {"64.33.31.166", "255.255.255.0", "64.33.32.1"},
    {"64.145.197.131", "255.255.255.128", "64.145.197.249"},
    {"64.181.86.32", "255.255.255.192", "64.181.86.4"},
    {"200.147.66.109", "255.255.255.224", "200.147.66.97"},
    {"64.41.85.231", "255.255.255.240", "64.41.85.233"},
    {"195.70.220.142", "255.255.255.248", "195.70.220.140"},
    {"150.194.118.77", "255.255.255.252", "150.194.118.78"},
    {"192.168.118.118", "255.255.255.254", "192.168.118.119"},
    {"10.0.4.131", "255.0.0.0", "10.0.0.17"},
    {"192.128.9.194", "255.128.0.0", "192.128.9.16"},
    {"150.64.14.101", "255.192.0.0", "150.64.13.240"},
    {"128.192.6.79", "255.224.0.0", "128.192.1.169"},
    {"64.192.1.20", "255.240.0.0", "64.192.3.88"},
    {"64.80.9.157", "255.248.0.0", "64.80.0.216"},
    {"172.16.20.1", "255.255.255.0", "172.16.20.10"},
    {"172.16.15.47", "255.252.0.0", "172.16.5.210"},
    {"180.12.9.212", "255.254.0.0", "180.12.6.6"},
    {"192.168.9.163", "255.255.0.0", "192.168.5.212"},
    {"64.62.7.117", "255.255.128.0", "64.62.7.176"},
    {"64.159.1.163", "255.255.192.0", "64.159.11.255"},
    {"150.135.232.67", "255.255.224.0", "150.135.224.95"},
    {"200.185.76.34", "255.255.240.0", "200.185.72.116"},
    {"195.46.135.69", "255.255.248.0", "195.46.129.87"},
    {"150.114.170.116", "255.255.252.0", "150.114.171.63"},
    {"200.122.204.103", "255.255.254.0", "200.122.205.10"},
    {"64.182.14.203", "255.255.255.0", "64.182.14.72"},
    {"64.132.99.186", "255.255.255.128", "64.132.99.232"},
    {"150.186.41.71", "255.255.255.192", "150.186.41.79"},
    {"64.100.172.112", "255.255.255.224", "64.100.172.116"},
    {"180.0.245.189", "255.255.255.240", "180.0.245.187"},
    {"172.19.198.100", "255.255.255.248", "172.19.198.98"},
    {"130.170.44.202", "255.255.255.252", "130.170.44.201"},
    {"172.21.87.64", "255.255.255.254", "172.21.87.65"},
    {"10.0.9.202", "255.0.0.0", "10.0.13.58"},
    {"180.128.8.200", "255.128.0.0", "180.128.8.198"},
    {"192.128.12.203", "255.192.0.0", "192.128.15.137"},
    {"172.0.13.56", "255.224.0.0", "172.0.13.252"},
    {"200.0.4.176", "255.240.0.0", "200.16.0.1"},
    {"200.160.13.89", "255.248.0.0", "200.160.2.25"},
    {"10.180.13.60", "255.252.0.0", "10.180.14.175"},
    {"128.66.13.248", "255.254.0.0", "128.66.7.11"},
    {"172.16.20.1", "255.255.255.0", "172.16.20.10"},
    {"192.168.2.194", "255.255.0.0", "192.168.2.68"},
    {"64.61.10.235", "255.255.128.0", "64.61.8.76"},
    {"128.247.3.250", "255.255.192.0", "128.247.3.16"},
    {"195.21.40.253", "255.255.224.0", "195.21.32.115"},
    {"172.30.171.22", "255.255.240.0", "172.30.164.112"},
    {"64.244.127.98", "255.255.248.0", "64.244.124.122"},
    {"200.229.68.125", "255.255.252.0", "200.229.69.146"},
    {"64.161.36.220", "255.255.254.0", "64.161.36.38"},
    {"200.155.62.241", "255.255.255.0", "200.155.62.184"},
    {"150.73.129.124", "255.255.255.128", "150.73.129.60"},
    {"200.48.203.203", "255.255.255.192", "200.48.203.235"},
    {"200.82.220.203", "255.255.255.224", "200.82.220.206"},
    {"200.182.163.44", "255.255.255.240", "200.182.163.38"},
    {"200.4.4.7", "255.255.255.254", "200.4.4.12"},
    {"10.173.234.230", "255.255.255.248", "10.173.234.225"},
    {"130.169.151.33", "255.255.255.252", "130.169.151.34"},
    {"172.18.135.138", "255.255.255.254", "172.18.135.139"},
    {"10.0.13.30", "255.0.0.0", "10.0.6.194"},
    {"195.128.11.53", "255.128.0.0", "195.128.5.60"},
    {"172.0.6.207", "255.192.0.0", "172.0.14.84"},
    {"172.0.12.212", "255.224.0.0", "172.0.4.44"},
    {"172.16.13.206", "255.240.0.0", "172.16.1.243"},
    {"64.0.14.212", "255.248.0.0", "64.0.14.166"},
    {"195.64.15.3", "255.252.0.0", "195.64.1.193"},
    {"192.168.2.230", "255.254.0.0", "192.168.3.59"},
    {"195.156.7.34", "255.255.0.0", "195.156.8.1"},
    {"192.168.140.220", "255.255.128.0", "192.169.0.1"},
    {"195.18.11.187", "255.255.192.0", "195.18.8.24"},
    {"128.97.238.245", "255.255.224.0", "128.97.231.40"},
    {"172.29.255.135", "255.255.240.0", "172.29.248.28"},
    {"195.110.113.151", "255.255.248.0", "195.110.118.169"},
    {"192.168.207.238", "255.255.252.0", "192.168.204.56"},
    {"192.168.7.65", "255.255.254.0", "192.168.7.124"},
    {"195.220.83.22", "255.255.255.0", "195.220.83.171"},
    {"130.144.124.134", "255.255.255.128", "130.144.124.187"},
    {"192.168.80.157", "255.255.255.192", "192.168.80.129"},
    {"195.186.168.168", "255.255.255.224", "195.186.168.162"},
    {"195.101.2.4", "255.255.255.248", "195.101.2.10"},
    {"0.0.0.0", "0.0.0.0", "192.168.1.1"},
};

// First address, last address, subnet mask of an address pool; masks of 24
// to 30 bits.
constexpr const char* kPoolRows[][3] = {
    {"172.16.10.1", "172.16.10.50", "255.255.255.0"},
    {"172.16.10.1", "172.16.10.1", "255.255.255.0"},
    {"192.168.111.166", "192.168.111.166", "255.255.255.224"},
    {"192.168.195.40", "192.168.195.42", "255.255.255.240"},
    {"195.102.127.1", "195.102.127.3", "255.255.255.248"},
    {"130.45.73.205", "130.45.73.206", "255.255.255.252"},
    {"10.153.155.22", "10.153.155.171", "255.255.255.0"},
    {"195.79.199.221", "195.79.199.252", "255.255.255.128"},
    {"10.189.241.5", "10.189.241.6", "255.255.255.252"},
    {"172.25.74.27", "172.25.74.30", "255.255.255.224"},
    {"150.71.8.114", "150.71.8.114", "255.255.255.240"},
    {"10.68.184.52", "10.68.184.53", "255.255.255.248"},
    {"195.25.9.126", "195.25.9.126", "255.255.255.252"},
    {"10.233.35.169", "10.233.35.236", "255.255.255.0"},
    {"10.242.129.109", "10.242.129.117", "255.255.255.128"},
    {"172.22.118.224", "172.22.118.251", "255.255.255.192"},
    {"200.39.245.153", "200.39.245.153", "255.255.255.224"},
    {"195.101.39.70", "195.101.39.74", "255.255.255.240"},
    {"150.155.68.4", "150.155.68.4", "255.255.255.248"},
    {"200.137.50.110", "200.137.50.110", "255.255.255.252"},
    {"150.146.237.120", "150.146.237.150", "255.255.255.0"},
    {"195.102.159.120", "195.102.159.123", "255.255.255.128"},
    {"10.148.234.53", "10.148.234.61", "255.255.255.192"},
    {"200.137.198.126", "200.137.198.126", "255.255.255.224"},
    {"10.46.72.134", "10.46.72.136", "255.255.255.240"},
    {"200.171.85.1", "200.171.85.62", "255.255.255.192"},
    {"195.143.57.185", "195.143.57.186", "255.255.255.252"},
    {"200.201.12.1", "200.201.12.244", "255.255.255.0"},
    {"200.230.207.222", "200.230.207.231", "255.255.255.128"},
    {"200.176.192.136", "200.176.192.189", "255.255.255.192"},
    {"192.168.0.185", "192.168.0.187", "255.255.255.224"},
    {"130.203.61.108", "130.203.61.108", "255.255.255.240"},
    {"150.148.129.185", "150.148.129.188", "255.255.255.248"},
    {"200.39.184.218", "200.39.184.218", "255.255.255.252"},
    {"192.168.52.214", "192.168.52.232", "255.255.255.0"},
    {"150.76.127.184", "150.76.127.249", "255.255.255.128"},
    {"192.168.97.179", "192.168.97.185", "255.255.255.192"},
    {"10.204.104.34", "10.204.104.57", "255.255.255.224"},
    {"200.230.70.152", "200.230.70.152", "255.255.255.240"},
    {"195.65.87.244", "195.65.87.245", "255.255.255.248"},
    {"192.168.152.130", "192.168.152.130", "255.255.255.252"},
    {"150.122.154.143", "150.122.154.228", "255.255.255.0"},
    {"200.61.85.10", "200.61.85.36", "255.255.255.128"},
    {"195.254.112.251", "195.254.112.253", "255.255.255.192"},
    {"130.230.218.82", "130.230.218.85", "255.255.255.224"},
    {"172.18.89.169", "172.18.89.169", "255.255.255.240"},
    {"192.168.122.187", "192.168.122.188", "255.255.255.248"},
    {"10.211.196.209", "10.211.196.210", "255.255.255.252"},
    {"192.168.173.128", "192.168.173.163", "255.255.255.0"},
    {"195.184.64.12", "195.184.64.46", "255.255.255.128"},
    {"172.28.204.220", "172.28.204.239", "255.255.255.192"},
    {"130.11.65.14", "130.11.65.29", "255.255.255.224"},
    {"195.250.0.39", "195.250.0.46", "255.255.255.240"},
    {"195.169.65.65", "195.169.65.94", "255.255.255.224"},
};

constexpr const char* kMasks[] = {"0.0.0.255",     "0.0.255.255", "0.255.255.255", "255.255.255.255",
                                  "255.255.255.0", "255.255.0.0", "255.0.0.0",     "0.0.0.0"};

std::vector<AssessmentRandomUtil::AddressRow> buildRows(const char* const (*rows)[3], std::size_t count)
{
    std::vector<AssessmentRandomUtil::AddressRow> table;
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        table.push_back(AssessmentRandomUtil::buildAddrArray(rows[i][0], rows[i][1], rows[i][2]));
    return table;
}

// The most specific variant for the user's locale, else the plain file.
QStringList readWordList(const QString& baseName)
{
    QString path = baseName;
    path.replace(u'.', u'/');
    path = QStringLiteral(":/") + path;
    QStringList candidates;
    const QLocale locale;
    if (locale.language() != QLocale::C) {
        const QString language = QLocale::languageToCode(locale.language()).toLower();
        if (locale.territory() != QLocale::AnyTerritory)
            candidates.append(u'_' + language + u'_' + QLocale::territoryToCode(locale.territory()));
        candidates.append(u'_' + language);
    }
    candidates.append(QString());
    for (const QString& suffix : candidates) {
        QFile file(path + suffix + QStringLiteral(".properties"));
        if (file.open(QIODevice::ReadOnly))
            return AssessmentRandomUtil::parseWordList(QString::fromLatin1(file.readAll()), baseName);
    }
    throw MissingResourceException(
        (QStringLiteral("Can't find bundle for base name ") + baseName + QStringLiteral(", locale ") + locale.name())
            .toStdString());
}

// A uniform entry of the list other than `current`, or `current` itself once
// the bounded tries are spent.
QString drawWord(const QStringList& list, const std::optional<QString>& current, const char* baseName)
{
    if (list.isEmpty())
        throw MissingResourceException(std::string("The word list ") + baseName + " is empty");
    RandomSource& random = RandomSource::getInstance();
    for (int i = 0; i < AssessmentRandomUtil::MAX_DRAWS; ++i) {
        const QString& word = list.at(random.nextInt(static_cast<int>(list.size())));
        if (!current || word != *current)
            return word;
    }
    return *current;
}

constexpr const char* kStrings = "com.plexavian.client.examora.strings";
constexpr const char* kHostnames = "com.plexavian.client.examora.hostnames";
constexpr const char* kDescriptions = "com.plexavian.client.examora.descriptions";

}  // namespace

QStringList AssessmentRandomUtil::parseWordList(const QString& text, const QString& baseName)
{
    const PropertiesFile::Result parsed = PropertiesFile::parse(text);
    const auto count = parsed.entries.size();
    QStringList list;
    list.reserve(count);
    for (qsizetype key = 1; key <= count; ++key) {
        const auto it = parsed.entries.constFind(QString::number(key));
        if (it == parsed.entries.cend()) {
            throw MissingResourceException(
                (QStringLiteral("Can't find resource for bundle ") + baseName + QStringLiteral(", key ")
                 + QString::number(key))
                    .toStdString());
        }
        list.append(*it);
    }
    return list;
}

// Each list is read once, on first use; a read that throws is tried again by
// the next call.
const QStringList& AssessmentRandomUtil::getStrings()
{
    static const QStringList list = readWordList(QString::fromLatin1(kStrings));
    return list;
}

const QStringList& AssessmentRandomUtil::getHostnames()
{
    static const QStringList list = readWordList(QString::fromLatin1(kHostnames));
    return list;
}

const QStringList& AssessmentRandomUtil::getDescriptions()
{
    static const QStringList list = readWordList(QString::fromLatin1(kDescriptions));
    return list;
}

QString AssessmentRandomUtil::getString(const std::optional<QString>& current)
{
    return drawWord(getStrings(), current, kStrings);
}

QString AssessmentRandomUtil::getHostname(const std::optional<QString>& current)
{
    return drawWord(getHostnames(), current, kHostnames);
}

QString AssessmentRandomUtil::getDescription(const std::optional<QString>& current)
{
    return drawWord(getDescriptions(), current, kDescriptions);
}

AssessmentRandomUtil::AddressRow AssessmentRandomUtil::buildAddrArray(const char* a, const char* b, const char* c)
{
    return {Address(QString::fromLatin1(a)), Address(QString::fromLatin1(b)), Address(QString::fromLatin1(c))};
}

const std::vector<AssessmentRandomUtil::AddressRow>& AssessmentRandomUtil::addressTable()
{
    static const std::vector<AddressRow> table = buildRows(kAddressRows, std::size(kAddressRows));
    return table;
}

const std::vector<AssessmentRandomUtil::AddressRow>& AssessmentRandomUtil::poolTable()
{
    static const std::vector<AddressRow> table = buildRows(kPoolRows, std::size(kPoolRows));
    return table;
}

const std::vector<Address>& AssessmentRandomUtil::maskList()
{
    static const std::vector<Address> masks = [] {
        std::vector<Address> list;
        for (const char* mask : kMasks)
            list.emplace_back(QString::fromLatin1(mask));
        return list;
    }();
    return masks;
}

const AssessmentRandomUtil::AddressRow& AssessmentRandomUtil::getAddressArray()
{
    const auto& table = addressTable();
    return table[static_cast<std::size_t>(RandomSource::getInstance().nextInt(static_cast<int>(table.size())))];
}

Address AssessmentRandomUtil::getIpAddress()
{
    return getAddressArray()[0];
}

Address AssessmentRandomUtil::getSubnetMask()
{
    return getAddressArray()[1];
}

Address AssessmentRandomUtil::getDefaultGateway()
{
    return getAddressArray()[2];
}

Address AssessmentRandomUtil::getNetworkAddress()
{
    const AddressRow& row = getAddressArray();
    return Address::getNetwork(row[0], row[1]);
}

const AssessmentRandomUtil::AddressRow& AssessmentRandomUtil::getStartEndMaskAddressArray()
{
    const auto& table = poolTable();
    return table[static_cast<std::size_t>(RandomSource::getInstance().nextInt(static_cast<int>(table.size())))];
}

Address AssessmentRandomUtil::getOspfMask(const std::optional<Address>& current)
{
    const auto& masks = maskList();
    RandomSource& random = RandomSource::getInstance();
    for (int i = 0; i < MAX_DRAWS; ++i) {
        const Address& mask = masks[static_cast<std::size_t>(random.nextInt(static_cast<int>(masks.size())))];
        if (!mask.equals(current))
            return mask;
    }
    return *current;
}

}  // namespace kv
