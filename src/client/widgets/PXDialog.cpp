/*
 * Builds and runs modal message, question, input and password dialogs. The static show functions
 * construct a dialog on the stack, and run() blocks in exec() until it closes. The message
 * constructor shortens and escapes the text, adds the buttons of the option type, and has
 * fitMessage() wrap or scroll the text when the owner's screen is too small. A button, or Enter in
 * the input field, stores the answer and the typed text in the dialog before closing it, and the
 * show functions read them afterwards.
 */
#include "client/widgets/PXDialog.h"

#include "client/widgets/PXAction.h"
#include "client/widgets/Helpers.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace kv {

namespace {

auto logger = logging::getLogger("PXDialog");

// The dialog belongs to the whole window around the given widget, not to the widget itself;
// without a widget it has no owner.
QWidget* ownerWindow(QWidget* parent) { return parent ? parent->window() : nullptr; }

}  // namespace

// An unknown type falls back to the information image. MESSAGE_NONE gives a null name, and the
// constructor then adds no icon at all.
QString PXDialog::getMessageTypeImageName(int type)
{
    switch (type) {
    case MESSAGE_NONE: return QString();
    case MESSAGE_WARN: return QStringLiteral("warn.gif");
    case MESSAGE_ERROR: return QStringLiteral("error.gif");
    case MESSAGE_QUESTION: return QStringLiteral("question.gif");
    default: return QStringLiteral("info.gif");
    }
}

// buildButton() uses this name three ways: as part of the image file name, in upper case as the
// label when there is no image, and in the button's object name.
QString PXDialog::getButtonImageName(int code)
{
    switch (code) {
    case BUTTON_CANCEL: return QStringLiteral("cancel");
    case BUTTON_CLEAR: return QStringLiteral("clear");
    case BUTTON_CLOSE: return QStringLiteral("close");
    case BUTTON_CONNECT: return QStringLiteral("connect");
    case BUTTON_NO: return QStringLiteral("no");
    case BUTTON_OK: return QStringLiteral("ok");
    case BUTTON_YES: return QStringLiteral("yes");
    default: return QStringLiteral("NA");
    }
}

// The order counts: the buttons are laid out in it, and the first code is what Enter in an input
// field answers. An unknown option type gives a single OK.
QList<int> PXDialog::buttonsOf(int optionType)
{
    switch (optionType) {
    case OPTION_OK_CANCEL: return {BUTTON_OK, BUTTON_CANCEL};
    case OPTION_YES_NO: return {BUTTON_YES, BUTTON_NO};
    case OPTION_YES_NO_CANCEL: return {BUTTON_YES, BUTTON_NO, BUTTON_CANCEL};
    default: return {BUTTON_OK};
    }
}

namespace {

// The leading \G ties a match to the offset passed to match(). Without it a stray "<" would match
// a tag further on, and breakLongRuns() would misplace that tag and skip the wrong characters.
const QRegularExpression& tagPattern()
{
    // The markup a message keeps: line breaks and emphasis.
    static const QRegularExpression tag(QStringLiteral("\\G(?:<br\\s*/?>|</?em>)"), QRegularExpression::CaseInsensitiveOption);
    return tag;
}

// The text with a break opportunity (a zero-width space) put into each run
// without blanks that is wider than `width`, so that a path or a long name
// wraps inside the dialog; runs that fit are left as they are.
QString breakLongRuns(const QString& text, const QFontMetrics& metrics, int width)
{
    static const QChar breakHere(0x200B);
    QString shown;
    QString run;
    // Splits the collected run greedily. With a width of 30 and characters 10 wide, "abcdefg"
    // becomes "abc", "def" and "g" with a break between them.
    const auto endRun = [&] {
        QString piece;
        for (const QChar c : std::as_const(run)) {
            // The test for an empty piece lets a single character wider than `width` stand alone,
            // with no break put before it.
            if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > width) {
                shown += piece + breakHere;
                piece.clear();
            }
            piece += c;
        }
        shown += piece;
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "<" that opens none of the kept tags falls through and counts as an ordinary character
        // of the run.
        if (text.at(i) == u'<') {
            const auto m = tagPattern().match(text, i);
            if (m.hasMatch()) {
                endRun();
                shown += m.captured();
                // The loop's own ++i takes the last step: "<br>" at 5 moves i to 8, and the next
                // round starts at 9.
                i += m.capturedLength() - 1;
                continue;
            }
        }
        if (text.at(i).isSpace()) {
            endRun();
            shown += text.at(i);
        } else {
            run += text.at(i);
        }
    }
    // The last run has no blank or tag after it to end it.
    endRun();
    return shown;
}

}  // namespace

