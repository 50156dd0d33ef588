/*
 * Asks in a modal dialog which serial role a port takes and hands the choice back as an int. The
 * constructor puts a formatted message above two image buttons, and each button's click handler
 * stores its code in `answer` and closes the dialog. ask() drives it: it builds the dialog on the
 * stack, positions it, blocks in exec() and reads `answer` afterwards. Since `answer` holds a
 * value before any click, closing the dialog another way still yields a result.
 */
#include "client/topology/SerialTypeDialog.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "network/port/Connection.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

namespace {

PXImageButton* roleButton(const QString& lang, const char* role)
{
    // The file name is put together from language, state and role: "en", "enabled" and "dce" give
    // en_btn_enabled_dce.png.
    auto image = [&](const char* state) {
        return DeviceImageRetriever::getInstance().findImage(lang + QStringLiteral("_btn_") + QLatin1String(state)
                                                             + QLatin1Char('_') + QLatin1String(role)
                                                             + QStringLiteral(".png"));
    };
    auto* button = new PXImageButton(image("enabled"), image("rollover"), image("pressed"), image("disabled"));
    // The constructor looks the DCE button up by this name to give it the focus, so both places
    // must agree.
    button->setObjectName(QStringLiteral("button_") + QLatin1String(role));
    // Tab moves between the two ends and Space picks the focused one.
    button->setFocusPolicy(Qt::StrongFocus);
    // A button left without an icon shows its role in capitals, so "dce" reads DCE.
    if (button->icon().isNull())
        button->setText(QString::fromLatin1(role).toUpper());
    return button;
}

}  // namespace

SerialTypeDialog::SerialTypeDialog(QWidget* owner, const QString& portName, bool start)
    : PXDialog(owner, Resources::getInstance().get(QStringLiteral("createSerialTitle")))
{
    const Resources& bundle = Resources::getInstance();
    const QString message = bundle.getFormattedString(
        start ? QStringLiteral("createSerialMessage") : QStringLiteral("createSerialMessageEnd"), QVariant(portName));
    auto* label = new QLabel(QStringLiteral("<html>") + message + QStringLiteral("</html>"));
    label->setObjectName(QStringLiteral("message"));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setFont(applicationFont());
    label->setContentsMargins(5, 5, 5, 5);
    const auto color = bundle.getColor(QStringLiteral("applicationSecondaryColor"));
    QPalette palette = label->palette();
    // White stands in when the resources define no such colour.
    palette.setColor(QPalette::WindowText, color ? QColor(color->red, color->green, color->blue) : QColor(Qt::white));
    label->setPalette(palette);

    // Images are requested for two languages only; whatever is not "ja" uses the "en" set.
    const QString lang = ApplicationManager::getLanguage() == QLatin1String("ja") ? QStringLiteral("ja")
                                                                                 : QStringLiteral("en");
    auto* south = new QWidget;
    south->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(south);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    row->addStretch();
    const std::pair<const char*, int> roles[] = {{"dce", Connection::DCE}, {"dte", Connection::DTE}};
    for (const auto& [role, code] : roles) {
        PXImageButton* button = roleButton(lang, role);
        // The code is captured by value because the loop variable is gone by the time of a click.
        // It is stored before close(), which ends the exec() that ask() waits in.
        connect(button, &QToolButton::clicked, this, [this, code = code] {
            answer = code;
            close();
        });
        row->addWidget(button);
    }
    row->addStretch();

    auto* content = new QVBoxLayout(mainPanel());
    content->addWidget(label, 1);
    content->addWidget(south);
    // Tab moves to the other end; Space picks the focused one.
    south->findChild<QWidget*>(QStringLiteral("button_dce"))->setFocus();
    // The size is fixed last, once the message and both buttons count towards the size hint.
    adjustSize();
    setFixedSize(sizeHint());
}

int SerialTypeDialog::ask(QWidget* owner, const QString& portName, bool start, QWidget* near)
{
    SerialTypeDialog dialog(owner, portName, start);
    if (near) {
        // Just below the back panel, left-aligned with it.
        dialog.move(near->mapToGlobal(QPoint(0, near->height())));
    }
    dialog.exec();
    return dialog.answer;
}

}  // namespace kv
