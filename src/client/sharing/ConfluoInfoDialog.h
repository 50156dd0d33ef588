#pragma once

#include "client/widgets/PXDialog.h"

#include <functional>
#include <memory>

namespace kv {

class BlockingBackgroundWorker;

// Registration of a new account on the messaging server: user name, e-mail
// address and the password twice, each checked before anything is sent. The
// account is created on a worker while the dialog's input is blocked, so the
// window never waits on the server; the session's time-out ends every wait.
class ConfluoInfoDialog : public PXDialog {
public:
    // The first rule that a field breaks.
    class ValidationException {
    public:
        static constexpr int NAME = 0;
        static constexpr int EMAIL = 1;
        static constexpr int PASSWORD = 2;
        static constexpr int PASSWORD2 = 3;
        static constexpr int REASON_REQ = 11;
        static constexpr int REASON_LONG = 22;
        static constexpr int REASON_SHORT = 33;
        static constexpr int REASON_CHAR = 44;
        static constexpr int REASON_NOT_EQUAL = 55;
        static constexpr int REASON_INVALID = 66;
        static constexpr int REASON_LANGUAGE = 77;

        ValidationException(QString message, int field, int reason)
            : message_(std::move(message)), field_(field), reason_(reason)
        {
        }
        const QString& getMessage() const { return message_; }
        int getField() const { return field_; }
        int getReason() const { return reason_; }

    private:
        QString message_;
        int field_;
        int reason_;
    };

    // Creates the account; throws XMPPException (601: the name is taken).
    using CreateAccountFn = std::function<void(const QString& user, const QString& password, const QString& email)>;

    // Without `create`, the program's session creates the account.
    explicit ConfluoInfoDialog(QWidget* owner, CreateAccountFn create = {});
    ~ConfluoInfoDialog() override;

    bool isConfluoAccountCreated() const { return confluoAccountCreated_; }
    // One address after RFC 822 (dot-atoms, no quoting) with exactly one "@".
    static bool isValidEmailAddress(const QString& text);
    // Replaces the word check of names and addresses (the word filter when none).
    static void setLanguageFilter(std::function<bool(const QString&)> filter);
    static bool languageFilter(const QString& text);

    QLineEdit* nameField() const { return nameFld_; }
    QLineEdit* emailField() const { return emailFld_; }
    QLineEdit* passwordField() const { return passwordFld_; }
    QLineEdit* password2Field() const { return password2Fld_; }
    // True while the account is being created.
    bool isRegistering() const { return worker_ != nullptr; }

    void okButtonClicked();
    // Throws ValidationException for the first broken rule, resetting its field as the rule says.
    void validateFields();
    // The title of a validation message for its reason.
    static QString titleFor(int reason);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Registration;
    void registered(int failureCode, bool failed);

    bool confluoAccountCreated_ = false;
    QLineEdit* nameFld_ = nullptr;
    QLineEdit* emailFld_ = nullptr;
    QLineEdit* passwordFld_ = nullptr;
    QLineEdit* password2Fld_ = nullptr;
    CreateAccountFn create_;
    std::unique_ptr<BlockingBackgroundWorker> worker_;
    std::unique_ptr<BlockingBackgroundWorker> finishedWorker_;
};

}  // namespace kv
