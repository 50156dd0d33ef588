#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

// The device status shows: mostly canned text, with the configuration
// register, the clock, the terminal settings, the session's history and the
// telnet tables as the live values.

// show typed alone.
class ShowCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowCommand);
};

class ShowVersionCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowVersionCommand);
};

// show flash and dir flash.
class ShowFlashCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowFlashCommand);
};

// The clock that clock set stored, advanced by the time since it was stored.
class ShowClockCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowClockCommand);

    const QString pattern {QStringLiteral("HH:mm:ss.SSS 'UTC' EEE MMM dd yyyy")};

private:
    std::unique_ptr<OutputData> createOutput(const Node& node) const;
};

// Walks the session's current history from the newest entry to the oldest,
// leaving the browse position on the oldest.
class ShowHistoryCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowHistoryCommand);
};

class ShowTerminalCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowTerminalCommand);
};

// Lists the device's telnet users; once there is one, it files the console's
// own entry as user 0, which stays in the table.
class ShowUsersCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowUsersCommand);

    static constexpr int ID_OFFSET = 1;

private:
    static std::unique_ptr<OutputData> createOutput(Node& node);
};

class ShowSessionsCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowSessionsCommand);

    // number + offset right-aligned to three characters.
    static QString getDisplayNumber(int number, int offset);

private:
    static std::unique_ptr<OutputData> createOutput(Node& node);
};

}  // namespace kv
