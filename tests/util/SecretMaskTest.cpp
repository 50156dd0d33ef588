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

// Whatever a grammar makes of a line: the word after a secret keyword, in any
// letter case (after a VTP domain name, in any short form too), and a word
// equal to a secret the device holds, in any letter case.
TEST(SecretMaskTest, FindsTheSecretWordsOfAnyLine)
{
    const QStringList held{QStringLiteral("Fern4")};
    const struct {
        const char* line;
        int first;
    } cases[] = {
        {"no username bob password Fern1", 4},
        {"vtp domain LAB PASSWORD Fern3", 4},
        {"description key-string Fern1 more", 2},
        {"Fern4", 0},
        {"telnet Fern4 23", 1},
        {"fern4", 0},
        {"telnet FERN4", 1},
        {"vtp domain LAB pass Fern3", 4},
        {"vtp domain LAB pa Fern3", 4},
        {"vtp domain LAB p Fern3", 4},
        {"vtp domain LAB passw Fern3", 4},
        {"vtp domain LAB PASS Fern3", 4},
        {"vtp domain LAB secr Fern3", 4},
        {"vtp domain LAB ke Fern3", 4},
        {"vtp domain LAB key-s Fern3", 4},
        {"vt d LAB p Fern3", 4},
        {"vtp domain LAB", -1},
        {"vtp domain LAB pass", -1},
        {"vtp domain pass Fern3", -1},
        {"vtp mode server", -1},
        {"ena password", -1},
        {"service password-encryption", -1},
        {"show running-config", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(kv::SecretMask::firstSecretWord(QString::fromUtf8(c.line).split(u' '), held), c.first);
    }
}

}  // namespace
