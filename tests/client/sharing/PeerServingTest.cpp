#include "client/sharing/PeerServing.h"

#include "ClientTestKit.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PeerServingTest, TheProductMismatchWarningNamesBothProducts)
{
    QString title, message;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        title = d->windowTitle();
        message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
    });
    kv::showProductMismatch(QStringLiteral("altum5.0"), QStringLiteral("brevo5.0"));
    EXPECT_EQ(title, QStringLiteral("Different Products"));
    EXPECT_TRUE(message.contains(QStringLiteral("You are using Altum Meshdraft 5.0 and are attempting to connect to "
                                                "someone using<br>Brevo Meshdraft 5.0. Currently you may only "
                                                "connect with users of the same product.")))
        << message.toStdString();
}

// A contact's further requests while the warning is up, or after it, stack no
// second warning; another contact, or the next sign-in, is warned of again.
TEST(PeerServingTest, TheProductMismatchWarningShowsOncePerContactAndSignIn)
{
    kv::forgetProductMismatches();
    int shown = 0;
    auto warn = [&](const char* account) {
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget*) { ++shown; }, 20);
        kv::warnProductMismatch(QStringLiteral("altum5.0"), QStringLiteral("brevo5.0"), QString::fromLatin1(account));
        QTest::qWait(30);
    };
    warn("ben@lab");
    warn("ben@lab");
    warn("Ben@Lab");
    EXPECT_EQ(shown, 1);
    warn("cleo@lab");
    EXPECT_EQ(shown, 2);
    kv::forgetProductMismatches();
    warn("ben@lab");
    EXPECT_EQ(shown, 3);
    kv::forgetProductMismatches();
}

}  // namespace
