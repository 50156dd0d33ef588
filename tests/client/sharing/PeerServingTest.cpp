#include "client/sharing/PeerServing.h"

#include "ClientTestKit.h"

#include <QLabel>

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

}  // namespace
