#pragma once

#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace kv {

class PXImageButton;

namespace assessmenteditor {

// Four dot-separated decimal numbers from 0 to 255 (trailing dots dropped, as
// the address parser does); signs, blanks and other digits are refused.
bool isDottedQuad(const QString& text);

// "en" or "ja", as the button images are named.
QString languageCode();

// An image button of the editor: images `lang` + "_btn_" + state + "_" + name;
// states without an image are left out. Named "button_" + name for tests; a
// text button look when no image is built in.
PXImageButton* imageButton(const QString& name, bool withRollover = true, bool withDisabled = true);

// A label that shows its text as written, never as markup.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// A tool tip that shows the text as written: escaped and wrapped so the
// toolkit does not read markup in it.
QString plainToolTip(const QString& text);

}  // namespace assessmenteditor
}  // namespace kv
