/*
 * Throws and wraps the program's exceptions to check what survives: the message and file when a
 * derived exception is caught as its base, and the cause with its text when one exception is built
 * from another.
 */
#include "PlexavianException.h"
#include "util/LoadNetworkException.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ExceptionTest, LoadNetworkExceptionCaughtAsBaseKeepsItsMessageAndFile)
{
    try {
        throw kv::LoadNetworkException(QStringLiteral("/tmp/a.pxm"), QStringLiteral("Not a network file"));
    } catch (const kv::PlexavianException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Not a network file"));
        EXPECT_STREQ(e.what(), "Not a network file");
        // The cast to a reference throws std::bad_cast if the object has lost its derived type, so
        // it also proves that nothing was sliced.
        EXPECT_EQ(dynamic_cast<const kv::LoadNetworkException&>(e).file(), QStringLiteral("/tmp/a.pxm"));
    }
}

TEST(ExceptionTest, ExceptionMadeFromACauseReportsItAndContainsItsMessage)
{
    const kv::PlexavianException outer(std::make_exception_ptr(kv::PlexavianException(QStringLiteral("inner text"))));
    EXPECT_TRUE(outer.getMessage().contains(QStringLiteral("inner text")));
    EXPECT_TRUE(outer.getMessage().startsWith(QStringLiteral("PlexavianException")));
    ASSERT_TRUE(outer.getCause());
    try {
        std::rethrow_exception(outer.getCause());
    } catch (const kv::PlexavianException& cause) {
        EXPECT_EQ(cause.getMessage(), QStringLiteral("inner text"));
    }

    // A cause from outside the program's own hierarchy must pass its text on too.
    const kv::PlexavianException fromStd(std::make_exception_ptr(std::runtime_error("disk full")));
    EXPECT_TRUE(fromStd.getMessage().contains(QStringLiteral("disk full")));
    EXPECT_TRUE(fromStd.getCause());
    EXPECT_FALSE(kv::PlexavianException().getCause());
}

}  // namespace
