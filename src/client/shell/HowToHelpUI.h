#pragma once

#include <QDialog>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QCheckBox;
class QTextBrowser;

namespace kv {

// The How-do-I list: common tasks as questions that complete the title, each
// with a "Show me" link to its demonstration video and a "Tell me" link to its
// help page. At most one exists; its check box decides whether it opens at
// start-up, and is stored when the dialog goes.
class HowToHelpUI : public QDialog {
public:
    struct HowToQuestion {
        QString question;
        QString showMeLink;
        QString tellMeLink;
        friend bool operator==(const HowToQuestion&, const HowToQuestion&) = default;
    };

    static constexpr QLatin1String QUESTION_DELIMITER{"%%"};

    // The dialog, built (owned by the launcher) when there is none.
    static HowToHelpUI* getInstance();
    // Builds it if needed, shows it and brings it forward with the focus.
    static void showWindow();
    // For start-up: shows the dialog when the user asked for it at start
    // (setting showHowTo); returns whether it did.
    static bool showAtStartup();
    // The dialog while it exists, else null; never builds one.
    static HowToHelpUI* current();

    // Stores the check box as showHowTo and closes the dialog for good.
    void dispose();

    // One list line: fields split at every run of '%', the first three used;
    // none for a line with fewer than three.
    static std::optional<HowToQuestion> createQuestion(const QString& line);
    // The questions of a list file, in file order; by default the built-in list.
    static QList<HowToQuestion> getQuestions(const QString& path = QString());
    static QString buildMessageText(const QList<HowToQuestion>& questions);
    // Where the built-in list lives.
    static QString listResourcePath();

    QCheckBox* showAgainCheckBox() const { return showAgainCbx_; }
    QTextBrowser* editor() const { return editor_; }
    const QList<HowToQuestion>& questions() const { return questions_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    explicit HowToHelpUI(QWidget* owner);
    void buildFrame();
    QWidget* createButtonPanel();
    QWidget* createCenterPanel();
    void hyperlinkUpdate(const QUrl& link);
    void storeSetting();

    QCheckBox* showAgainCbx_ = nullptr;
    QTextBrowser* editor_ = nullptr;
    QList<HowToQuestion> questions_;
    // Only the list's own targets are opened, each exactly as the list writes it.
    QHash<QUrl, QString> targets_;
};

}  // namespace kv
