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
inline void answerNextDialog(const QString& button, std::function<void(QWidget*)> inspect = {})
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [button, inspect, attempt] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(0, *attempt);
            return;
        }
        if (inspect)
            inspect(dialog);
        if (button.isEmpty()) {
            dialog->close();
            return;
        }
        auto* b = dialog->findChild<QWidget*>(button);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        else
            dialog->close();
    };
    QTimer::singleShot(0, *attempt);
}

}  // namespace kvtest
