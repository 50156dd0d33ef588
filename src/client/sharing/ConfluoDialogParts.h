#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace kv {

// Pieces shared by the sharing feature's dialogs.
namespace confluo_ui {

// A text of the feature's bundle.
QString text(const QString& key);
// A look colour of the client bundle, `fallback` when it holds none.
QColor lookColor(const char* key, QRgb fallback);
// A form label: the text and ":" in the application font and the secondary colour.
QLabel* formLabel(const QString& text);
// An image button of the interface language, named "button_" + role.
QAbstractButton* imageButton(const char* role, QWidget* parent = nullptr);

}  // namespace confluo_ui

}  // namespace kv
