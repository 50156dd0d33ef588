/*
 * Keeps a MAC address as three 16-bit groups and converts it to and from dotted hexadecimal text.
 * Both constructors send each group through the same range check, so printing and comparing can
 * rely on 0..65535.
 */
#include "network/addr/MacAddress.h"

#include "network/addr/Address.h"
#include "network/addr/NumberFormatError.h"
#include "util/Random.h"

#include <QStringList>

namespace kv {

namespace {
// Needed after parsing too, since parseHexInt accepts a minus sign and longer numbers: "12345"
// reads as 74565 and is refused here.
int checkedGroup(int value)
{
    if (value < 0 || value > 65535)
        throw NumberFormatError(QStringLiteral("MAC address group out of range: ") + QString::number(value));
    return value;
}

int drawGroup()
{
    int value = 0;
    // Zero is drawn again, so no generated group is 0.
    while (value == 0)
        value = RandomSource::getInstance().nextInt(65535);
    return value;
}
}  // namespace

MacAddress::MacAddress(const QString& text)
{
    const QStringList parts = splitDroppingTrailingEmpty(text, QLatin1Char('.'));
    if (parts.size() != 3)
        throw NumberFormatError(QStringLiteral("Not a MAC address: \"") + text + QStringLiteral("\""));
    hextet1_ = checkedGroup(parseHexInt(parts.at(0)));
    hextet2_ = checkedGroup(parseHexInt(parts.at(1)));
    hextet3_ = checkedGroup(parseHexInt(parts.at(2)));
}

MacAddress::MacAddress(int g1, int g2, int g3)
    : hextet1_(checkedGroup(g1)), hextet2_(checkedGroup(g2)), hextet3_(checkedGroup(g3))
{
}

MacAddress MacAddress::generate()
{
    // Separate statements fix the order of the draws; C++ leaves the order of constructor
    // arguments open.
    const int g1 = drawGroup();
    const int g2 = drawGroup();
    const int g3 = drawGroup();
    return MacAddress(g1, g2, g3);
}

QString MacAddress::toString() const
{
    // Pads to four digits: 10 becomes "000a".
    auto group = [](int g) { return QString::number(g, 16).rightJustified(4, QLatin1Char('0')); };
    return group(hextet1_) + QLatin1Char('.') + group(hextet2_) + QLatin1Char('.') + group(hextet3_);
}

int MacAddress::compareTo(const MacAddress& other) const
{
    const int a[3] = {hextet1_, hextet2_, hextet3_};
    const int b[3] = {other.hextet1_, other.hextet2_, other.hextet3_};
    // The first differing group decides.
    for (int i = 0; i < 3; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace kv
