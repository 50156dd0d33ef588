/*
 * Checks the error column that parser exceptions carry and the base types through which they can
 * be caught. A column of -1 means that no position is known, and handlers may change it on the
 * caught object.
 */
#include "parser/ParserException.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ParserExceptionTest, ConstructorsSetTheErrorIndex)
{
    EXPECT_EQ(kv::ParserException(QStringLiteral("m")).getIndexOfError(), -1);
    EXPECT_EQ(kv::ParserException().getIndexOfError(), -1);
    EXPECT_EQ(kv::ParserException(QStringLiteral("m"), 4).getIndexOfError(), 4);
    EXPECT_EQ(kv::ParserException(7).getIndexOfError(), 7);
    // Unlike its base class, an invalid input built from a message alone points at column 0.
    EXPECT_EQ(kv::InvalidInputException(QStringLiteral("m")).getIndexOfError(), 0);
    EXPECT_EQ(kv::InvalidInputException(9).getIndexOfError(), 9);
    EXPECT_EQ(kv::AmbiguousCommandException().getIndexOfError(), -1);
    // The wrapped exception's text must survive in the new message.
    const kv::ParserException caused(std::make_exception_ptr(kv::PlexavianException(QStringLiteral("inner"))));
    EXPECT_EQ(caused.getIndexOfError(), -1);
    EXPECT_TRUE(caused.getMessage().contains(QStringLiteral("inner")));
}

TEST(ParserExceptionTest, EverySubclassIsCaughtAsParserAndPlexavianException)
{
    const std::function<void()> throwers[] = {
        [] { throw kv::InvalidInputException(3); },
        [] { throw kv::UnrecognizedCommandException(); },
        [] { throw kv::IncompleteCommandException(); },
        [] { throw kv::AmbiguousCommandException(QStringLiteral("m")); },
    };
    for (const auto& thrower : throwers) {
        try {
            thrower();
            // Ends the test if nothing was thrown.
            FAIL() << "nothing thrown";
        } catch (kv::ParserException& e) {
            // Needs a catch by non-const reference, which changes the thrown object itself.
            e.setIndexOfError(5);
            EXPECT_EQ(e.getIndexOfError(), 5);
        }
        EXPECT_THROW(thrower(), kv::PlexavianException);
    }
}

}  // namespace
