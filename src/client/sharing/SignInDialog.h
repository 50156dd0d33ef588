#pragma once

#include "client/widgets/PXDialog.h"

#include <functional>

class QCheckBox;
class QLabel;

namespace kv {

// The modal sign-in form of the sharing feature: user name, password, the
// "Save my sign-in information" box and a banner link to registration. OK (or
// Enter) checks both fields, hands them to `signIn` on a worker thread and
// closes the dialog at once; the sign-in reports its own outcome.
class SignInDialog : public PXDialog {
public:
    // Runs off the UI thread with the trimmed user name and the password as typed.
    using SignInFn = std::function<void(const QString& id, const QString& password)>;

    // The remembered `id` and `password` fill the fields only while the
    // sign-in information is saved, and only when not blank.
    SignInDialog(QWidget* owner, const QString& id, const QString& password, SignInFn signIn);

    // Builds the dialog, shows it modally and returns when it has closed.
    static void open(QWidget* owner, const QString& id, const QString& password, SignInFn signIn);

    // The banner's rich text (the names of the look settings filled in).
    static QString bannerHtml();

    QLineEdit* idField() const { return idField_; }
    QLineEdit* passwordField() const { return passwordField_; }
    QCheckBox* saveInfoBox() const { return saveInfo_; }
    QLabel* banner() const { return banner_; }

    // The banner link: the registration dialog; after an account was created
    // the fields take its user name and password.
    void openRegistration();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Enter on the banner signs in too: its link would take the key otherwise.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validateFields();
    void signIn();

    QLineEdit* idField_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QCheckBox* saveInfo_ = nullptr;
    QLabel* banner_ = nullptr;
    SignInFn signIn_;
};

}  // namespace kv
