#pragma once

#include <cstdint>

namespace kv {

// An opaque 8-bit-per-channel colour. Window code turns it into a QColor; the
// core stays free of the GUI module.
struct Color {
    int red = 0;
    int green = 0;
    int blue = 0;

    // 0xRRGGBB
    std::uint32_t rgb() const { return (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | std::uint32_t(blue); }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace kv