// Cuts in three stages: long quoted names, then long unbroken words, then the text as a whole. It
// works on the raw message, before escaping, so the limits count characters the user sees rather
// than entities such as "&amp;lt;".
QString PXDialog::shortened(const QString& message)
{
    // A line no screen holds: a name of any length, quoted or not, keeps its
    // start, so the sentence's end still shows; the whole text its first lines.
    static const QRegularExpression quote(QStringLiteral("\"([^\"]{%1})[^\"]+\"").arg(QUOTE_LIMIT));
    // A path of ordinary length stays whole (it wraps); markup ends a word.
    static const QRegularExpression word(
        QStringLiteral("([^\\s<>\"]{%1})[^\\s<>\"]{%2,}").arg(QUOTE_LIMIT).arg(WORD_LIMIT + 1 - QUOTE_LIMIT));
    static const QString ellipsis(QChar(0x2026));
    QString text = message;
    text.replace(quote, QStringLiteral("\"\\1") + ellipsis + QStringLiteral("\""));
    // The pattern needs more than WORD_LIMIT characters in a row, of which QUOTE_LIMIT stay. Were
    // the limits 30 and 10, a word of 30 would stay whole and one of 31 would become its first 10
    // and the ellipsis.
    text.replace(word, QStringLiteral("\\1") + ellipsis);
    if (text.size() > MESSAGE_LIMIT) {
        text.truncate(MESSAGE_LIMIT);
        // No tag is left cut in two.
        const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
        // A "<" with no ">" after it is taken for a cut tag and dropped with what follows it.
        if (open >= 0 && text.indexOf(QLatin1Char('>'), open) < 0)
            text.truncate(open);
        text += ellipsis;
    }
    return text;
}

// Does in one call what the message constructor does in two; the constructor keeps the shortened
// text in between, because fitMessage() has to build the HTML again from it.
QString PXDialog::messageHtml(const QString& message, bool isInput)
{
    return htmlOf(shortened(message), isInput);
}

