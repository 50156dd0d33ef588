#pragma once

#include "util/MailUtil.h"

#include <QDialog>
#include <QStringList>

#include <exception>
#include <functional>

class QComboBox;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QStringListModel;

namespace kv {

class PXFrame;

// The problem report form: the user describes a problem, picks saved network
// files, and the report goes by mail with the two log files to the support
// mailbox the settings name. A report that could not be sent is shown again,
// with what the user typed, and says why.
class ReportProblemDialog : public QDialog {
public:
    class ValidationException : public std::exception {
    public:
        static constexpr int NAME = 0;
        static constexpr int EMAIL = 1;
        static constexpr int DESC = 2;
        static constexpr int REASON_REQ = 11;
        static constexpr int REASON_INVALID = 22;

        ValidationException(const QString& message, int field, int reason)
            : message_(message), what_(message.toUtf8()), field_(field), reason_(reason)
        {
        }
        const char* what() const noexcept override { return what_.constData(); }
        const QString& message() const { return message_; }
        int getReason() const { return reason_; }
        int getField() const { return field_; }

    private:
        QString message_;
        QByteArray what_;
        int field_;
        int reason_;
    };

    // What goes to the mail sender.
    struct Mail {
        QString host;
        QString to;
        QString from;
        QString password;
        QString subject;
        QString body;
        QStringList files;
    };
    using Sender = std::function<MailUtil::Result(const Mail&)>;
    // The open-file chooser of Add: the chosen paths, or none.
    using FileChooser = std::function<QStringList(QWidget* owner)>;

    // Shows a new form owned by the frame; returns once it is hidden or closed.
    // Runs on the UI thread.
    static void open(QWidget* owner);
    // Installs the form as every frame's Help entry.
    static void install();

    explicit ReportProblemDialog(QWidget* owner);
    ~ReportProblemDialog() override;

    static bool isValidEmailAddress(const QString& text);

    // Tests replace the mail sender and the file chooser.
    static void setSender(Sender sender);
    static void setFileChooser(FileChooser chooser);

    // Throws ValidationException for the first check that fails.
    void validateFields();
    QString buildReport() const;
    void submitProblemReport();
    void addNetworkFiles();
    void removeSelectedFiles();
    QStringList networkFiles() const;

    QComboBox* categoryBox() const { return categoryCb_; }
    QLineEdit* labNumberField() const { return labNumFld_; }
    QLineEdit* labStepField() const { return labStepFld_; }
    QPlainTextEdit* descriptionArea() const { return descTa_; }
    QLineEdit* nameField() const { return nameFld_; }
    QLineEdit* emailField() const { return emailFld_; }
    QListView* fileList() const { return fileList_; }
    bool isSending() const { return sending_; }

private:
    void buildDialog();
    QWidget* buildTopPanel();
    QWidget* buildNameEmailPanel();
    QWidget* buildAddNetworkPanel();
    QWidget* buildButtonPanel();
    void sent(const MailUtil::Result& result);

    QString server_;
    QString to_;
    QString from_;
    QString password_;
    QComboBox* categoryCb_ = nullptr;
    QLineEdit* labNumFld_ = nullptr;
    QLineEdit* labStepFld_ = nullptr;
    QPlainTextEdit* descTa_ = nullptr;
    QStringListModel* fileModel_ = nullptr;
    QListView* fileList_ = nullptr;
    QLineEdit* nameFld_ = nullptr;
    QLineEdit* emailFld_ = nullptr;
    bool sending_ = false;
    class SendWorker;
    std::unique_ptr<SendWorker> worker_;
};

}  // namespace kv
