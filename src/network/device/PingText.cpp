/*
 * Builds ping text from formatted resource strings: routerStyle fixes head, echo mark and outcome
 * once, and the statistics are worked out later from that outcome and an echo count.
 */
#include "network/device/PingText.h"

#include "network/NetworkResources.h"

#include <QVariantList>

namespace kv {

PingText PingText::routerStyle(const QString& address, bool success, qint64 count)
{
    auto& bundle = NetworkResources::getInstance();
    return PingText{QStringLiteral("\n")
                        + bundle.getFormattedString(QStringLiteral("pinging"), QVariantList{address, QString::number(count)})
                        + QStringLiteral("\n"),
                    success ? QStringLiteral("$D$$D$!") : QStringLiteral("$D$$D$."), success};
}

QString PingText::statistics(qint64 count) const
{
    auto& bundle = NetworkResources::getInstance();
    const QString n = QString::number(count);
    // One outcome covers the whole run, so a success passes the count twice: 5 echoes give 5 and
    // 5.
    return success ? bundle.getFormattedString(QStringLiteral("goodpingstats"), QVariantList{n, n})
                   : bundle.getFormattedString(QStringLiteral("badpingstats"), QVariant(n));
}

// With sent at 0, a temporary failed text picks badpingstats, even in a successful run.
QString PingText::abortedStatistics(qint64 sent) const
{
    // No echo answered yet reads as none answered, never as all of none.
    return sent > 0 ? statistics(sent) : PingText{QString(), QString(), false}.statistics(0);
}

QString PingText::whole(qint64 count) const
{
    QString text = head;
    for (qint64 i = 0; i < count; ++i)
        text += echo;
    return text + statistics(count);
}

}  // namespace kv
