#include "util/SecretMask.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* line;
    const char* logged;
};

const MaskCase kCases[] = {
    MaskCase{"enable secret orchid", "enable secret *****"},
    MaskCase{"enable secret level 15 5 $1$abc", "enable secret *****"},
    MaskCase{"en sec orchid", "en sec *****"},
    MaskCase{"enable password class", "enable password *****"},
    MaskCase{"ena pass class", "ena pass *****"},
    MaskCase{"password orchid", "password *****"},
    MaskCase{"pa 7 0822455D0A16", "pa *****"},
    MaskCase{"username bob privilege 15 password 0 s3cret", "username bob privilege 15 password *****"},
    MaskCase{"username bob secret s3cret", "username bob secret *****"},
    MaskCase{"ip ospf authentication-key abc", "ip ospf authentication-key *****"},
    MaskCase{"ip ospf message-digest-key 1 md5 abc", "ip ospf message-digest-key *****"},
    MaskCase{"key-string mykey", "key-string *****"},
    MaskCase{"ppp chap password pw", "ppp chap password *****"},
    // nothing secret: unchanged
    MaskCase{"show running-config", "show running-config"},
    MaskCase{"no enable secret", "no enable secret"},
    MaskCase{"ip address 10.0.0.1 255.0.0.0 secondary", "ip address 10.0.0.1 255.0.0.0 secondary"},
    MaskCase{"  login  ", "  login  "},
    MaskCase{"", ""},
};

TEST(SecretMaskTest, MasksEverythingAfterTheSecretKeyword)
{
    for (const MaskCase& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(kv::SecretMask::mask(QString::fromUtf8(c.line)), QString::fromUtf8(c.logged));
    }
}

}  // namespace
