#pragma once

#include <QString>

#include <memory>

namespace kv {

class History;
class ModeContext;
class Parser;

// One command mode of one device model. Mode objects are shared by every
// console session; everything that belongs to a session lives in the
// ModeContext passed to the transitions.
class Mode {
public:
    virtual ~Mode() = default;

    virtual QString toString() const = 0;
    virtual void vlanDatabase(ModeContext& context) = 0;
    virtual void romMonitor(ModeContext& context) = 0;
    virtual void logout(ModeContext& context) = 0;
    virtual int getType() const = 0;
    virtual QString getPrompt() const = 0;
    virtual Parser* getParser() const = 0;
    // The session history that applies while the session is in this mode.
    virtual History& getHistory(ModeContext& context) const = 0;
    virtual void exit(ModeContext& context) = 0;
    virtual void end(ModeContext& context) = 0;
    virtual void enable(ModeContext& context) = 0;
    virtual void disable(ModeContext& context) = 0;
    virtual void ctrlZ(ModeContext& context) = 0;
    virtual void configVlan(ModeContext& context) = 0;
    virtual void configSubInterfaceS(ModeContext& context) = 0;
    virtual void configSubInterfaceF(ModeContext& context) = 0;
    virtual void configStandardNacl(ModeContext& context) = 0;
    virtual void configRouterRIP(ModeContext& context) = 0;
    virtual void configRouterOSPF(ModeContext& context) = 0;
    virtual void configRouterISIS(ModeContext& context) = 0;
    virtual void configRouterIGRP(ModeContext& context) = 0;
    virtual void configRouterEIGRP(ModeContext& context) = 0;
    virtual void configRouterBGP(ModeContext& context) = 0;
    virtual void configLine(ModeContext& context) = 0;
    virtual void configInterfaceV(ModeContext& context) = 0;
    virtual void configInterfaceS(ModeContext& context) = 0;
    virtual void configInterfaceL(ModeContext& context) = 0;
    virtual void configInterfaceF(ModeContext& context) = 0;
    virtual void configInterfaceE(ModeContext& context) = 0;
    virtual void configExtendedNacl(ModeContext& context) = 0;
    virtual void configDhcp(ModeContext& context) = 0;
    virtual void config(ModeContext& context) = 0;
};

// Which of a session's two histories a mode uses.
enum class HistoryKind { UserPrivileged, Configuration };

// Base of every concrete mode: holds the parser, the constant type, prompt
// and history of the class, and gives every transition an empty body, so a
// concrete mode overrides only the transitions that leave it.
class ModeAdapter : public Mode {
public:
    ModeAdapter(std::unique_ptr<Parser> parser, const char* className, int type, QString prompt,
                HistoryKind history);
    ~ModeAdapter() override;

    QString toString() const override;
    void vlanDatabase(ModeContext&) override {}
    void romMonitor(ModeContext&) override {}
    void logout(ModeContext&) override {}
    int getType() const override { return type_; }
    QString getPrompt() const override { return prompt_; }
    Parser* getParser() const override { return parser.get(); }
    History& getHistory(ModeContext& context) const override;
    void exit(ModeContext&) override {}
    void end(ModeContext&) override {}
    void enable(ModeContext&) override {}
    void disable(ModeContext&) override {}
    void ctrlZ(ModeContext&) override {}
    void configVlan(ModeContext&) override {}
    void configSubInterfaceS(ModeContext&) override {}
    void configSubInterfaceF(ModeContext&) override {}
    void configStandardNacl(ModeContext&) override {}
    void configRouterRIP(ModeContext&) override {}
    void configRouterOSPF(ModeContext&) override {}
    void configRouterISIS(ModeContext&) override {}
    void configRouterIGRP(ModeContext&) override {}
    void configRouterEIGRP(ModeContext&) override {}
    void configRouterBGP(ModeContext&) override {}
    void configLine(ModeContext&) override {}
    void configInterfaceV(ModeContext&) override {}
    void configInterfaceS(ModeContext&) override {}
    void configInterfaceL(ModeContext&) override {}
    void configInterfaceF(ModeContext&) override {}
    void configInterfaceE(ModeContext&) override {}
    void configExtendedNacl(ModeContext&) override {}
    void configDhcp(ModeContext&) override {}
    void config(ModeContext&) override {}

protected:
    // Makes the shared mode of `code` current. Throws InvalidInputException
    // (column 0) and changes nothing when that mode has no grammar in the
    // running edition.
    static void switchTo(ModeContext& context, int code);
    // Ends the EXEC session (the console reinitializes), then switches.
    static void closeAndSwitch(ModeContext& context, int code);
    // Ends the EXEC session and stays in this mode.
    static void close(ModeContext& context);

    const std::unique_ptr<Parser> parser;

private:
    const char* className_;
    int type_;
    QString prompt_;
    HistoryKind history_;
};

}  // namespace kv