QString PXDialog::htmlOf(const QString& text, bool isInput)
{
    // Outside text (a file or device name) must not become markup; the line
    // breaks and the emphasis that the bundle's texts use stay as they are.
    static const QRegularExpression br(QStringLiteral("&lt;br\\s*/?&gt;"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression em(QStringLiteral("&lt;(/?)em&gt;"), QRegularExpression::CaseInsensitiveOption);
    // Everything is escaped first and only the known tags are turned back, so "<em>a</em> <b>"
    // keeps its emphasis while "<b>" shows as typed. In the opposite order the kept tags would be
    // escaped too.
    QString body = text.toHtmlEscaped();
    body.replace(br, QStringLiteral("<br>"));
    body.replace(em, QStringLiteral("<\\1em>"));
    // An input dialog gets one blank line between the message and the field.
    return QStringLiteral("<html><body>") + body + (isInput ? QStringLiteral("<br>&nbsp;") : QString())
        + QStringLiteral("</body></html>");
}

// Sets up the shell that the message constructor delegates to: title, modality, background and an
// empty main panel.
PXDialog::PXDialog(QWidget* owner, const QString& title) : QDialog(ownerWindow(owner))
{
    setWindowTitle(title);
    setModal(true);
    background_ = getImage(QStringLiteral("dialog_background.jpg"));
    buildMainPanel();
}

// `message` holds either a widget, shown as it is, or a text. Only a text gets a label, an
// optional input field and the fitting to the screen; with a widget, `isInput` creates no field.
PXDialog::PXDialog(QWidget* owner, const QString& title, int messageType, const QVariant& message, int optionType,
                   bool isInput, bool secretInput)
    : PXDialog(owner, title)
{
    messageType_ = messageType;
    optionType_ = optionType;
    isInput_ = isInput;
    auto* content = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    content->addLayout(top);
    if (messageType != MESSAGE_NONE) {
        KV_LOG_DEBUG(logger, QStringLiteral("messageType=") + QString::number(messageType));
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("messageIcon"));
        const QPixmap image = getImage(getMessageTypeImageName(messageType));
        icon->setPixmap(image);
        icon->setProperty("imageName", getMessageTypeImageName(messageType));
        icon->setContentsMargins(10, 7, 0, 0);
        top->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* messagePanel = new QVBoxLayout;
    messagePanel->setContentsMargins(10, 7, 10, 0);
    top->addLayout(messagePanel, 1);
    QLabel* label = nullptr;
    if (auto* widget = message.value<QWidget*>()) {
        messagePanel->addWidget(widget);
    } else {
        messageText_ = shortened(message.toString());
        label = new QLabel(htmlOf(messageText_, isInput));
        label->setObjectName(QStringLiteral("message"));
        label->setTextFormat(Qt::RichText);
        label->setFont(applicationFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, applicationSecondaryColor());
        label->setPalette(p);
        messagePanel->addWidget(label);
        if (isInput) {
            inputField_ = new QLineEdit;
            inputField_->setObjectName(QStringLiteral("input"));
            if (secretInput)
                inputField_->setEchoMode(QLineEdit::Password);
            messagePanel->addWidget(inputField_);
        }
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    row->addStretch();
    const auto codes = buttonsOf(optionType);
    // Keyed by code so that the starting focus can be chosen by meaning: Cancel, else No, else the
    // first button. For OPTION_YES_NO that is No.
    QHash<int, QWidget*> buttons;
    for (int code : codes) {
        buttons.insert(code, buildButton(code));
        row->addWidget(buttons.value(code));
    }
    row->addStretch();
    // Enter in the field answers with the first button (OK, Yes), as a click would.
    if (inputField_ && !codes.empty()) {
        // The code is captured by value, since the list of codes ends with the constructor while
        // the connection lives on.
        const int first = *codes.begin();
        connect(inputField_, &QLineEdit::returnPressed, this, [this, first] {
            value_ = first;
            inputValue_ = inputText();
            close();
        });
    }
    content->addLayout(row);
    // The widgets were made without a parent; setting the layout gives them to mainPanel_, which
    // frees them with the dialog.
    mainPanel_->setLayout(content);
    // A keyboard user starts on the answer that changes nothing (once the
    // buttons are the dialog's own, so that the focus stays with them).
    if (inputField_)
        inputField_->setFocus();
    else if (QWidget* first = buttons.value(BUTTON_CANCEL, buttons.value(BUTTON_NO, buttons.value(codes.value(0)))))
        first->setFocus();
    if (label)
        fitMessage(label, messagePanel);
    adjustSize();
    // Must follow fitMessage(), which may have changed the size hint; from here on the user cannot
    // resize the dialog.
    setFixedSize(sizeHint());
}

// Works in two steps: a dialog too wide gets a wrapped label of fixed width, and one still too
// tall gets its label moved into a scroll area. A dialog that fits is left alone.
void PXDialog::fitMessage(QLabel* label, QVBoxLayout* panel)
{
    // Room for the dialog on its owner's screen, with some left for the window's frame.
    const QScreen* screen = ownersScreen(parentWidget());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize room = area.size() - FRAME_ALLOWANCE;
    adjustSize();
    const QSize whole = sizeHint();
    if (whole.width() > room.width()) {
        // Only the label gives way, by the whole excess: with room for 1000, a dialog of 1300 and
        // a label of 1200, the label gets 900. MIN_TEXT_WIDTH is the floor, even if the dialog
        // then stays too wide.
        const int width = qMax(MIN_TEXT_WIDTH, label->sizeHint().width() - (whole.width() - room.width()));
        label->setWordWrap(true);
        // The breaks go in before escaping, so that widths are measured on the characters shown
        // and the tags are still recognisable.
        label->setText(htmlOf(breakLongRuns(messageText_, label->fontMetrics(), width - label->margin() * 2), isInput_));
        // Fixing the size also sets the label's minimum size, which the code below reads back as
        // its wrapped width and height.
        label->setFixedSize(width, label->heightForWidth(width));
        relayout();
        adjustSize();
    }
    // The height of all but the label: with a dialog of 900 and a label of 780 it is 120, and a
    // room of 700 then leaves 580 for the scroll area.
    const int around = sizeHint().height() - (label->wordWrap() ? label->minimumHeight() : label->sizeHint().height());
    if (sizeHint().height() <= room.height())
        return;
    // Taller than the screen allows even wrapped: the text scrolls above the buttons.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("messageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    // Read while the label still has its own size, before the scroll area takes it over and
    // resizes it.
    const int width = label->wordWrap() ? label->minimumWidth() : label->sizeHint().width();
    // The layout hands back the label's old item, which is ours to free.
    delete panel->replaceWidget(label, scroll);
    scroll->setWidget(label);
    // Has to come after setWidget(), which turns the label's background filling on and would hide
    // the dialog's background.
    label->setAutoFillBackground(false);
    // The bar is always on, so its width is added rather than taken from the text. At least two
    // lines of text stay visible on a very low screen.
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(),
                         qMax(label->fontMetrics().height() * 2, room.height() - around));
    relayout();
}

void PXDialog::relayout()
{
    // A dialog not yet shown keeps the sizes its layouts and panel took until told.
    for (QLayout* l : mainPanel_->findChildren<QLayout*>())
        l->invalidate();
    mainPanel_->updateGeometry();
    // The dialog's own layout goes last, as its size depends on the panel's.
    layout()->invalidate();
}

// The palette set here passes down to the child widgets, so their texts are white unless they set
// a colour, as the message label does. The window colour shows where there is no background image.
void PXDialog::buildMainPanel()
{
    mainPanel_ = new QWidget(this);
    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(mainPanel_);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x33, 0x4d, 0x80));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
}

