/*
 * Shows numbered hint texts in a read-only, fixed-size dialog; buildText needs no dialog, as it
 * edits the network's own message list and returns a string that can go to setText.
 */
#include "client/console/SleuthixUI.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kv {

SleuthixUI::SleuthixUI(QWidget* owner) : PXDialog(owner, uiText(QStringLiteral("sleuthix")))
{
    auto* layout = new QVBoxLayout(mainPanel());
    layout->setContentsMargins(10, 5, 10, 10);
    auto* label = new QLabel(uiText(QStringLiteral("SleuthixLabel")));
    label->setObjectName(QStringLiteral("label"));
    label->setContentsMargins(0, 0, 0, 4);
    QFont bold = applicationFont();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    textArea_ = new QPlainTextEdit;
    textArea_->setObjectName(QStringLiteral("textArea"));
    textArea_->setReadOnly(true);
    textArea_->setWordWrapMode(QTextOption::WordWrap);
    textArea_->setFont(applicationFont());
    const QFontMetrics m(textArea_->font());
    textArea_->setFixedSize(m.horizontalAdvance(QLatin1Char('m')) * 50 + 12, m.lineSpacing() * 10 + 12);
    layout->addWidget(textArea_);
    adjustSize();
    setFixedSize(sizeHint());
}

void SleuthixUI::setText(const QString& text) { textArea_->setPlainText(text); }

QString SleuthixUI::text() const { return textArea_->toPlainText(); }

QString SleuthixUI::buildText(Network& network)
{
    NetworkResources& bundle = NetworkResources::getInstance();
    if (!network.isSleuthixEnabled()) {
        // Clearing first keeps repeated openings from piling up copies of this text, but it also
        // drops the hints collected so far.
        network.clearSleuthixMessages();
        network.addSleuthixMessage(bundle.get(QStringLiteral("sleuthixtestntwkmsg")));
    } else if (network.getSleuthixMessages().isEmpty()) {
        network.addSleuthixMessage(bundle.get(QStringLiteral("sleuthixnoinfomsg")));
    }
    QString text;
    // Incremented before use, so messages a and b become "1) a" and "2) b", each ending in a line
    // break.
    int i = 0;
    for (const QString& message : network.getSleuthixMessages())
        text += QString::number(++i) + QStringLiteral(") ") + message + QLatin1Char('\n');
    return text;
}

}  // namespace kv
