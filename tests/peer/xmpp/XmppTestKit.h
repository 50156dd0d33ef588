#pragma once

#include "ProsodyServer.h"

#include "peer/XMPP.h"
#include "util/UiThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvtest {

// Base of the tests against the test server: the process's server (the test
// skips when prosody is not installed, and fails instead when
// KV_XMPP_REQUIRED is set), the sharing settings pointed at it, and the
// program's poster, so that peer messages reach this thread's event loop.
class XmppTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new account on the server, named `base` plus a number unique in the process.
    QString newUser(const QString& base, const QString& password);
    // A session signed in as `user`.
    std::unique_ptr<kv::XMPP> signedIn(const QString& user, const QString& password);
    // Runs the event loop until `done` holds or `timeoutMs` of real time passed.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    // Makes `a` and `b` contacts that both added each other ("both").
    void befriend(kv::XMPP& a, kv::XMPP& b);
    // A port of 127.0.0.1 that nothing listens on (it was free a moment ago).
    static int portNobodyListensOn();

    ProsodyServer* server_ = nullptr;

private:
    std::unique_ptr<kv::QtPoster> poster_;
};

// Two users, alice and bob, signed in and in each other's rosters (requests
// are served only for contacts the user added).
class XmppPairTest : public XmppTest {
protected:
    void SetUp() override
    {
        XmppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        alice_ = signedIn(newUser(QStringLiteral("alice"), QStringLiteral("pa")), QStringLiteral("pa"));
        bob_ = signedIn(newUser(QStringLiteral("bob"), QStringLiteral("pb")), QStringLiteral("pb"));
        befriend(*alice_, *bob_);
    }

    std::unique_ptr<kv::XMPP> alice_;
    std::unique_ptr<kv::XMPP> bob_;
};

}  // namespace kvtest
