#pragma once

#include "console/KeyEvent.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QPixmap>
#include <QScreen>
#include <QValidator>
#include <QWidget>

#include <stdexcept>

namespace kv {

// Placing windows on the screen and classifying console keys.
struct GUIHelper {
    static void center(QWidget* window);
    static void centerLeft(QWidget* window);
    static bool isKeyTyped(const KeyEvent& e) { return e.isTyped(); }
    static bool isKeyPressed(const KeyEvent& e) { return e.isPressed(); }
    static bool isKeyReleased(const KeyEvent& e) { return e.isReleased(); }
    // The press of the space bar, or of Enter, with no modifier held.
    static bool isSpaceKey(const KeyEvent& e) { return e.isPressed() && e.keyCode == KeyEvent::VK_SPACE && e.noModifiers(); }
    static bool isEnterKey(const KeyEvent& e) { return e.isPressed() && e.keyCode == KeyEvent::VK_ENTER && e.noModifiers(); }
};

// The screen that holds the owner's window (the primary one without an owner).
QScreen* ownersScreen(const QWidget* owner);
// Keeps a window that is about to be shown, or is shown, wholly inside the
// free area of its owner's screen: shrunk to it when larger, centred over the
// owner unless its maker placed it, and pushed back inside where it would leave it.
void fitOnOwnersScreen(QWidget* window);
// Every dialog of the program is fitted so as it is shown.
void installDialogFitting();

// Gives the font a size in the points the windows were laid out in: one point
// per pixel, whatever the screen's resolution. At 96 dpi a true 12-point font
// is 16 pixels high and the fixed pixel sizes of the windows no longer hold
// what they were made for (80 terminal columns, a page of 21 lines).
void setLayoutPointSize(QFont& font, int points);

// The application font of the settings, its family chain ending in fonts the
// machine has (a sans face and the Japanese one), so no text draws as boxes.
QFont applicationFont();
// Makes it the font of every widget.
void installApplicationFont();
// The toolkit's own texts (file choosers, print dialog, standard buttons) in
// the language ("en", "ja"), from the toolkit's installed translations; the
// previous one goes. False when none is installed for it (English stays).
bool installToolkitTranslation(const QString& language);

// The background of the program's windows and dialogs: setting
// applicationSecondaryColor, white when it holds no colour.
QColor applicationSecondaryColor();
// Fills the widget's background with it.
void paintSecondaryBackground(QWidget* widget);

// Text on `background`: `preferred` where it stands out from it enough to
// read, otherwise white on a dark background and black on a light one.
QColor legibleColour(const QColor& preferred, const QColor& background);

// The program-wide tool-tip behaviour: shown or not, and after how many
// milliseconds of rest. Every window follows it at once.
void installToolTipBehaviour(bool enabled, int delayMs);
bool toolTipsEnabled();

// The program's images, loaded from the built-in resources once and kept.
class DeviceImageRetriever {
public:
    class MissingImage : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    static DeviceImageRetriever& getInstance();
    // Raises MissingImage when no such image is built in; nothing is cached then.
    QPixmap getImage(const QString& name);
    // The same, with a null pixmap for a missing image.
    QPixmap findImage(const QString& name);
    static QString imagePath();

private:
    DeviceImageRetriever() = default;
    QMutex mutex_;
    QHash<QString, QImage> cache_;
};

// The image `name` from the program's images; a null pixmap when there is none.
QPixmap getImage(const QString& name);

// A field's text never grows past the limit; an insertion that would pass it
// is refused whole.
class LimitedLengthDocument : public QValidator {
public:
    explicit LimitedLengthDocument(int charLimit, QObject* parent = nullptr) : QValidator(parent), limit_(charLimit) {}
    State validate(QString& input, int&) const override { return input.size() <= limit_ ? Acceptable : Invalid; }

private:
    int limit_;
};

// The report file chooser's filter: folders and names ending in ".html", case exact.
struct HtmlFileFilter {
    static constexpr QLatin1String HTML_FILENAME_END{".html"};
    static constexpr QLatin1String HTML_FILE_EXTENSION{"html"};
    static bool accept(const QFileInfo& file) { return file.isDir() || file.fileName().endsWith(HTML_FILENAME_END); }
    static QString getDescription();
};

// An empty transparent panel of a fixed size, for spacing.
class SpacerPanel : public QWidget {
public:
    SpacerPanel(int width, int height, QWidget* parent = nullptr);
};

// Shows the hand cursor while the pointer is over a button.
class MouseCursor : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kv