void PXDialog::paintEvent(QPaintEvent* e)
{
    if (!background_.isNull()) {
        // The painter's scope ends before the base class paints, since only one painter may be
        // active on a widget at a time.
        QPainter painter(this);
        painter.drawTiledPixmap(rect(), background_);
    }
    QDialog::paintEvent(e);
}

// Returns a button without a parent; the caller's layout takes it over. The image button refuses
// the focus by default, so the policy set at the end is what lets the keyboard reach it.
QWidget* PXDialog::buildButton(int code)
{
    const QString lang = ApplicationManager::getLanguage() == QLatin1String("ja") ? QStringLiteral("ja")
                                                                                 : QStringLiteral("en");
    const QString name = getButtonImageName(code);
    auto image = [&](const char* state) {
        return getImage(lang + QStringLiteral("_btn_") + QLatin1String(state) + QLatin1Char('_') + name
                        + QStringLiteral(".png"));
    };
    QWidget* button;
    const QPixmap enabled = image("enabled");
    if (!enabled.isNull()) {
        auto* b = new PXImageButton(enabled, image("rollover"), image("pressed"), image("disabled"));
        connect(b, &QToolButton::clicked, this, [this, code] {
            // The answer is stored before close(), because exec() returns after it and run() reads
            // the value then.
            value_ = code;
            if (isInput_)
                inputValue_ = inputText();
            close();
        });
        button = b;
    } else {
        auto* b = new QPushButton(name.toUpper());
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, code] {
            value_ = code;
            if (isInput_)
                inputValue_ = inputText();
            close();
        });
        button = b;
    }
    button->setObjectName(QStringLiteral("button_") + name);
    // Tab moves between the answers and Space presses the focused one; none is
    // a default, so Return presses nothing.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Null without a field. For a typed " a b " a normal field gives "a b", a password field the text
// unchanged.
QString PXDialog::inputText() const
{
    if (!inputField_)
        return QString();
    // A password is compared exactly as typed, blanks included.
    return inputField_->echoMode() == QLineEdit::Password ? inputField_->text() : inputField_->text().trimmed();
}

int PXDialog::run(PXDialog& dialog)
{
    dialog.exec();
    return dialog.getValueAsInt();
}

int PXDialog::showMessageDialog(QWidget* parent, const QString& title, int messageType, const QString& message,
                                int optionType)
{
    PXDialog dialog(parent, title, messageType, message, optionType, false);
    return run(dialog);
}

// Behaves exactly as showMessageDialog(); the buttons depend on `optionType` alone.
int PXDialog::showConfirmDialog(QWidget* parent, const QString& title, int messageType, const QString& message,
                                int optionType)
{
    return showMessageDialog(parent, title, messageType, message, optionType);
}

std::optional<QString> PXDialog::showInputDialog(QWidget* parent, const QString& title, int messageType,
                                                 const QString& message, int optionType)
{
    PXDialog dialog(parent, title, messageType, message, optionType, true);
    const int code = run(dialog);
    // No and Cancel give no value, which lets the caller tell a refusal from an answer left empty.
    if (code == BUTTON_NO || code == BUTTON_CANCEL)
        return std::nullopt;
    return dialog.getInputValue();
}

std::optional<QString> PXDialog::showPasswordDialog(QWidget* parent, const QString& title, int messageType,
                                                    const QString& message, int optionType)
{
    // The last argument masks the field, and by that echo mode inputText() knows to keep the
    // blanks.
    PXDialog dialog(parent, title, messageType, message, optionType, true, true);
    const int code = run(dialog);
    if (code == BUTTON_NO || code == BUTTON_CANCEL)
        return std::nullopt;
    return dialog.getInputValue();
}

}  // namespace kv
