#include "network/addr/Address.h"

#include "network/addr/NumberFormatError.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kv {

namespace {

// The dotted-quad text into `out` (room for 4 x 11 digits and signs, 3 dots); its length.
int dottedText(int a, int b, int c, int d, char* out)
{
    char* p = out;
    const int octets[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            *p++ = '.';
        p = std::to_chars(p, out + 48, octets[i]).ptr;
    }
    return int(p - out);
}

// The failure names the text; it is made only when the text fails, since
// addresses are read for every file, command and packet.
[[noreturn]] void notANumber(QStringView text)
{
    throw NumberFormatError(QStringLiteral("For input string: \"") + text.toString() + QStringLiteral("\""));
}

int parseInt(QStringView text, int base)
{
    int i = 0;
    bool negative = false;
    if (!text.isEmpty() && text.at(0) == QLatin1Char('-')) {
        negative = true;
        i = 1;
    }
    if (i >= text.size())
        notANumber(text);
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        if (digit < 0)
            notANumber(text);
        value = value * base + digit;
        if (value > limit)
            notANumber(text);
    }
    return static_cast<int>(negative ? -value : value);
}

std::uint32_t toBits(const Address& a)
{
    return (static_cast<std::uint32_t>(a.getOct1() & 0xFF) << 24) | (static_cast<std::uint32_t>(a.getOct2() & 0xFF) << 16)
        | (static_cast<std::uint32_t>(a.getOct3() & 0xFF) << 8) | static_cast<std::uint32_t>(a.getOct4() & 0xFF);
}

