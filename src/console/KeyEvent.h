#pragma once

#include <QChar>
#include <QString>

namespace kv {

// One keyboard event as the terminal receives it: the press of a key, the
// character it types, or its release. Key codes follow the classic virtual
// key numbering (letters and digits are their upper-case characters).
struct KeyEvent {
    enum class Kind { Pressed, Typed, Released };

    static constexpr int VK_UNDEFINED = 0;
    static constexpr int VK_CANCEL = 3;
    static constexpr int VK_BACK_SPACE = 8;
    static constexpr int VK_TAB = 9;
    static constexpr int VK_ENTER = 10;
    static constexpr int VK_SHIFT = 16;
    static constexpr int VK_ESCAPE = 27;
    static constexpr int VK_SPACE = 32;
    static constexpr int VK_PAGE_UP = 33;
    static constexpr int VK_PAGE_DOWN = 34;
    static constexpr int VK_END = 35;
    static constexpr int VK_HOME = 36;
    static constexpr int VK_LEFT = 37;
    static constexpr int VK_UP = 38;
    static constexpr int VK_RIGHT = 39;
    static constexpr int VK_DOWN = 40;
    static constexpr int VK_DELETE = 127;
    static constexpr int VK_INSERT = 155;

    Kind kind = Kind::Pressed;
    int keyCode = VK_UNDEFINED;
    QChar keyChar;
    bool ctrl = false;
    bool shift = false;
    bool consumed = false;

    bool isPressed() const { return kind == Kind::Pressed; }
    bool isTyped() const { return kind == Kind::Typed; }
    bool isReleased() const { return kind == Kind::Released; }
    bool noModifiers() const { return !ctrl && !shift; }
    void consume() { consumed = true; }
    // The key's display name, as a single-key prompt receives it.
    QString keyName() const;
};

}  // namespace kv
