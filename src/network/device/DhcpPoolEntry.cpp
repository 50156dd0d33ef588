/*
 * Keeps a DHCP pool's network number and mask either both set or both empty, deriving the mask
 * from the address class when only a number is given.
 */
#include "network/device/DhcpPoolEntry.h"

namespace kv {

void DhcpPoolEntry::setNetwork(const std::optional<Address>& number, const std::optional<Address>& mask)
{
    if (number && mask) {
        networkNumber_ = number;
        networkMask_ = mask;
    } else {
        networkNumber_.reset();
        networkMask_.reset();
    }
}

void DhcpPoolEntry::setNetwork(const std::optional<Address>& number)
{
    std::optional<Address> mask;
    if (number) {
        if (number->isClassA())
            mask = Address::CLASSA_MASK;
        else if (number->isClassB())
            mask = Address::CLASSB_MASK;
        else if (number->isClassC())
            mask = Address::CLASSC_MASK;
    }
    setNetwork(number, mask);
}

}  // namespace kv
