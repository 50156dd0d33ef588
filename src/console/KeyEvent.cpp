/*
 * Turns a key code into display text: named keys first, then printable characters, then a
 * hexadecimal fallback.
 */
#include "console/KeyEvent.h"

namespace kv {

QString KeyEvent::keyName() const
{
    switch (keyCode) {
    case VK_ENTER: return QStringLiteral("Enter");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_BACK_SPACE: return QStringLiteral("Backspace");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_ESCAPE: return QStringLiteral("Escape");
    case VK_SHIFT: return QStringLiteral("Shift");
    case VK_LEFT: return QStringLiteral("Left");
    case VK_UP: return QStringLiteral("Up");
    case VK_RIGHT: return QStringLiteral("Right");
    case VK_DOWN: return QStringLiteral("Down");
    case VK_DELETE: return QStringLiteral("Delete");
    case VK_PAGE_UP: return QStringLiteral("Page Up");
    case VK_PAGE_DOWN: return QStringLiteral("Page Down");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    default:
        // The cases above win over this range: code 37 gives "Left", not "%". Code 107 ('k') gives
        // "K".
        if (keyCode > 32 && keyCode < 127)
            return QString(QChar(keyCode)).toUpper();
        // Codes without a name keep their number, so VK_INSERT (155) gives "Unknown keyCode:
        // 0x9b".
        return QStringLiteral("Unknown keyCode: 0x") + QString::number(keyCode, 16);
    }
}

}  // namespace kv
