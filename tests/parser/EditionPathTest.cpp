#include "parser/PlexavianParser.h"

#include "util/SystemProperties.h"

#include <gtest/gtest.h>

namespace {

// The grammar folders are fixed on first use for the whole process, so each
// of these runs in a process of its own (ctest starts one per test).
bool pathsAlreadyRead = false;

TEST(EditionPathTest, SecondEditionUsesTheAltumFolders)
{
    if (pathsAlreadyRead)
        GTEST_SKIP() << "needs a process of its own";
    pathsAlreadyRead = true;
    kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("ALTUM Network Lab"));
    EXPECT_EQ(kv::PlexavianParser::ARG_PATH(), QStringLiteral("/com/plexavian/parser/altum/arglist/"));
    EXPECT_EQ(kv::PlexavianParser::MAP_PATH(), QStringLiteral("/com/plexavian/parser/altum/map/"));
    // Read once: a later change of product does not move the folders.
    kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    EXPECT_TRUE(kv::PlexavianParser::ARG_PATH().endsWith(QStringLiteral("altum/arglist/")));
}

TEST(EditionPathTest, AnyOtherProductUsesTheBrevoFolders)
{
    if (pathsAlreadyRead)
        GTEST_SKIP() << "needs a process of its own";
    pathsAlreadyRead = true;
    kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("xaltum"));
    EXPECT_EQ(kv::PlexavianParser::ARG_PATH(), QStringLiteral("/com/plexavian/parser/brevo/arglist/"));
    EXPECT_EQ(kv::PlexavianParser::MAP_PATH(), QStringLiteral("/com/plexavian/parser/brevo/map/"));
}

}  // namespace
