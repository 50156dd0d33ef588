#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace kv {

// An IPv4 address, subnet mask or wildcard mask: four octets, immutable.
// Addresses order by their dotted-quad texts, character by character, so sorted
// containers keyed by addresses are in text order (10.0.0.1 before 9.0.0.1).
class Address {
public:
    // Parses dotted-quad text; throws NumberFormatError.
    explicit Address(const QString& text);
    // Stores the four values unchecked; values outside 0..255 print as they are.
    constexpr Address(int o1, int o2, int o3, int o4) : octet1_(o1), octet2_(o2), octet3_(o3), octet4_(o4) {}

    static const Address CLASSA_MASK;
    static const Address CLASSB_MASK;
    static const Address CLASSC_MASK;
    static const Address BROADCAST_ADDRESS;
    static const Address ZERO_ADDRESS;

    int getOct1() const { return octet1_; }
    int getOct2() const { return octet2_; }
    int getOct3() const { return octet3_; }
    int getOct4() const { return octet4_; }

    QString toString() const;
    // toString() padded with blanks to 15 characters; a longer text stays whole.
    QString padAddress() const;

    bool equals(const std::optional<Address>& other) const;
    // -1 for an absent argument; otherwise the ordinal comparison of the two texts.
    int compareTo(const std::optional<Address>& other) const;
    // Both class A, both class B or both class C.
    bool classEquals(const std::optional<Address>& other) const;

    bool isClassA() const { return octet1_ >= 0 && octet1_ <= 127; }
    bool isClassB() const { return octet1_ >= 128 && octet1_ <= 191; }
    bool isClassC() const { return octet1_ >= 192 && octet1_ <= 223; }
    std::optional<Address> getClassfulAddress() const;
    bool isSubnetted(const Address& mask) const;
    // Prefix length: the leading one bits of the bit string.
    int getShorthand() const;
    // Wildcard test against `base`: equal in every bit the wildcard leaves clear.
    bool matches(const Address& base, const Address& wildcard) const;

    // Bitwise AND; with no mask the address itself.
    static Address getNetwork(const Address& address, const std::optional<Address>& mask);
    // Broadcast bounded below by the class boundary of the address.
    static Address getBroadcast(const Address& address, const Address& mask);
    static std::optional<Address> getDefaultMask(const Address& address);
    static bool isValidMask(const Address& mask);
    static Address convertAddressForWildcard(const Address& address, const Address& wildcard);
    static QString addressToBits(const Address& address);
    // Reads the first 32 characters digit by digit; throws std::out_of_range for a
    // shorter text and NumberFormatError for a group that is no octet.
    static Address bitsToAddress(const QString& bits);
    // The octet's binary digits, left-padded with "0" to at least eight characters.
    static QString octetToBits(int octet);
    // The next usable host after `address` inside its network, or none.
    static std::optional<Address> generateNextHostAddress(const Address& address, const std::optional<Address>& mask);

    friend bool operator==(const Address& a, const Address& b)
    {
        return a.octet1_ == b.octet1_ && a.octet2_ == b.octet2_ && a.octet3_ == b.octet3_ && a.octet4_ == b.octet4_;
    }
    friend bool operator!=(const Address& a, const Address& b) { return !(a == b); }
    // Text order, consistent with equality (the text determines the octets):
    // at the first octet that differs, by that octet's place among the texts
    // of 0..255, as compareTo orders them.
    friend bool operator<(const Address& a, const Address& b)
    {
        const int x[4] = {a.octet1_, a.octet2_, a.octet3_, a.octet4_};
        const int y[4] = {b.octet1_, b.octet2_, b.octet3_, b.octet4_};
        int i = 0;
        while (i < 4 && x[i] == y[i])
            ++i;
        if (i == 4)
            return false;
        if (unsigned(x[i]) < 256 && unsigned(y[i]) < 256)
            return octetTextRank(x[i]) < octetTextRank(y[i]);
        return a.compareTo(b) < 0;
    }
    // The place of the text of `octet` (0..255) among the texts of 0..255 in text order.
    static int octetTextRank(int octet);

private:
    int octet1_;
    int octet2_;
    int octet3_;
    int octet4_;
};

inline constexpr Address Address::CLASSA_MASK{255, 0, 0, 0};
inline constexpr Address Address::CLASSB_MASK{255, 255, 0, 0};
inline constexpr Address Address::CLASSC_MASK{255, 255, 255, 0};
inline constexpr Address Address::BROADCAST_ADDRESS{255, 255, 255, 255};
inline constexpr Address Address::ZERO_ADDRESS{0, 0, 0, 0};

inline size_t qHash(const Address& a, size_t seed = 0)
{
    return qHashMulti(seed, a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4());
}

// Reads a decimal 32-bit integer: optional leading minus sign, then digits.
// Throws NumberFormatError. Shared by the address and port-name parsers.
int parseDecimalInt(const QString& text);
// Reads a hexadecimal 32-bit integer (no prefix), optional leading minus sign.
int parseHexInt(const QString& text);
// Splits at every `sep`, dropping empty parts at the end only.
QStringList splitDroppingTrailingEmpty(const QString& text, QChar sep);

}  // namespace kv
