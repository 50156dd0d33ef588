#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kvtest {

// Answers the next modal dialog through its real button (object name
// "button_ok", "button_cancel", ...), or through its close box when the name
// is empty; `inspect` sees the dialog first. The answer runs from the dialog's
// own event loop, as soon as it is shown.
inline void answerNextDialog(const QString& button, std::function<void(QWidget*)> inspect = {}, int tries = 1000)
{
    QTimer::singleShot(0, [button, inspect, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            if (tries > 0)
                answerNextDialog(button, inspect, tries - 1);
            return;
        }
        if (inspect)
            inspect(dialog);
        auto* b = button.isEmpty() ? nullptr : dialog->findChild<QWidget*>(button);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    });
}

}  // namespace kvtest
