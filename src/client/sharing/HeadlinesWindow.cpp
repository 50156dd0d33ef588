/*
 * Lays out a message window for one sender and turns incoming bodies into coloured lines in its
 * conversation area. The constructor takes the title from titleFor() and shows the window at once;
 * later messages pass through headlineLine().
 */
#include "client/sharing/HeadlinesWindow.h"

#include "util/ConfluoResources.h"

#include <QBoxLayout>

namespace kv {

HeadlinesWindow::HeadlinesWindow(std::shared_ptr<ContactStatus> sender, XMPP* s)
    : ConversationWindow(std::move(sender), s)
{
    // The sender was moved into the base class, so the title is built from userId and not from the
    // parameter.
    setWindowTitle(titleFor(userId, ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_DOMAIN)));
    conversationArea->setScroll(conversationArea);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(conversationArea, 1);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(statusLabel);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    resize(400, 340);
    show();
}

QString HeadlinesWindow::titleFor(const QString& senderId, const QString& domain)
{
    // A user could otherwise pass a message off as the server's announcement.
    QString bare = senderId.section(QLatin1Char('/'), 0, 0);
    // The bare domain in any letter case, or an empty address, gets the fixed title. With the
    // domain "host", "ann@host/desk" is cut to "ann@host", which differs, so the title names the
    // sender.
    if (bare.compare(domain, Qt::CaseInsensitive) == 0 || bare.isEmpty())
        return ConfluoResources::getInstance().get(QStringLiteral("headlinesWindowTitle"));
    const QString name = userPart(bare);
    return ConfluoResources::getInstance().getFormattedString(QStringLiteral("headlinesFromTitle"),
                                                              QVariant(name.isEmpty() ? bare : name));
}

QString HeadlinesWindow::headlineLine(const QString& message, const QString& colour)
{
    return QStringLiteral("<font color='") + colour + QStringLiteral("'><b>&nbsp") + replaceText(message)
         + QStringLiteral("</b></font><br>");
}

void HeadlinesWindow::receiveMessage(const QString&, const QString& body, const QString&)
{
    // The subject and resource are left out; the line holds the body alone.
    conversationArea->append(headlineLine(body, QStringLiteral("#16569e")));
    ConversationWindow::receiveMessage();
}

}  // namespace kv
