#include "util/SecretMask.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* line;
    int firstSecretWord;
    const char* logged;
};

const MaskCase kCases[] = {
    MaskCase{"enable secret orchid", 2, "enable secret *****"},
    MaskCase{"ena s level 15 5 $1$abc", 2, "ena s *****"},
    MaskCase{"  u bob\tp  0 s3cret  ", 3, "  u bob\tp  *****"},
    // nothing secret, or nothing after the secret keyword: as typed
    MaskCase{"show running-config", -1, "show running-config"},
    MaskCase{"no enable secret", 3, "no enable secret"},
    MaskCase{"  login  ", -1, "  login  "},
    MaskCase{"", -1, ""},
};

TEST(SecretMaskTest, MasksFromTheNamedWordToTheEnd)
{
    for (const MaskCase& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(kv::SecretMask::mask(QString::fromUtf8(c.line), c.firstSecretWord), QString::fromUtf8(c.logged));
    }
}

}  // namespace
