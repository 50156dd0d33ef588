#pragma once

#include "console/ConsoleController.h"
#include "network/device/DebugListener.h"

#include <memory>

namespace kv {

// Router sessions: line-password login, the debug listener handed to debug
// commands through the mode data, and the ROM monitor's own line execution.
class RouterConsoleController : public ConsoleController {
public:
    // Receives the router's timed debug messages and writes them into the
    // console as they come, without a new prompt.
    class DebugListener : public kv::DebugListener {
    public:
        explicit DebugListener(RouterConsoleController& owner) : owner_(owner) {}
        void actionPerformed(const void* source, const QString& commandText) override;

    private:
        RouterConsoleController& owner_;
    };

    explicit RouterConsoleController(Node* router);
    ~RouterConsoleController() override;
    bool loginRequired() override;
    void handleLogin() override { linePasswordLogin(); }
    bool handleBlankCommandLine() override;
    Node* getNode() const override { return router_; }
    void execute(const QString& line) override;
    bool isTimerActive() const override;
    DebugListener* debugListener() { return &debugListener_; }

private:
    // Whether the line runs a debug command, whose listener is this console's.
    bool isDebugLine(const QString& line) const;

    Node* router_;
    // Tells whether the router still exists when the console goes away.
    std::weak_ptr<void> routerLifetime_;
    DebugListener debugListener_;
};

// Host sessions behave like a desktop command prompt.
class HostConsoleController : public ConsoleController {
public:
    explicit HostConsoleController(Node* host);
    bool loginRequired() override { return false; }
    void handleLogin() override {}
    bool handleBlankCommandLine() override { return false; }
    Node* getNode() const override { return host_; }
    void execute(const QString& line) override;
    void handleTab(KeyEvent&) override {}
    void handleHelp(const QString&) override {}
    void handleEscapeCodes(KeyEvent&) override {}
    void handleControlCodes(KeyEvent&) override {}
    void handleCtrlShift6X() override {}

private:
    Node* host_;
};

// 1900 switch sessions start from the management-console menu (the K key).
class Switch1900ConsoleController : public ConsoleController {
public:
    static constexpr QLatin1String initMsg{
        "\n      CLI session with the switch is open.\n      To end the CLI session, enter [Exit].\n\n"};

    explicit Switch1900ConsoleController(Node* switch1900);
    bool loginRequired() override;
    void handleLogin() override;
    void handleInitialization(KeyEvent& e) override;
    bool handleBlankCommandLine() override { return false; }
    Node* getNode() const override { return switch1900_; }

private:
    Node* switch1900_;
    bool handledTelnet_ = false;
};

// 2950 switch sessions (and, through the subclasses, the 3550 and 4000).
class Switch2950ConsoleController : public ConsoleController {
public:
    explicit Switch2950ConsoleController(Node* switch2950);
    bool loginRequired() override;
    void handleLogin() override { linePasswordLogin(); }
    bool handleBlankCommandLine() override;
    Node* getNode() const override { return switch2950_; }

protected:
    Switch2950ConsoleController(int startCode, Node* device, int userMode, int privilegedMode);

private:
    Node* switch2950_;
    int userMode_;
    int privilegedMode_;
};

class Switch3550ConsoleController : public Switch2950ConsoleController {
public:
    explicit Switch3550ConsoleController(Node* switch3550);
};

class Switch4000ConsoleController : public Switch2950ConsoleController {
public:
    explicit Switch4000ConsoleController(Node* switch4000);
};

}  // namespace kv
