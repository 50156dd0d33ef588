#pragma once

#include <QHashFunctions>
#include <QString>

namespace kv {

// A 48-bit MAC address in the devices' dotted hexadecimal form (0001.0203.0405). Immutable.
class MacAddress {
public:
    // Parses three dot-separated hexadecimal groups; throws NumberFormatError.
    explicit MacAddress(const QString& text);
    // Each group must be 0..65535; throws NumberFormatError.
    MacAddress(int g1, int g2, int g3);

    // A random address whose groups all lie in 1..65534.
    static MacAddress generate();

    int getHextet1() const { return hextet1_; }
    int getHextet2() const { return hextet2_; }
    int getHextet3() const { return hextet3_; }

    QString toString() const;
    bool equals(const MacAddress& other) const { return *this == other; }
    // Numeric order by group: -1, 0 or 1.
    int compareTo(const MacAddress& other) const;

    friend bool operator==(const MacAddress& a, const MacAddress& b)
    {
        return a.hextet1_ == b.hextet1_ && a.hextet2_ == b.hextet2_ && a.hextet3_ == b.hextet3_;
    }
    friend bool operator!=(const MacAddress& a, const MacAddress& b) { return !(a == b); }
    friend bool operator<(const MacAddress& a, const MacAddress& b) { return a.compareTo(b) < 0; }

private:
    int hextet1_;
    int hextet2_;
    int hextet3_;
};

inline size_t qHash(const MacAddress& m, size_t seed = 0)
{
    return qHashMulti(seed, m.getHextet1(), m.getHextet2(), m.getHextet3());
}

// One row of a switch's MAC address table.
class MacAddressTableEntry {
public:
    static constexpr int STATIC = 1;
    static constexpr int DYNAMIC = 2;

    MacAddressTableEntry(const MacAddress& mac, int type, const QString& port, int vlan = 1)
        : macAddress_(mac), type_(type), vlan_(vlan), destinationPort_(port)
    {
    }

    bool isStatic() const { return type_ == STATIC; }
    bool isDynamic() const { return type_ == DYNAMIC; }
    int getVlan() const { return vlan_; }
    int getType() const { return type_; }
    const MacAddress& getMACAddress() const { return macAddress_; }
    // The table key: the address text.
    QString getKey() const { return macAddress_.toString(); }
    const QString& getDestinationPort() const { return destinationPort_; }
    bool equals(const MacAddressTableEntry& other) const
    {
        return macAddress_ == other.macAddress_ && type_ == other.type_ && destinationPort_ == other.destinationPort_
            && vlan_ == other.vlan_;
    }
    MacAddressTableEntry clone() const { return *this; }

private:
    MacAddress macAddress_;
    int type_;
    int vlan_;
    QString destinationPort_;
};

}  // namespace kv