Address fromBits(std::uint32_t v)
{
    return Address(static_cast<int>((v >> 24) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                   static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

}  // namespace

int parseDecimalInt(const QString& text)
{
    return parseInt(text, 10);
}

int parseHexInt(const QString& text)
{
    return parseInt(text, 16);
}

QStringList splitDroppingTrailingEmpty(const QString& text, QChar sep)
{
    QStringList parts = text.split(sep);
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

Address::Address(const QString& text)
{
    // As splitDroppingTrailingEmpty, without a text per part.
    QList<QStringView> parts = QStringView(text).split(QLatin1Char('.'));
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != 4)
        throw NumberFormatError(QStringLiteral("Not a dotted-quad address: \"") + text + QStringLiteral("\""));
    int octets[4];
    for (int i = 0; i < 4; ++i) {
        octets[i] = parseInt(parts.at(i), 10);
        if (octets[i] < 0 || octets[i] > 255)
            throw NumberFormatError(QStringLiteral("Octet out of range: \"") + text + QStringLiteral("\""));
    }
    octet1_ = octets[0];
    octet2_ = octets[1];
    octet3_ = octets[2];
    octet4_ = octets[3];
}

QString Address::toString() const
{
    char text[48];
    const int length = dottedText(octet1_, octet2_, octet3_, octet4_, text);
    return QString::fromLatin1(text, length);
}

QString Address::padAddress() const
{
    return toString().leftJustified(15, QLatin1Char(' '), false);
}

bool Address::equals(const std::optional<Address>& other) const
{
    return other.has_value() && *this == *other;
}


namespace {
// Each octet's place among the decimal texts of 0..255 in text order. The
// numbers are walked in that order: a number, then every number whose text
// it begins (depth first, digits ascending), so "1" < "10" < "100" < "101" <
// ... < "109" < "11". A walk, not a comparison of every pair: some compilers
// stop a compile-time evaluation of the 65,536 comparisons.
constexpr std::array<std::uint8_t, 256> makeTextRanks()
{
    std::array<std::uint8_t, 256> out{};
    int next = 0;
    out[0] = std::uint8_t(next++);
    for (int a = 1; a <= 9; ++a) {
        out[std::size_t(a)] = std::uint8_t(next++);
        for (int b = 0; b <= 9; ++b) {
            const int ab = a * 10 + b;
            out[std::size_t(ab)] = std::uint8_t(next++);
            for (int c = 0; c <= 9; ++c) {
                if (const int abc = ab * 10 + c; abc <= 255)
                    out[std::size_t(abc)] = std::uint8_t(next++);
            }
        }
    }
    return out;
}

constexpr std::array<std::uint8_t, 256> kTextRanks = makeTextRanks();
static_assert(kTextRanks[1] < kTextRanks[10] && kTextRanks[10] < kTextRanks[2] && kTextRanks[199] < kTextRanks[2]);
}  // namespace

int Address::octetTextRank(int octet)
{
    return kTextRanks[std::size_t(octet)];
}

int Address::compareTo(const std::optional<Address>& other) const
{
    if (!other)
        return -1;
    // The order of the texts, as a text comparison gives it, without making
    // them: the octets before the first differing one have equal texts, and an
    // octet text that is a prefix of the other's is followed by a dot or the
    // end where the other goes on with a digit, so it sorts first either way.
    const int mine[4] = {octet1_, octet2_, octet3_, octet4_};
    const int theirs[4] = {other->octet1_, other->octet2_, other->octet3_, other->octet4_};
    int i = 0;
    while (i < 4 && mine[i] == theirs[i])
        ++i;
    if (i == 4)
        return 0;
    char a[12];
    char b[12];
    // Comparing places among the texts of 0..255 is comparing texts.
    if (unsigned(mine[i]) < 256 && unsigned(theirs[i]) < 256)
        return octetTextRank(mine[i]) < octetTextRank(theirs[i]) ? -1 : 1;
    const int m = int(std::to_chars(a, a + sizeof a, mine[i]).ptr - a);
    const int t = int(std::to_chars(b, b + sizeof b, theirs[i]).ptr - b);
    const int common = std::memcmp(a, b, std::size_t(std::min(m, t)));
    if (common != 0)
        return common < 0 ? -1 : 1;
    return m < t ? -1 : 1;
}

bool Address::classEquals(const std::optional<Address>& other) const
{
    if (!other)
        return false;
    return (isClassA() && other->isClassA()) || (isClassB() && other->isClassB()) || (isClassC() && other->isClassC());
}

std::optional<Address> Address::getClassfulAddress() const
{
    if (isClassA())
        return Address(octet1_, 0, 0, 0);
    if (isClassB())
        return Address(octet1_, octet2_, 0, 0);
    if (isClassC())
        return Address(octet1_, octet2_, octet3_, 0);
    return std::nullopt;
}

bool Address::isSubnetted(const Address& mask) const
{
    const int len = mask.getShorthand();
    return (isClassA() && len > 8) || (isClassB() && len > 16) || (isClassC() && len > 24);
}

int Address::getShorthand() const
{
    const auto plain = [](int o) { return o >= 0 && o <= 255; };
    if (plain(octet1_) && plain(octet2_) && plain(octet3_) && plain(octet4_)) {
        // The leading one bits of the 32-bit word, as the bit string would show them.
        const std::uint32_t word = toBits(*this);
        int ones = 0;
        while (ones < 32 && (word & (0x80000000u >> ones)))
            ++ones;
        return ones;
    }
    // Octets out of range have bit strings of another length: count on the text.
    const int zero = addressToBits(*this).indexOf(QLatin1Char('0'));
    return zero < 0 ? 32 : zero;
}

bool Address::matches(const Address& base, const Address& wildcard) const
{
    // A wildcard's one bits are "don't care"; every other bit must equal the base's.
    // A wildcard that is no run of low bits still matches bit by bit.
    return ((toBits(*this) ^ toBits(base)) & ~toBits(wildcard)) == 0;
}

Address Address::getNetwork(const Address& address, const std::optional<Address>& mask)
{
    if (!mask)
        return address;
    return Address(address.octet1_ & mask->octet1_, address.octet2_ & mask->octet2_, address.octet3_ & mask->octet3_,
                   address.octet4_ & mask->octet4_);
}

Address Address::getBroadcast(const Address& address, const Address& mask)
{
    int boundary = 0;
    if (address.isClassA())
        boundary = 8;
    else if (address.isClassB())
        boundary = 16;
    else if (address.isClassC())
        boundary = 24;
    // A mask with no zero bit past the boundary keeps every bit of the address.
    const QString maskBits = addressToBits(mask);
    int prefix = maskBits.indexOf(QLatin1Char('0'), boundary);
    if (prefix < 0 || prefix > 32)
        prefix = 32;
    if (prefix == 32)
        return fromBits(toBits(address));
    const std::uint32_t hostBits = prefix == 0 ? 0xFFFFFFFFu : (0xFFFFFFFFu >> prefix);
    return fromBits(toBits(address) | hostBits);
}

std::optional<Address> Address::getDefaultMask(const Address& address)
{
    if (address.isClassA())
        return CLASSA_MASK;
    if (address.isClassB())
        return CLASSB_MASK;
    if (address.isClassC())
        return CLASSC_MASK;
    return std::nullopt;
}

bool Address::isValidMask(const Address& mask)
{
    if (mask == ZERO_ADDRESS || mask == BROADCAST_ADDRESS)
        return false;
    return !addressToBits(mask).contains(QStringLiteral("01"));
}

Address Address::convertAddressForWildcard(const Address& address, const Address& wildcard)
{
    return Address(wildcard.octet1_ == 255 ? 0 : address.octet1_, wildcard.octet2_ == 255 ? 0 : address.octet2_,
                   wildcard.octet3_ == 255 ? 0 : address.octet3_, wildcard.octet4_ == 255 ? 0 : address.octet4_);
}

QString Address::octetToBits(int octet)
{
    return QString::number(static_cast<std::uint32_t>(octet), 2).rightJustified(8, QLatin1Char('0'));
}

QString Address::addressToBits(const Address& address)
{
    return octetToBits(address.octet1_) + octetToBits(address.octet2_) + octetToBits(address.octet3_)
        + octetToBits(address.octet4_);
}

Address Address::bitsToAddress(const QString& bits)
{
    if (bits.size() < 32)
        throw std::out_of_range("bit string shorter than 32 characters");
    static const int weights[8] = {128, 64, 32, 16, 8, 4, 2, 1};
    QStringList sums;
    for (int group = 0; group < 4; ++group) {
        int sum = 0;
        for (int i = 0; i < 8; ++i) {
            const QChar c = bits.at(group * 8 + i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw NumberFormatError(QStringLiteral("Not a bit string: \"") + bits + QStringLiteral("\""));
            sum += (c.unicode() - '0') * weights[i];
        }
        sums << QString::number(sum);
    }
    return Address(sums.join(QLatin1Char('.')));
}

std::optional<Address> Address::generateNextHostAddress(const Address& address, const std::optional<Address>& mask)
{
    const Address reference = getNetwork(address, mask);
    std::uint64_t value = toBits(address);
    while (true) {
        ++value;
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
        const Address candidate = fromBits(static_cast<std::uint32_t>(value));
        if (candidate.octet1_ == 0 || candidate.octet1_ == 255 || candidate.octet4_ == 0 || candidate.octet4_ == 255)
            continue;
        if (getNetwork(candidate, mask) == reference)
            return candidate;
        return std::nullopt;
    }
}

}  // namespace kv
