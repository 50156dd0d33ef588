#pragma once

#include "commands/exec/ExecCommand.h"

namespace kv {

class Node;

// The transfers between a router and a simulated TFTP server: a prompt per
// line, the server address checked by a ping, then a fixed transcript of
// success or time-out. Nothing is transferred: the names the user gives only
// appear in the texts, and no store, flash content or file changes.
class TftpCommand : public ExecCommand {
public:
    static const QString badAddressOrHostName;
    static const QString badAddressOrHost;
    static const QString badSourceFilename;
    static const QString flashFilename;
    // This session's answers so far.
    struct Dialogue {
        int state = -1;
        bool canPing = false;
        QString address;
        QString sourceFilename;
        QString destFilename;
    };

    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;

protected:
    // One step of the dialogue; `d` is this session's state, kept afterwards
    // unless the step closed it.
    virtual std::unique_ptr<OutputData> step(Node& node, Dialogue& d, const QString& answer, const QString& hostname) = 0;
    virtual QStringList words() const = 0;
    std::shared_ptr<InputSequenceList> prompt(const QString& line) const;
    // The address answer: false (the dialogue closes) unless it is a dotted quad.
    static bool takeAddress(Node& node, Dialogue& d, const QString& answer);
    // The source-name answer: false (the dialogue closes) when blank with none held.
    static bool takeSource(Dialogue& d, const QString& answer);
    static QString bracket(const QString& head, const QString& value);
    static constexpr int closed = -1;
};

class CopyRunTftpCommand : public TftpCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.CopyRunTftpCommand"};
    QString toString() const override { return NAME; }

protected:
    std::unique_ptr<OutputData> step(Node& node, Dialogue& d, const QString& answer, const QString& hostname) override;
    QStringList words() const override;
};

class CopyTftpRunCommand : public TftpCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.CopyTftpRunCommand"};
    QString toString() const override { return NAME; }

protected:
    std::unique_ptr<OutputData> step(Node& node, Dialogue& d, const QString& answer, const QString& hostname) override;
    QStringList words() const override;
};

class CopyFlashTftpCommand : public TftpCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.CopyFlashTftpCommand"};
    QString toString() const override { return NAME; }

protected:
    std::unique_ptr<OutputData> step(Node& node, Dialogue& d, const QString& answer, const QString& hostname) override;
    QStringList words() const override;
};

class CopyTftpFlashCommand : public TftpCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.CopyTftpFlashCommand"};
    QString toString() const override { return NAME; }

protected:
    std::unique_ptr<OutputData> step(Node& node, Dialogue& d, const QString& answer, const QString& hostname) override;
    QStringList words() const override;
};

}  // namespace kv

Q_DECLARE_METATYPE(kv::TftpCommand::Dialogue)
