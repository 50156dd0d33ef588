/*
 * Plays four copy commands between a device and a simulated TFTP server as a question-and-answer
 * dialogue. Each run of execute loads the session's Dialogue, lets the subclass's step handle the
 * answer for the current state, and then keeps or ends the dialogue. A step either asks the next
 * question and advances the state, or resets the Dialogue and returns the closing text. The ping
 * made when the address is taken selects between the success and time-out transcripts, so the
 * address must be accepted before the last step.
 */
#include "commands/exec/TftpCommands.h"

#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"

namespace kv {

namespace {

// Blank means no character above the space, so an empty answer, spaces and tabs count alike and
// can stand for a default.
bool isBlank(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QString dots(int pausesEach)
{
    // With pausesEach 2 this gives "$D$$D$." five times and then a newline: the argument changes
    // the markers before each dot, not the number of dots.
    QString out;
    for (int i = 0; i < 5; ++i)
        out += QStringLiteral("$D$").repeated(pausesEach) + QStringLiteral(".");
    return out + QStringLiteral("\n");
}

QString tftpUrl(const QString& address, const QString& file)
{
    return QStringLiteral("tftp://") + address + QStringLiteral("/") + file;
}

}  // namespace

// The two copies that send to the server refuse an address with this text; the two that load from
// it use badAddressOrHost.
const QString TftpCommand::badAddressOrHostName =
    QStringLiteral("?Host name or address not specified\n%Error parsing filename (Invalid argument)\n");
const QString TftpCommand::badAddressOrHost =
    QStringLiteral("?Invalid host address or name\n%Error parsing filename (Bad file number)\n");
const QString TftpCommand::badSourceFilename =
    QStringLiteral("?File name not specified\n%Error parsing filename (Unknown error 0)\n");
// The one name copy flash tftp treats as existing, compared without regard to case.
const QString TftpCommand::flashFilename = QStringLiteral("c2600-bin-mz.122-13.t1.bin");

std::unique_ptr<OutputData> TftpCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    const bool router = router2600(node) != nullptr;
    // The switch grammars offer none of the four; loading on a switch does nothing.
    const bool switchSends = switch2950(node) && (toString() == CopyRunTftpCommand::NAME
                                                  || toString() == CopyFlashTftpCommand::NAME);
    // Other devices leave here before any dialogue is read or changed. The node is dereferenced
    // from the next statement on, so this check has to come first.
    if (!router && !switchSends)
        return empty();
    // Without a stored hostname this is empty, and the default destination of copy running-config
    // tftp is then just "-confg".
    const QString hostname = node->getRunningConfig()->getString(QString(Node::HOSTNAME)).value_or(QString());
    // d is a local copy, so what step changes in it lasts only if keepDialogue stores it below.
    Dialogue d = dialogue<Dialogue>(context);
    // Only a line the console runs for this session's answer carries one.
    const QString answer = context.isAnswerAccepted() ? context.getAnswer().value_or(QString()) : QString();
    auto out = step(*node, d, answer, hostname);
    // A fresh Dialogue has state -1, which equals closed: a step that assigns Dialogue{} and
    // returns a text thereby ends the dialogue, with no separate signal.
    if (d.state == closed)
        endDialogue(context);
    else
        keepDialogue(context, d);
    return out ? std::move(out) : empty();
}

std::shared_ptr<InputSequenceList> TftpCommand::prompt(const QString& line) const
{
    // words() comes from the subclass, so the sequence carries the command that asked the
    // question.
    return std::make_shared<InputSequenceList>(anyLineStep(line), words());
}

bool TftpCommand::takeAddress(Node& node, Dialogue& d, const QString& answer)
{
    std::optional<Address> address;
    try {
        // The constructor's exception serves as the format check; when it is thrown d is still
        // unchanged, and the caller closes the dialogue.
        address = Address(answer);
    } catch (const std::exception&) {
        return false;
    }
    d.address = answer;
    // A ping that throws counts as unanswered, not as a bad address: the questions go on, and the
    // copy later treats the server as unreachable.
    try {
        d.canPing = node.ping(*address);
    } catch (const std::exception&) {
        d.canPing = false;
    }
    return true;
}

bool TftpCommand::takeSource(Dialogue& d, const QString& answer)
{
    // A blank answer keeps the name already held. A dialogue starts with none, so a blank first
    // answer is refused.
    if (!isBlank(answer)) {
        d.sourceFilename = answer.trimmed();
        return true;
    }
    return !isBlank(d.sourceFilename);
}

QString TftpCommand::bracket(const QString& head, const QString& value)
{
    // "Source filename" with an empty value gives "Source filename []? "; a blank value is shown
    // as nothing between the brackets.
    return head + QStringLiteral(" [") + (isBlank(value) ? QString() : value) + QStringLiteral("]? ");
}

// ---- copy running-config tftp ----

QStringList CopyRunTftpCommand::words() const
{
    return {QStringLiteral("copy"), QStringLiteral("running-config"), QStringLiteral("tftp")};
}

std::unique_ptr<OutputData> CopyRunTftpCommand::step(Node& node, Dialogue& d, const QString& answer,
                                                      const QString& hostname)
{
    switch (d.state) {
    case 1:
        if (!takeAddress(node, d, answer)) {
            // The reset makes execute end the dialogue, so the next run begins again at the host
            // question.
            d = Dialogue{};
            return text(badAddressOrHostName);
        }
        d.state = 2;
        return steps(prompt(QStringLiteral("Destination filename [") + hostname + QStringLiteral("-confg]? ")));
    case 2: {
        // For hostname R1 a blank answer gives "R1-confg", the same default the prompt showed.
        d.destFilename = isBlank(answer) ? hostname + QStringLiteral("-confg") : answer.trimmed();
        // The answers are copied out first because the reset that closes the dialogue clears them,
        // and the texts below still need the address and file name.
        const Dialogue done = d;
        d = Dialogue{};
        if (done.canPing)
            return text(QStringLiteral("$D$$D$!$D$$D$!\n2155 bytes copied in 4.288 secs (503 bytes/sec)\n"));
        return text(dots(2) + QStringLiteral("%Error opening ") + tftpUrl(done.address, done.destFilename)
                    + QStringLiteral(" (Timed out)"));
    }
    // State -1 lands here, as does any state without a case; leftover answers are dropped before
    // the first question.
    default:
        d = Dialogue{};
        d.state = 1;
        return steps(prompt(QStringLiteral("Address or name of remote host []? ")));
    }
}

// ---- copy tftp running-config ----

QStringList CopyTftpRunCommand::words() const
{
    return {QStringLiteral("copy"), QStringLiteral("tftp"), QStringLiteral("running-config")};
}

std::unique_ptr<OutputData> CopyTftpRunCommand::step(Node& node, Dialogue& d, const QString& answer,
                                                      const QString& hostname)
{
    switch (d.state) {
    case 1:
        if (!takeAddress(node, d, answer)) {
            d = Dialogue{};
            return text(badAddressOrHost);
        }
        d.state = 2;
        return steps(prompt(bracket(QStringLiteral("Source filename"), d.sourceFilename)));
    case 2:
        // The name is checked only for being blank; whatever is typed later appears in the
        // transcript as the loaded file.
        if (!takeSource(d, answer)) {
            d = Dialogue{};
            return text(badSourceFilename);
        }
        d.state = 3;
        return steps(prompt(QStringLiteral("Destination filename [running-config]? ")));
    // The destination answer is not read: this question only holds back the transcript until the
    // user has replied.
    case 3: {
        const Dialogue done = d;
        d = Dialogue{};
        const QString url = tftpUrl(done.address, done.sourceFilename);
        if (!done.canPing)
            return text(buildDelays(15, QString()) + QStringLiteral("Accessing ") + url + QStringLiteral("...\n")
                        + QStringLiteral("%Error opening ") + url + QStringLiteral(" (Timed out)\n"));
        // After the byte count the text itself adds the device's prompt and a log line stamped
        // with the current time, as a console would show them. The sizes and times are fixed and
        // do not depend on the file name.
        return text(QStringLiteral("Accessing ") + url + QStringLiteral("...$D$$D$$D$\n") + QStringLiteral("Loading ")
                    + done.sourceFilename + QStringLiteral(" from ") + done.address
                    + QStringLiteral(" (via FastEthernet0/0):$D$$D$$D$!$D$$D$$D$\n")
                    + QStringLiteral("2155 bytes copied in 1.832 secs (1176 bytes/sec)\n") + hostname
                    + QStringLiteral("#\n*") + now(QStringLiteral("MMM  d HH:mm:ss.SSS"))
                    + QStringLiteral(": %SYS-5-CONFIG_I: Configured from ") + url + QStringLiteral("\nby console\n"));
    }
    default:
        d = Dialogue{};
        d.state = 1;
        return steps(prompt(bracket(QStringLiteral("Address or name of remote host"), d.address)));
    }
}

// ---- copy flash tftp ----

QStringList CopyFlashTftpCommand::words() const
{
    return {QStringLiteral("copy"), QStringLiteral("flash"), QStringLiteral("tftp")};
}

std::unique_ptr<OutputData> CopyFlashTftpCommand::step(Node& node, Dialogue& d, const QString& answer, const QString&)
{
    switch (d.state) {
    // This copy asks for the source before the address, so state 1 takes a file name here and
    // state 2 the host.
    case 1:
        if (!takeSource(d, answer)) {
            d = Dialogue{};
            return text(badSourceFilename);
        }
        d.state = 2;
        return steps(prompt(QStringLiteral("Address or name of remote host []? ")));
    case 2:
        if (!takeAddress(node, d, answer)) {
            d = Dialogue{};
            return text(badAddressOrHostName);
        }
        d.state = 3;
        return steps(prompt(QStringLiteral("Destination filename [") + d.sourceFilename + QStringLiteral("]? ")));
    case 3: {
        // A blank answer reuses the source name, which the prompt offered in brackets.
        d.destFilename = isBlank(answer) ? d.sourceFilename : answer.trimmed();
        const Dialogue done = d;
        d = Dialogue{};
        // The name is compared only now, after all three answers, so an unknown file still passes
        // through the host and destination questions. This check also comes before the ping
        // result: a wrong name gives this error even when the server does not answer.
        if (done.sourceFilename.compare(flashFilename, Qt::CaseInsensitive) != 0)
            return text(buildDelays(15, QString()) + QStringLiteral("\n%Error opening flash:") + done.sourceFilename
                        + QStringLiteral(" (No such file or directory)\n"));
        if (done.canPing) {
            // Three full lines of 80 and a last one of 7 make up the progress display, 247 marks
            // in all.
            const QString line = buildDelays(80, QStringLiteral("!")) + QStringLiteral("\n");
            return text(line + line + line + buildDelays(7, QStringLiteral("!"))
                        + QStringLiteral("\n6973004 bytes copied in 220.812 secs (31579 bytes/sec)\n"));
        }
        return text(dots(4) + QStringLiteral("%Error opening ") + tftpUrl(done.address, done.destFilename)
                    + QStringLiteral(" (Timed out)"));
    }
    default:
        d = Dialogue{};
        d.state = 1;
        return steps(prompt(bracket(QStringLiteral("Source filename"), d.sourceFilename)));
    }
}

// ---- copy tftp flash ----

QStringList CopyTftpFlashCommand::words() const
{
    return {QStringLiteral("copy"), QStringLiteral("tftp"), QStringLiteral("flash")};
}

std::unique_ptr<OutputData> CopyTftpFlashCommand::step(Node& node, Dialogue& d, const QString& answer, const QString&)
{
    switch (d.state) {
    case 1:
        if (!takeAddress(node, d, answer)) {
            d = Dialogue{};
            return text(badAddressOrHost);
        }
        d.state = 2;
        return steps(prompt(bracket(QStringLiteral("Source filename"), d.sourceFilename)));
    case 2:
        if (!takeSource(d, answer)) {
            d = Dialogue{};
            return text(badSourceFilename);
        }
        d.state = 3;
        return steps(prompt(bracket(QStringLiteral("Destination filename"), d.sourceFilename)));
    case 3: {
        // Built before the branch below, since the reset there clears the address and name it is
        // made from.
        const QString url = tftpUrl(d.address, d.sourceFilename);
        if (!d.canPing) {
            d = Dialogue{};
            return text(buildDelays(15, QString()) + QStringLiteral("Accessing ") + url + QStringLiteral("...\n")
                        + QStringLiteral("%Error opening ") + url + QStringLiteral(" (Timed out)\n"));
        }
        // The dialogue stays open with its answers, because the transcript of state 4 comes in a
        // later run and quotes both the address and the source name.
        d.state = 4;
        // The two confirmations differ in their action for ENTER: NEXT leads on to the second
        // question, while EXECUTE_CMD runs the command again, which then finds state 4.
        auto first = std::make_shared<InputSequence>(
            QStringList{QStringLiteral("Erase flash: before copying? [confirm]")},
            QStringList{QString(InputSequence::ENTER)}, InputSequence::NEXT, InputSequence::EXIT, QStringLiteral("\n"),
            QStringLiteral("Accessing ") + url + QStringLiteral("...\n"), true, false, true);
        auto second = std::make_shared<InputSequence>(
            QStringList{QStringLiteral("Erasing the flash filesystem will remove all files! Continue? [confirm]")},
            QStringList{QString(InputSequence::ENTER)}, InputSequence::EXECUTE_CMD, InputSequence::EXIT,
            QStringLiteral("\n"), QString(QLatin1String("")), true, false, true);
        auto list = std::make_shared<InputSequenceList>(first, words());
        list->add(1, second);
        return steps(list);
    }
    case 4: {
        // No answer is examined here; reaching state 4 is itself the confirmation.
        const Dialogue done = d;
        d = Dialogue{};
        // Used twice below, between a line of 7 and a line of 70 marks, which gives 237 marks for
        // the load.
        const QString line80 = buildDelays(80, QStringLiteral("!")) + QStringLiteral("\n");
        return text(QStringLiteral("Erasing device... ") + buildDelays(30, QStringLiteral("e"))
                    + QStringLiteral(" ...erasedee\nErase of flash: complete\nLoading ") + done.sourceFilename
                    + QStringLiteral(" from ") + done.address + QStringLiteral(" (via FastEthernet0/0): ")
                    + buildDelays(7, QStringLiteral("!")) + QStringLiteral("\n") + line80 + line80
                    + buildDelays(70, QStringLiteral("!")) + QStringLiteral("\n[OK - 6973004 bytes]\n\n")
                    + QStringLiteral("Verifying checksum...  OK (0x2223)\n")
                    + QStringLiteral("6973004 bytes copied in 207.572 secs (33593 bytes/sec)\n"));
    }
    default:
        d = Dialogue{};
        d.state = 1;
        return steps(prompt(bracket(QStringLiteral("Address or name of remote host"), d.address)));
    }
}

}  // namespace kv
