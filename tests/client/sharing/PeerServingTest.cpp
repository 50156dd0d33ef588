#include "client/sharing/PeerServing.h"

#include "client/sharing/ConfluoManager.h"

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
// second warning while the manager stays signed in; another contact is warned
// of; without a manager every request is.
TEST(PeerServingTest, TheProductMismatchWarningShowsOncePerContact)
{
    int shown = 0;
    auto warn = [&](const char* account) {
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget*) { ++shown; }, 20);
        kv::warnProductMismatch(QStringLiteral("altum5.0"), QStringLiteral("brevo5.0"), QString::fromLatin1(account));
        QTest::qWait(30);
    };
    ASSERT_EQ(kv::ConfluoManager::existingInstance(), nullptr);
    warn("ben@lab");
    warn("ben@lab");
    EXPECT_EQ(shown, 2);
    kv::ConfluoManager* manager = kv::ConfluoManager::getInstance();
    warn("ben@lab");
    warn("ben@lab");
    warn("Ben@Lab");
    EXPECT_EQ(shown, 3);
    warn("cleo@lab");
    EXPECT_EQ(shown, 4);
    delete manager;
}

}  // namespace
