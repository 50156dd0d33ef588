#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QVariant>

#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace kv {

// The program's own modal message box: an icon for the kind of message, the
// message, and a row of image buttons. Closing it through a button records
// that button's code; the close box records nothing (-99 to the caller).
class PXDialog : public QDialog {
public:
    static constexpr int MESSAGE_NONE = 0;
    static constexpr int MESSAGE_INFO = 1;
    static constexpr int MESSAGE_WARN = 2;
    static constexpr int MESSAGE_ERROR = 3;
    static constexpr int MESSAGE_QUESTION = 4;
    static constexpr int OPTION_OK = 11;
    static constexpr int OPTION_OK_CANCEL = 12;
    static constexpr int OPTION_YES_NO = 13;
    static constexpr int OPTION_YES_NO_CANCEL = 14;
    static constexpr int BUTTON_CANCEL = 2;
    static constexpr int BUTTON_CLEAR = 4;
    static constexpr int BUTTON_CLOSE = 8;
    static constexpr int BUTTON_CONNECT = 16;
    static constexpr int BUTTON_NO = 32;
    static constexpr int BUTTON_OK = 64;
    static constexpr int BUTTON_YES = 128;
    static constexpr int NO_VALUE = -99;

    // A message dialog; `message` is text (a line break is "<br>") or a widget.
    PXDialog(QWidget* owner, const QString& title, int messageType, const QVariant& message, int optionType,
             bool isInput, bool secretInput = false);
    // The base of custom dialogs: the background and an empty main panel.
    PXDialog(QWidget* owner, const QString& title);

    static int showMessageDialog(QWidget* parent, const QString& title, int messageType, const QString& message,
                                 int optionType = OPTION_OK);
    static int showConfirmDialog(QWidget* parent, const QString& title, int messageType, const QString& message,
                                 int optionType = OPTION_YES_NO);
    // The trimmed text for OK or YES; none for NO, CANCEL or the close box.
    static std::optional<QString> showInputDialog(QWidget* parent, const QString& title, int messageType,
                                                  const QString& message, int optionType = OPTION_OK_CANCEL);
    // The same with the typed characters masked (passwords), and the text as typed, not trimmed.
    static std::optional<QString> showPasswordDialog(QWidget* parent, const QString& title, int messageType,
                                                     const QString& message, int optionType = OPTION_OK_CANCEL);

    std::optional<int> getValue() const { return value_; }
    int getValueAsInt() const { return value_.value_or(NO_VALUE); }
    std::optional<QString> getInputValue() const { return inputValue_; }
    void setInputValue(const std::optional<QString>& text) { inputValue_ = text; }
    bool isInputDialog() const { return isInput_; }
    int getMessageType() const { return messageType_; }
    QLineEdit* inputField() const { return inputField_; }
    QWidget* mainPanel() const { return mainPanel_; }

    static QString getMessageTypeImageName(int type);
    static QString getButtonImageName(int code);
    // The buttons of an option type, left to right.
    static QList<int> buttonsOf(int optionType);
    // The message as the label shows it: the text shortened and escaped, its "<br>" kept as line breaks.
    static QString messageHtml(const QString& message, bool isInput);
    // The message cut to what a dialog can show: a quoted text to its first
    // QUOTE_LIMIT characters, an unquoted word (a run without blanks) longer
    // than WORD_LIMIT likewise, the whole to MESSAGE_LIMIT, each ending in an
    // ellipsis.
    static QString shortened(const QString& message);
    static constexpr int QUOTE_LIMIT = 64;
    static constexpr int WORD_LIMIT = 200;
    static constexpr int MESSAGE_LIMIT = 1200;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    static int run(PXDialog& dialog);
    // Wraps a message wider than the owner's screen allows; one still taller scrolls.
    void fitMessage(QLabel* label, QVBoxLayout* panel);
    void relayout();
    // The label's HTML of a shortened message.
    static QString htmlOf(const QString& text, bool isInput);
    static constexpr int MIN_TEXT_WIDTH = 200;
    static constexpr QSize FRAME_ALLOWANCE{32, 64};
    QString inputText() const;
    void buildMainPanel();
    QWidget* buildButton(int code);

    int messageType_ = MESSAGE_NONE;
    int optionType_ = OPTION_OK;
    bool isInput_ = false;
    std::optional<int> value_;
    std::optional<QString> inputValue_;
    QString messageText_;  // shortened, as the label shows it
    QLineEdit* inputField_ = nullptr;
    QWidget* mainPanel_ = nullptr;
    QPixmap background_;
};

}  // namespace kv
