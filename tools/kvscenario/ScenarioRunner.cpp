/*
 * Plays a scenario script against a simulated network and collects what its consoles show, as
 * text. run feeds lines to runLine, which either carries out a directive or types the line into
 * the console held in current_. Scripts address devices by their own names through devices_, whose
 * pointers belong to network_, so code that replaces or removes devices has to update that table
 * too. A mistake in the script goes through fail and throws, while something the program itself
 * would turn down is added to refusals_ and the scenario goes on. Time is simulated: it moves in
 * settle, which waits for printing consoles, and in advance. writeScreens puts out the transcripts
 * first, then the refusals, then the reports in script order.
 */
#include "ScenarioRunner.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentEvaluator.h"
#include "assessment/AssessmentReport.h"
#include "assessment/Examora.h"
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/device/AbstractNode.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/topology/ConnectionRules.h"
#include "network/topology/DeviceBoard.h"
#include "util/Clock.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QBuffer>
#include <QTemporaryFile>

#include <cmath>
#include <functional>

namespace kv::scenario {

namespace {

// One row per model a scenario may add, and how to make it.
struct ModelRow {
    const char* name;
    // Tested as a bool in add, which tells a listed model that cannot be made from a name that is
    // not in the table at all.
    std::function<std::unique_ptr<Node>()> make;  // empty: not in the program yet
};

template <class T>
std::unique_ptr<Node> make()
{
    return std::make_unique<T>();
}

// The table is built on the first call and lives until the program ends, so findModel can hand out
// pointers to its rows. The connector row has no maker on purpose: "@add connector C1" is answered
// with "is not available yet" instead of "unknown model".
const std::vector<ModelRow>& models()
{
    static const std::vector<ModelRow> rows{
        {"router2600", make<Router2600>},
        {"router3200", make<Router3200>},
        {"switch1900", make<Switch1900>},
        {"switch2950", make<Switch2950>},
        {"switch3550", make<Switch3550>},
        {"switch4000", make<Switch4000>},
        {"host", make<Host>},
        {"wirelesshost", make<WirelessHost>},
        {"connector", nullptr},
    };
    return rows;
}

// Compares the whole name and its case, so "Host" does not find "host". Gives nullptr for an
// unknown name, which the caller has to check.
const ModelRow* findModel(const QString& name)
{
    for (const ModelRow& row : models()) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// The console window picks the view by the kind of device.
ConsoleViewKind viewKindOf(const Node* device)
{
    // Two switch families and the hosts have views of their own; each other model, routers
    // included, falls to the default. A new model with its own screen therefore needs a case here,
    // or it gets the router view.
    switch (device->getModel()) {
    case NodeModel::Switch1900: return ConsoleViewKind::Switch1900;
    case NodeModel::Switch2950:
    case NodeModel::Switch3550:
    case NodeModel::Switch4000: return ConsoleViewKind::Switch2950;
    case NodeModel::Host:
    case NodeModel::WirelessHost: return ConsoleViewKind::Host;
    default: return ConsoleViewKind::Router;
    }
}

// Log lines begin with their wall-clock time stamp; a scenario's report leaves it out.
QString withoutTimeStamp(const QString& line)
{
    // Anchored at the start, with the seconds optional and at least one blank needed after the
    // time. "2026-03-01 00:00:05 enable" becomes "enable", while a date further along in a line
    // stays.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d(:\\d\\d)?\\s+"));
    return QString(line).remove(stamp);
}

// The one separator used to cut directives into words. A run of blanks or tabs counts as a single
// separator, so columns in a script may be lined up freely.
const QRegularExpression& blanks()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

// The named keys of @keys; a key with a character also types it.
struct NamedKey {
    const char* token;
    int keyCode;
    // Zero for keys that type nothing, such as the arrows; typeKeys then passes a null character
    // and press leaves out the typed event.
    char16_t ch;
};

const std::vector<NamedKey>& namedKeys()
{
    // The order of the rows does not matter: each token ends in '>', so no token is the beginning
    // of another and at most one can match at a given place.
    static const std::vector<NamedKey> keys{
        {"<space>", KeyEvent::VK_SPACE, u' '},        {"<enter>", KeyEvent::VK_ENTER, u'\n'},
        {"<tab>", KeyEvent::VK_TAB, u'\t'},            {"<backspace>", KeyEvent::VK_BACK_SPACE, u'\b'},
        {"<delete>", KeyEvent::VK_DELETE, u'\x7f'},   {"<left>", KeyEvent::VK_LEFT, 0},
        {"<right>", KeyEvent::VK_RIGHT, 0},            {"<up>", KeyEvent::VK_UP, 0},
        {"<down>", KeyEvent::VK_DOWN, 0},              {"<home>", KeyEvent::VK_HOME, 0},
        {"<end>", KeyEvent::VK_END, 0},                {"<pageup>", KeyEvent::VK_PAGE_UP, 0},
        {"<pagedown>", KeyEvent::VK_PAGE_DOWN, 0},
    };
    return keys;
}

}  // namespace

// One console opened by the script. The console is built on a plain pointer to the view, so the
// view is declared first: members are destroyed in reverse order and the console goes before the
// view it uses. After @load the console is null while the view stays, which keeps the screen text
// for writeScreens. Code that walks the sessions has to allow for that null.
struct ScenarioRunner::Session {
    QString name;
    // The script line of the @console that opened it, quoted in the note when a later @console
    // resumes the session.
    int openedAt = 0;
    std::unique_ptr<HeadlessConsoleView> view;
    std::unique_ptr<Console> console;
};

ScenarioRunner::ScenarioRunner() : scheduler_(std::make_unique<ManualScheduler>())
{
    // Done before anything else, so devices and consoles made later find the simulated scheduler.
    // The instance is a plain pointer and the destructor has to take it back.
    Scheduler::setInstance(scheduler_.get());
    // Real-time texts (time stamps, the clock) read a clock that starts at a
    // fixed moment and moves with simulated time, so screens repeat exactly.
    // A millisecond pin: every packet event reads the clock, and building a
    // local date each time would cost most of a routing scenario's run.
    ManualScheduler* scheduler = scheduler_.get();
    // Midnight in the local time zone of the machine, worked out once. After "@advance 90" from a
    // fresh start the pinned clock stands 90000 ms later, at 00:01:30.
    const qint64 start = QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toMSecsSinceEpoch();
    // The function keeps a copy of the plain scheduler pointer, so the pin must be lifted before
    // scheduler_ is destroyed.
    Clock::pinMillis([scheduler, start] { return start + scheduler->now(); });
}

// The order matters. The listener is taken off while both console and network still exist, then
// the consoles go before the devices they talk to, and the network goes last of the simulated
// objects. The clock pin and the scheduler instance are cleared at the end of the body, because
// scheduler_ itself is destroyed only after the body and both point at it.
ScenarioRunner::~ScenarioRunner()
{
    if (network_ && current_ && current_->console)
        network_->unregisterTelnetEventListenerFromAllDevices(current_->console.get());
    sessions_.clear();
    removed_.reset();
    segment_.reset();
    network_.reset();
    Clock::pinMillis(nullptr);
    Scheduler::setInstance(nullptr);
}

QString ScenarioRunner::usage()
{
    // The directive list here is kept by hand next to the chain of tests in runLine. The message
    // for an unknown directive sends the reader to this text, so a new directive belongs in both.
    return QStringLiteral(
        "usage: kvscenario [--edition brevo|altum] SCENARIO\n"
        "       kvscenario --help\n"
        "\n"
        "Runs a console scenario headless and prints the screen text of every\n"
        "console it opened (one console: its text alone; several: each under\n"
        "\"=== console NAME ===\"), then refused cables and log reports. Logs go to\n"
        "log/ under the working folder, as the program writes them.\n"
        "\n"
        "A line that starts with '#' is a comment; a line that starts with '@' is a\n"
        "directive; every other line is typed into the console on screen, followed\n"
        "by Return.\n"
        "\n"
        "Directives:\n"
        "  @add MODEL NAME        add a device: router2600, router3200, switch1900,\n"
        "                         switch2950, switch3550, switch4000, host, wirelesshost\n"
        "  @link NAME PORT NAME PORT [dce]\n"
        "                         cable two ports; \"dce\" makes the first serial end\n"
        "                         the clock side\n"
        "  @console NAME          open NAME's console (or resume it) and show it\n"
        "  @keys KEYS             type keys without a closing Return (below)\n"
        "  @advance SECONDS       move simulated time on (0 to 2592000, fractions allowed)\n"
        "  @set NAME KEY VALUE    store a device setting (true/false as flags, keys\n"
        "                         holding PASSWORD or SECRET as passwords)\n"
        "  @unlink NAME PORT      remove the cable on that port\n"
        "  @press KEYS            as @keys, without waiting for the console to print:\n"
        "                         keys that meet paced output wait and take effect\n"
        "                         when it ends, in order (typed ahead)\n"
        "  @ip NAME ADDRESS MASK [GATEWAY]\n"
        "                         give a host a static address, as its address dialog does\n"
        "  @port NAME PORT ADDRESS MASK [GATEWAY]\n"
        "                         an address on any port, which is switched on (a host's\n"
        "                         port as with @ip)\n"
        "  @clockrate NAME PORT RATE\n"
        "                         the clock rate of a serial port's DCE end\n"
        "  @iphost NAME HOSTNAME ADDRESS...\n"
        "                         an entry of the device's host table\n"
        "  @copy NAME...          copy the devices with the cables among them\n"
        "  @paste NAME...         paste the copy, naming the new devices in order\n"
        "  @delete NAME...        delete the devices, as the topology window does\n"
        "  @undo                  put the devices of the last @delete back, with all\n"
        "                         their cables\n"
        "  @save FILE, @load FILE write the network to FILE, or replace it with FILE's\n"
        "                         (the consoles of the old network close);\n"
        "                         @save FILE first|third writes a version-4 dialect;\n"
        "                         what it cannot hold is listed, and the file written\n"
        "                         only with yes after the dialect word\n"
        "  @assess FILE           assess the network in FILE against this one with the\n"
        "                         full-network template: the score and each failed item\n"
        "  @log FILE              report a log file of log/ (time stamps left out)\n"
        "  @logcheck TEXT...      report, for each text, whether any file in log/ holds it\n"
        "  @monitor FILE          write the packet monitor's text export of every packet\n"
        "                         so far to FILE and report it (line ends shown as LF)\n"
        "  @assess-generate SEED FILE [RANDOM [REMOVE]]\n"
        "                         write a test network of this network, with the full\n"
        "                         template, RANDOM random changes and REMOVE removals\n"
        "                         drawn from SEED, to FILE and report its digest\n"
        "  @assess-mark remove|random NAME TEXT\n"
        "                         mark, for the next @assess-generate, every item of\n"
        "                         device NAME (its ports and protocols included) whose\n"
        "                         label or key holds TEXT, as the values dialog marks it\n"
        "\n"
        "Keys of @keys, besides plain characters:\n"
        "  ^A ... ^Z              Ctrl with that letter (^C abandons the line or a\n"
        "                         question and breaks off a ping or traceroute, ^Z ends\n"
        "                         configuration)\n"
        "  <ctrl-shift-6>         the escape sequence: breaks off a ping or traceroute;\n"
        "                         with an X after it, suspends a telnet session\n"
        "  <esc-X>                the key X pressed while Escape is held (<esc-b>, <esc-f>)\n"
        "  <enter> <space> <tab> <backspace> <delete> <left> <right> <up> <down> <home>\n"
        "  <end> <pageup> <pagedown> <break>\n"
        "  \\t                     Tab;  \\^ \\< \\\\ type ^ < \\ themselves\n"
        "\n"
        "Simulated time moves only while a console prints paced output, and on\n"
        "@advance: device timers (protocol updates, debug output, reload in) fire\n"
        "only as far as that. The clock and time stamps start at 1 March 2026 00:00\n"
        "and follow simulated time; random values come from a fixed seed.\n");
}

// Always throws, so code after a call does not run, and callers such as device and parseAddress
// rely on that. The message is put in last, after the line number, so a percent sign with a digit
// in a file or device name is left as it is.
void ScenarioRunner::fail(const QString& message) const
{
    throw ScenarioError(QStringLiteral("line %1: %2").arg(lineNo_).arg(message).toStdString());
}

// The number is raised before the line runs, so the first line is 1 and a thrown error carries the
// number of the line that caused it. The count is not reset, so a second call goes on numbering
// where the first stopped. An error stops the run there, and what the earlier lines did remains in
// place.
void ScenarioRunner::run(const QStringList& lines)
{
    for (const QString& line : lines) {
        ++lineNo_;
        runLine(line);
    }
}

// Holds the whole output in memory, spooled monitor reports included. For large exports
// writeScreens can go straight to a file or stream instead.
QString ScenarioRunner::screens() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeScreens(buffer);
    return QString::fromUtf8(buffer.data());
}

// Returns false once a write comes up short; from then on nothing more is written, so the output
// ends at the first failure instead of having a gap.
bool ScenarioRunner::writeScreens(QIODevice& out) const
{
    bool ok = true;
    // The last byte put out, or 0 while nothing has been. The section helper uses it to decide
    // whether a line break is needed.
    char last = 0;
    const auto write = [&](const QByteArray& bytes) {
        if (bytes.isEmpty() || !ok)
            return;
        ok = out.write(bytes) == bytes.size();
        last = bytes.back();
    };
    for (const auto& s : sessions_) {
        // A single console prints its text alone, with no heading and no added line break. With
        // two or more, each gets a heading and a line break after it. Sessions closed by @load
        // count here as well.
        if (sessions_.size() == 1) {
            write(s->view->transcript().toUtf8());
            continue;
        }
        write((QStringLiteral("=== console ") + s->name + QStringLiteral(" ===\n") + s->view->transcript()
               + QStringLiteral("\n"))
                  .toUtf8());
    }
    // Each section starts on a line of its own.
    const auto section = [&] {
        // If the only transcript ends in "Router#", a line break is added so that "=== refused
        // ===" starts on its own line. If the output is still empty or already ends in a line
        // break, nothing is added, so no blank line appears.
        if (last != 0 && last != '\n')
            write(QByteArray("\n"));
    };
    if (!refusals_.isEmpty()) {
        section();
        write((QStringLiteral("=== refused ===\n") + refusals_.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    for (const Report& report : reports_) {
        section();
        write(report.text.toUtf8());
        if (!report.spool)
            continue;
        // The spool was left at its end by monitor, or by an earlier call of this method, so it is
        // rewound each time. It is then copied in pieces of 64 KB, which keeps a huge export out
        // of memory.
        report.spool->seek(0);
        while (ok && !report.spool->atEnd())
            write(report.spool->read(64 * 1024));
    }
    return ok;
}

// The first character of the line decides: '#' skips it, '@' makes it a directive, and anything
// else is typed. An empty line is typed too and gives a bare Return, so blank lines in a script
// are not neutral and need an open console.
void ScenarioRunner::runLine(const QString& raw)
{
    QString line = raw;
    // Scripts with CR LF line ends would otherwise type the carriage return into the console or
    // leave it on the last word.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.startsWith(QLatin1Char('#')))
        return;
    if (!line.startsWith(QLatin1Char('@'))) {
        typeLine(line);
        return;
    }
    // "@link R1 S0/0 R2 S0/0 dce" gives the directive "@link", the remaining text as rest and five
    // words in args. Directives whose last value may hold blanks work from rest, since args has
    // lost them.
    const QString directive = line.section(blanks(), 0, 0);
    // Trimming also takes blanks off both ends of the keys for @keys and @press. A key string that
    // must start or end with a blank has to write it as <space>.
    const QString rest = line.section(blanks(), 1).trimmed();
    const QStringList args = rest.split(blanks(), Qt::SkipEmptyParts);
    if (directive == QLatin1String("@add")) {
        add(args);
    } else if (directive == QLatin1String("@console")) {
        openConsole(args);
    } else if (directive == QLatin1String("@advance")) {
        advance(args);
    } else if (directive == QLatin1String("@keys")) {
        typeKeys(rest);
        // The wait for paced output is the one difference from @press. Without it, the next line's
        // keys would arrive while the console is still printing.
        settle();
    } else if (directive == QLatin1String("@press")) {
        // Keys without waiting for the console: what follows meets it mid-output.
        typeKeys(rest);
    } else if (directive == QLatin1String("@set")) {
        set(args, rest);
    } else if (directive == QLatin1String("@ip")) {
        ip(args);
    } else if (directive == QLatin1String("@port")) {
        port(args);
    } else if (directive == QLatin1String("@clockrate")) {
        // @clockrate NAME PORT RATE: the clock of a serial port's DCE end.
        if (args.size() != 3)
            fail(QStringLiteral("@clockrate needs a device, a serial port and a rate"));
        // The cast gives null both for a port that does not exist and for one that is not serial,
        // so a single test further down covers the two cases along with a rate that is no number.
        auto* serial = dynamic_cast<SerialInterface*>(device(args.at(0))->getRunningPorts()->getInterface(args.at(1)));
        bool ok = false;
        const int rate = args.at(2).toInt(&ok);
        if (!serial || !ok)
            fail(QStringLiteral("@clockrate needs a device, a serial port and a rate"));
        serial->setClockRate(rate);
    } else if (directive == QLatin1String("@iphost")) {
        // @iphost NAME HOSTNAME ADDRESS...: an entry of the device's host table.
        if (args.size() < 3)
            fail(QStringLiteral("@iphost needs a device, a name and addresses"));
        Node* node = device(args.at(0));
        QList<Address> addresses;
        // The addresses start at the third word. They are all read before the table is touched, so
        // one invalid address stops the line without a partial entry.
        for (int i = 2; i < args.size(); ++i)
            addresses << parseAddress(args.at(i), QStringLiteral("@iphost: the address is invalid"));
        node->getRunningConfig()->getHostsTable().insert(args.at(1), addresses);
    } else if (directive == QLatin1String("@copy") || directive == QLatin1String("@paste")
               || directive == QLatin1String("@delete") || directive == QLatin1String("@undo")) {
        editDirective(directive, args);
    } else if (directive == QLatin1String("@link")) {
        link(args);
    } else if (directive == QLatin1String("@unlink")) {
        // @unlink NAME PORT: the cable on that port goes, from both its ends.
        if (args.size() != 2)
            fail(QStringLiteral("@unlink needs a device and a cabled port"));
        NodeInterface* end = device(args.at(0))->getRunningPorts()->getInterface(args.at(1));
        if (!end || !end->getConnection())
            fail(QStringLiteral("@unlink needs a device and a cabled port"));
        // Asked for while the cable is still on, since it is found through the connection that is
        // about to be removed. It may be null, in which case there is one end to clear.
        NodeInterface* far = end->getOtherEnd();
        // Lives to the end of this branch, so taking the cable off both ends counts as one change
        // to the network.
        Network::RefreshBatch batch(device(args.at(0))->getNetwork());
        end->removeConnection();
        if (far)
            far->removeConnection();
    } else if (directive == QLatin1String("@save") && (args.size() == 2 || args.size() == 3)) {
        // A version-4 dialect by its word; "yes" agrees to leave out what it cannot hold.
        if (args.size() == 3 && args.at(2) != QLatin1String("yes"))
            fail(QStringLiteral("@save FILE first|third takes only yes after the dialect word"));
        // At this point a third word can only be "yes". It is passed on because save, and not this
        // branch, finds out whether the chosen dialect loses anything.
        const bool agreed = args.size() == 3;
        if (args.at(1) == QLatin1String("third"))
            save(args.first(), XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER, agreed);
        else if (args.at(1) == QLatin1String("first"))
            save(args.first(), XMLConstants::KV4_DOM_NETWORK_CONVERTER, agreed);
        else
            fail(QStringLiteral("@save takes the dialect word first or third after the file name"));
    } else if (directive == QLatin1String("@save") || directive == QLatin1String("@load")) {
        // Reached by @load with any number of words, and by @save unless it has two or three. So
        // "@save FILE" passes here and saves in the default format, while no name or too many
        // words fails.
        if (args.size() != 1)
            fail(directive + QStringLiteral(" needs one file name"));
        if (directive == QLatin1String("@save"))
            save(args.first());
        else
            load(args.first());
    } else if (directive == QLatin1String("@assess")) {
        assess(args);
    } else if (directive == QLatin1String("@log")) {
        log(args);
    } else if (directive == QLatin1String("@logcheck")) {
        logCheck(rest);
    } else if (directive == QLatin1String("@monitor")) {
        monitor(args);
    } else if (directive == QLatin1String("@assess-mark")) {
        if (args.size() < 3 || (args.at(0) != QLatin1String("remove") && args.at(0) != QLatin1String("random")))
            fail(QStringLiteral("@assess-mark needs remove or random, a device and a text"));
        // Called only for its check: an unknown name is reported on the line that wrote it, not
        // later when @assess-generate uses the mark.
        device(args.at(1));
        // Taken from rest so that a text of several words stays whole: "remove R1 IP address"
        // gives "IP address".
        const QString what = rest.section(u' ', 2).trimmed();
        marks_.push_back({args.at(0) == QLatin1String("remove"), args.at(1), what});
    } else if (directive == QLatin1String("@assess-generate")) {
        // @assess-generate SEED FILE [RANDOM [REMOVE]]: a test network of this
        // network as master, with the full template and that many random
        // changes and removals, written to FILE; the report names the copy, a
        // digest of the file and the items that could not be written.
        if (args.size() < 2 || args.size() > 4)
            fail(QStringLiteral("@assess-generate needs a seed, a file and up to two counts"));
        // A seed that does not parse is a refusal and the scenario goes on, while a bad count
        // further down is a script error and ends the run.
        const std::optional<std::uint64_t> seed = Examora::parseSeed(args.at(0));
        if (!seed) {
            // As the program refuses a typed seed: nothing is generated.
            refusals_ << QStringLiteral("@assess-generate ") + args.at(0)
                    + QStringLiteral(": the seed must be an unsigned 64-bit number");
            return;
        }
        // Counts left out stay 0. "@assess-generate 7 test.net 5 2" gives 5 random changes and 2
        // removals. With at most four words, i runs over 2 and 3, so the index i - 2 stays within
        // the array.
        int counts[2] = {0, 0};
        for (int i = 2; i < args.size(); ++i) {
            bool ok = false;
            counts[i - 2] = args.at(i).toInt(&ok);
            if (!ok || counts[i - 2] < 0)
                fail(QStringLiteral("@assess-generate: a count must be a number from 0, not \"") + args.at(i) + u'"');
        }
        if (!network_)
            fail(QStringLiteral("@assess-generate needs a network"));
        Examora session;
        // The session wants a shared pointer, but network_ remains the sole owner. The empty
        // deleter makes this a borrowed pointer; with the usual one the network would be deleted
        // twice. The session is local and ends with this branch, before the network can go.
        session.setNetwork(std::shared_ptr<Network>(network_.get(), [](Network*) {}));
        const std::shared_ptr<AssessmentCriteria> full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
        full->setNoOfRandomChanges(counts[0]);
        full->setNoOfRemoveChanges(counts[1]);
        // The marks have to be on the template before the test network is generated from it. This
        // also uses them up, so the next @assess-generate starts without marks.
        applyMarks(*full);
        QStringList failures;
        const std::shared_ptr<Network> test = session.generateTestNetwork(*full, *seed, &failures);
        QString report = QStringLiteral("=== assess-generate ") + args.join(u' ') + QStringLiteral(" ===\n");
        try {
            // Having no test network is thrown as the same exception that saving uses, so each way
            // of ending without a file leads to one "not written" line. Template failures are
            // tested first because they give the more exact reason.
            if (!test && !failures.isEmpty())
                throw ConvertNetworkException(QStringLiteral("the template's items could not all be applied"));
            if (!test)
                throw ConvertNetworkException(QStringLiteral("the master could not be copied"));
            NetworkFile::save(*test, args.at(1));
            // The file is read back so that the digest covers the bytes on disk. The report shows
            // the first 16 hex digits, which are 8 of the 32 bytes of the SHA-256 value.
            QFile written(args.at(1));
            if (!written.open(QIODevice::ReadOnly))
                throw ConvertNetworkException(QStringLiteral("cannot read back ") + args.at(1));
            report += QStringLiteral("test network ") + test->getName() + QStringLiteral(", ")
                + QString::number(test->getNodes().size()) + QStringLiteral(" devices, sha256 ")
                + QString::fromLatin1(QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha256)
                                          .toHex()
                                          .left(16))
                + u'\n';
        } catch (const ConvertNetworkException& e) {
            report += QStringLiteral("not written: ") + e.getMessage() + u'\n';
        }
        // Listed whether or not a file was written, so a partly applied template shows up in the
        // report too.
        for (const QString& failure : failures)
            report += QStringLiteral("not set: ") + failure + u'\n';
        reports_.push_back(Report{report, nullptr});
    } else {
        fail(QStringLiteral("unknown directive ") + directive + QStringLiteral(" (kvscenario --help lists them)"));
    }
}

// Turns a script name into its device and never gives null: an unknown name ends the run through
// fail. Callers use the result without a test and may call it just for the check.
Node* ScenarioRunner::device(const QString& name) const
{
    Node* found = devices_.value(name);
    if (!found)
        fail(QStringLiteral("no device named ") + name);
    return found;
}

void ScenarioRunner::add(const QStringList& args)
{
    if (args.size() != 2)
        fail(QStringLiteral("@add needs a model and a name"));
    const QString& model = args.at(0);
    const QString& name = args.at(1);
    const ModelRow* row = findModel(model);
    if (!row)
        fail(QStringLiteral("unknown model ") + model);
    // An empty std::function tests false. Calling it would throw, so this has to come before the
    // device is made.
    if (!row->make)
        fail(QStringLiteral("model ") + model + QStringLiteral(" is not available yet"));
    // Checked before the network takes the new device; otherwise a failed line would leave a
    // device that no name leads to.
    if (devices_.contains(name))
        fail(QStringLiteral("device ") + name + QStringLiteral(" already exists"));
    if (!network_) {
        // The network comes into being with the first device. The packet listener is attached at
        // the same moment, so that @monitor covers traffic from the start.
        network_ = std::make_unique<Network>();
        network_->addPacketListener(&monitor_);
    }
    // The network gives the letter id of the model (A, B, ...).
    Node* added = network_->add(row->make());
    // As the topology editor does once a 2950-family switch is in the network.
    if (auto* family = dynamic_cast<Switch2950*>(added))
        family->buildSpanningTree();
    // Only a plain pointer is stored, since the network owns the device. An entry must be gone or
    // replaced by the time its device is.
    devices_.insert(name, added);
    // The console on screen follows telnet sessions into the new device too;
    // the devices already listening keep their registration.
    if (current_) {
        if (auto* node = dynamic_cast<AbstractNode*>(added))
            node->addTelnetListener(current_->console.get());
    }
}

// Gives a pasted or restored device its script name and lets the console on screen follow telnet
// sessions into it, as add does for a new one. Skipping it would leave a device in the network
// that no directive can reach.
void ScenarioRunner::named(const QString& name, Node* device)
{
    devices_.insert(name, device);
    if (current_) {
        if (auto* node = dynamic_cast<AbstractNode*>(device))
            node->addTelnetListener(current_->console.get());
    }
}

void ScenarioRunner::editDirective(const QString& directive, const QStringList& args)
{
    if (!network_)
        network_ = std::make_unique<Network>();
    NetworkBoard board(*network_);
    if (directive == QLatin1String("@copy")) {
        if (args.isEmpty())
            fail(QStringLiteral("@copy needs device names"));
        // Each name is resolved before segment_ is replaced, so an unknown one leaves the earlier
        // copy in place. Positions and sizes stay empty, as nothing is drawn here.
        QList<SegmentSource> sources;
        for (const QString& name : args)
            sources << SegmentSource{device(name), QPoint(), QSize()};
        segment_ = std::make_unique<NetworkSegment>(sources);
    } else if (directive == QLatin1String("@paste")) {
        if (!segment_)
            fail(QStringLiteral("@paste needs a @copy first"));
        const QList<const Node*> held = segment_->getNodes();
        if (args.size() != held.size())
            fail(QStringLiteral("@paste needs one name per copied device (%1)").arg(held.size()));
        // The names are checked before anything is pasted, so a name already taken leaves the
        // network as it was.
        for (const QString& name : args) {
            if (devices_.contains(name))
                fail(QStringLiteral("device ") + name + QStringLiteral(" already exists"));
        }
        // The board refuses only a connector over the limit, and connectors are never copied.
        const QList<Node*> pasted = pasteDevices(board, segment_->read());
        // Names and devices are paired by position: the first name goes to the first device that
        // the paste returns.
        for (qsizetype i = 0; i < pasted.size(); ++i)
            named(args.at(i), pasted.at(i));
        // A paste ends the chance to undo. An @undo after it fails with "needs a @delete before
        // it", as does one with no deletion at all.
        removed_.reset();
        removedNames_.clear();
    } else if (directive == QLatin1String("@delete")) {
        if (args.isEmpty())
            fail(QStringLiteral("@delete needs device names"));
        // Two passes: first each name is resolved, and only then do entries leave devices_. An
        // unknown name in the middle therefore fails before anything has changed. The names are
        // kept by device pointer, so @undo can restore them in whatever order the devices come
        // back.
        QList<Node*> doomed;
        QHash<const Node*, QString> names;
        for (const QString& name : args) {
            doomed << device(name);
            names.insert(doomed.last(), name);
        }
        for (const QString& name : args)
            devices_.remove(name);
        // Replaces what an earlier @delete had kept, so only the latest deletion can be undone.
        removed_ = std::make_unique<RemovedDevices>(RemovedDevices::takeOff(board, doomed, {}));
        removedNames_ = names;
    } else {
        if (!args.isEmpty())
            fail(QStringLiteral("@undo takes no arguments"));
        if (!removed_)
            fail(QStringLiteral("@undo needs a @delete before it"));
        // Each device that returns is looked up by its pointer to recover its script name, then
        // registered again through named. The kept record is dropped afterwards, so a second @undo
        // in a row fails.
        for (Node* back : removed_->putBack(board))
            named(removedNames_.value(back), back);
        removed_.reset();
        removedNames_.clear();
    }
}

void ScenarioRunner::link(const QStringList& args)
{
    // @link NAME PORT NAME PORT [dce]: a cable as the topology window makes it;
    // "dce" makes the first serial end the clock side.
    const bool dce = args.size() == 5 && args.at(4) == QLatin1String("dce");
    // Five words are accepted only if the last is exactly "dce"; any other fifth word fails here
    // and is not ignored.
    if (args.size() != 4 && !dce)
        fail(QStringLiteral("@link needs NAME PORT NAME PORT [dce]"));
    Node* devices[2] = {device(args.at(0)), device(args.at(2))};
    NodeInterface* ports[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // The ports are the second and fourth words: i = 0 reads word 1 and i = 1 reads word 3,
        // counted from 0, with the matching device name one place before.
        ports[i] = devices[i]->getRunningPorts()->getInterface(args.at(i * 2 + 1));
        if (!ports[i])
            fail(QStringLiteral("device ") + args.at(i * 2) + QStringLiteral(" has no port ") + args.at(i * 2 + 1));
    }
    const QString label = QStringLiteral("@link ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ");
    // A cable the topology rules do not allow is a result worth reporting, not a script error. It
    // is noted under the directive's own text and the scenario continues, whereas a missing device
    // or port above ends the run.
    auto refuse = [&](const QString& why) { refusals_ << label + why; };
    for (int i = 0; i < 2; ++i) {
        if (!ConnectionRules::takesCable(*ports[i]))
            return refuse(QStringLiteral("port ") + ports[i]->getName() + QStringLiteral(" of ") + args.at(i * 2)
                          + QStringLiteral(" takes no cable"));
    }
    auto* serial = dynamic_cast<SerialInterface*>(ports[0]);
    // True when exactly one of the ports is serial. Past this test, a non-null serial means that
    // both ends are, which the cast of the second port below depends on.
    if ((serial != nullptr) != (dynamic_cast<SerialInterface*>(ports[1]) != nullptr))
        return refuse(QStringLiteral("a serial port cables only to a serial port"));
    if (dce && !serial)
        return refuse(QStringLiteral("dce needs serial ports"));
    for (int i = 0; i < 2; ++i) {
        // These checks come before any cable is made, so a refusal here has nothing to take back.
        if (ports[i]->getConnection())
            return refuse(QStringLiteral("port ") + ports[i]->getName() + QStringLiteral(" of ") + args.at(i * 2)
                          + QStringLiteral(" is already cabled"));
        if (const NodeInterface* other = ConnectionRules::otherCabledConnectorPort(*devices[i], *ports[i]))
            return refuse(args.at(i * 2) + QStringLiteral(" takes one cable and holds another on ") + other->getName());
    }
    // Laying the cable is one change: its clocking and both ends refresh once.
    Network::RefreshBatch batch(devices[0]->getNetwork());
    std::shared_ptr<Connection> cable;
    try {
        // A serial cable is created with the role of the first end, other cables without one. Both
        // calls are inside the try because creating the cable and joining its far end may each
        // refuse.
        cable = serial ? serial->createConnection(dce ? Connection::DCE : Connection::DTE, devices[0])
                       : ports[0]->createConnection(devices[0]);
        cable->setDestination(devices[1], ports[1]);
    } catch (const std::exception& e) {
        // A refused cable leaves no pending end behind.
        ports[0]->setConnection(nullptr);
        return refuse(QString::fromUtf8(e.what()));
    }
    if (serial) {
        // One end of a serial cable is the DCE: the first with "dce", else the second.
        static_cast<SerialInterface*>(ports[1])->setClockSide(!dce);
        // Three settings have to agree on the clock. With "dce" the first end is created as DCE,
        // the second is told it is not the clock side and the cable says the initiater has the
        // clock; without it, all three are the other way round.
        cable->setClockSide(QString(dce ? Connection::INITIATER_HAS_CLOCK : Connection::DESTINATION_HAS_CLOCK));
    }
    // Both ports share the one cable object. That is set only after the clocking is settled, so
    // neither port gets a serial cable whose sides are still open.
    ports[0]->setConnection(cable);
    ports[1]->setConnection(cable);
}

void ScenarioRunner::advance(const QStringList& args)
{
    // The word is converted only when there is exactly one. Otherwise ok is already false and the
    // error message shows all the words as given.
    bool ok = args.size() == 1;
    const double seconds = ok ? args.first().toDouble(&ok) : 0.0;
    // NaN fails every comparison, so it is refused with the infinities.
    if (!ok || !(seconds >= 0.0 && seconds <= kAdvanceLimitSeconds))
        fail(QStringLiteral("@advance needs a number of seconds from 0 to %1, not \"%2\"")
                 .arg(static_cast<qint64>(kAdvanceLimitSeconds))
                 .arg(args.join(QLatin1Char(' '))));
    // Simulated time counts whole milliseconds: 1.25 becomes 1250. Rounding keeps a product that
    // lands just below a whole number from losing a millisecond.
    scheduler_->advance(std::llround(seconds * 1000.0));
}

void ScenarioRunner::set(const QStringList& args, const QString& rest)
{
    // @set NAME KEY VALUE: a device setting, until configuration commands exist.
    // Stored in the form the configuration commands store: a known setting in
    // the form its device keeps; otherwise flags as flags, passwords and
    // secrets as passwords, everything else as text.
    if (args.size() < 3)
        fail(QStringLiteral("@set needs a device, a key and a value"));
    Config* config = device(args.at(0))->getRunningConfig();
    const QString key = args.at(1);
    // Everything after the key, with inner blanks kept: "@set R1 BANNER Keep  out" stores both
    // blanks between the words.
    const QString value = rest.section(blanks(), 2);
    // An unknown key gives an empty result, which equals none of the numbers below. Such a key
    // falls through to the guesses made from the value and then from the key's name.
    const std::optional<std::size_t> form = settingForm(key);
    if (form == 1) {
        // Stored as text whatever it looks like, so "true" under a key of this form does not
        // become a flag.
        config->put(key, value);
    } else if (form == 3) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("@set: ") + key + QStringLiteral(" takes a number"));
        config->putInt(key, number);
    } else if (form == 5) {
        fail(QStringLiteral("@set: ") + key + QStringLiteral(" is a date, which @set does not write"));
    } else if (form == 6) {
        config->putPassword(key, Password(value));
    } else if (form == 2 || value == QLatin1String("true") || value == QLatin1String("false")) {
        // Reached for a known flag with any value, or for another key whose value is exactly true
        // or false. Only the first can fail here. This branch comes before the test of the key's
        // name, so with an unknown key the value decides first.
        if (value != QLatin1String("true") && value != QLatin1String("false"))
            fail(QStringLiteral("@set: ") + key + QStringLiteral(" takes true or false"));
        config->putBoolean(key, value == QLatin1String("true"));
    } else if (key.contains(QLatin1String("PASSWORD")) || key.contains(QLatin1String("SECRET"))) {
        config->putPassword(key, Password(value));
    } else {
        config->put(key, value);
    }
}

// Turns the exception for an unreadable address into a script error with the line number and the
// given text. The catch branch needs no return, because fail does not come back.
Address ScenarioRunner::parseAddress(const QString& text, const QString& complaint) const
{
    try {
        return Address(text);
    } catch (const std::exception&) {
        fail(complaint + QStringLiteral(": ") + text);
    }
}

void ScenarioRunner::ip(const QStringList& args)
{
    // @ip NAME ADDRESS MASK [GATEWAY]: a host's own address dialog.
    if (args.size() != 3 && args.size() != 4)
        fail(QStringLiteral("@ip needs NAME ADDRESS MASK [GATEWAY]"));
    auto* host = dynamic_cast<EndHost*>(device(args.at(0)));
    if (!host)
        fail(QStringLiteral("@ip sets the address of a host; ") + args.at(0) + QStringLiteral(" is no host"));
    // Drops the device name, so that assignAddress gets the address, the mask and perhaps a
    // gateway, in that order. port does the same after dropping two words.
    assignAddress(QStringLiteral("@ip"), host, host->getE00Interface(), args.mid(1));
}

void ScenarioRunner::port(const QStringList& args)
{
    // @port NAME PORT ADDRESS MASK [GATEWAY]: an address on any device's port.
    if (args.size() != 4 && args.size() != 5)
        fail(QStringLiteral("@port needs a device, a port, an address and a mask"));
    Node* node = device(args.at(0));
    NodeInterface* iface = node->getRunningPorts()->getInterface(args.at(1));
    if (!iface)
        fail(QStringLiteral("device ") + args.at(0) + QStringLiteral(" has no port ") + args.at(1));
    assignAddress(QStringLiteral("@port"), node, iface, args.mid(2));
}

void ScenarioRunner::assignAddress(const QString& directive, Node* node, NodeInterface* iface, const QStringList& values)
{
    // A host's port is set as its address dialog does on OK with a static
    // address: leave automatic addressing, check all fields, then store them
    // and tell the network. Any other port is switched on, as the interface
    // commands leave it.
    static const char* const complaints[] = {"the IP address is invalid", "the subnet mask is invalid",
                                             "the default gateway address is invalid"};
    // Values that were not given stay empty. With an address and a mask only, parsed[2] is empty,
    // and that matters for the gateway below. All values are parsed before any is stored, so an
    // invalid mask does not leave a new address behind.
    std::optional<Address> parsed[3];
    for (int i = 0; i < static_cast<int>(values.size()) && i < 3; ++i)
        parsed[i] = parseAddress(values.at(i), directive + QStringLiteral(": ") + QLatin1String(complaints[i]));
    auto* host = dynamic_cast<EndHost*>(node);
    if (host && host->isObtainIpAddressAuto())
        host->setObtainIpAddressAuto(false);
    IPConfig& config = iface->getIPConfig();
    config.setIPAddress(parsed[0]);
    config.setSubnetMask(parsed[1]);
    // A host without a given gateway has its old one cleared, as an emptied field in its dialog
    // would. On any other port, leaving the gateway out keeps what is there.
    if (host || parsed[2])
        config.setDefaultGateway(parsed[2]);
    iface->setShutdown(false);
    // Comes last, so that whoever is told finds the address, the mask and the port's state
    // complete.
    if (host)
        host->notifyNetworkChanged();
}

void ScenarioRunner::log(const QStringList& args)
{
    // Takes a bare file name only. A slash, or a dot at the start, would lead to other folders or
    // hidden files and is turned down as a script error.
    if (args.size() != 1 || args.first().contains(QLatin1Char('/')) || args.first().startsWith(QLatin1Char('.')))
        fail(QStringLiteral("@log needs the name of a file in log/, such as kvcmds.log"));
    QFile file(QStringLiteral("log/") + args.first());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("@log: no log file log/") + args.first());
    QString report = QStringLiteral("=== log ") + args.first() + QStringLiteral(" ===\n");
    // The text after the final line break is an empty piece, which the loop drops along with blank
    // lines in the log. The report therefore has no empty lines.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.isEmpty())
            report += withoutTimeStamp(line) + QLatin1Char('\n');
    }
    reports_.push_back(Report{report, nullptr});
}

void ScenarioRunner::logCheck(const QString& rest)
{
    // Each word is a text of its own, so a phrase with blanks in it cannot be looked for as a
    // whole.
    const QStringList texts = rest.split(blanks(), Qt::SkipEmptyParts);
    if (texts.isEmpty())
        fail(QStringLiteral("@logcheck needs at least one text"));
    QDir dir(QStringLiteral("log"));
    // Sorted by name, so the list of files in the report comes out in the same order on each run.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        fail(QStringLiteral("@logcheck: there is no log file in log/"));
    // Each file is read once, however many texts are checked. A file that cannot be opened has no
    // entry, and looking it up gives empty contents.
    QHash<QString, QByteArray> contents;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            contents.insert(name, file.readAll());
    }
    QString report = QStringLiteral("=== log check ===\n");
    for (const QString& text : texts) {
        QStringList holders;
        for (const QString& name : files) {
            // Compares UTF-8 bytes as they stand, so upper and lower case count as different.
            if (contents.value(name).contains(text.toUtf8()))
                holders << name;
        }
        report += text + (holders.isEmpty() ? QStringLiteral(": in no log")
                                            : QStringLiteral(": in ") + holders.join(QStringLiteral(", ")))
            + QLatin1Char('\n');
    }
    reports_.push_back(Report{report, nullptr});
}

void ScenarioRunner::monitor(const QStringList& args)
{
    if (args.size() != 1)
        fail(QStringLiteral("@monitor needs one file name"));
    const QString& file = args.first();
    QString error;
    // An export that cannot be written is a refusal and the scenario goes on. The later steps,
    // reading it back and spooling it, are the runner's own work, and failures there end the run.
    if (monitor_.getModel().save(file, &error) != PacketTableModel::SaveResult::Saved) {
        refusals_ << QStringLiteral("@monitor ") + file + QStringLiteral(": cannot write the file ") + error;
        return;
    }
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        fail(QStringLiteral("@monitor: cannot read back ") + file);
    // The report is spooled line by line: an export of millions of rows is
    // never one text in memory.
    auto spool = std::make_shared<QTemporaryFile>();
    if (!spool->open())
        fail(QStringLiteral("@monitor: cannot make a spool file for ") + file);
    bool ok = true;
    QByteArray line;
    // Writes the collected line to the spool with a plain LF and empties it. An empty line is
    // skipped, which also makes the closing call after the loop harmless when nothing is left
    // over.
    const auto endLine = [&] {
        if (line.isEmpty())
            return;
        // Every line of the export ends with CR LF; a bare LF would be a fault.
        if (line.contains('\n'))
            ok = ok && spool->write("(bare line feed) ") >= 0;
        line += '\n';
        ok = ok && spool->write(line) == line.size();
        line.clear();
    };
    while (!written.atEnd()) {
        // Pieces are added up until one ends in CR LF. For "a", LF, "b", CR LF the first read ends
        // in a bare LF, so the line is kept and the second read joins it. The inner line feed then
        // earns the mark in front of the line.
        line += written.readLine();
        if (line.endsWith("\r\n")) {
            line.chop(2);
            endLine();
        }
    }
    // Puts out a last line that did not end in CR LF, which the loop leaves behind.
    endLine();
    // Flushing brings buffered bytes to the file now, so that a full disk is noticed here and not
    // when the report is printed.
    if (!ok || !spool->flush())
        fail(QStringLiteral("@monitor: cannot write the report of ") + file);
    // The text holds only the heading, while the body stays in the spool. The report shares
    // ownership of the temporary file, which is deleted from disk when its last holder goes.
    reports_.push_back(Report{QStringLiteral("=== monitor ") + file + QStringLiteral(" ===\n"), std::move(spool)});
}

void ScenarioRunner::save(const QString& file, int type, bool agreed)
{
    if (!network_) {
        // Saving before any device exists writes an empty network, and that network then stays as
        // the scenario's own.
        network_ = std::make_unique<Network>();
        network_->addPacketListener(&monitor_);
    }
    // The question the window asks before a format drops settings, answered by the line.
    if (const QStringList lost = NetworkFile::unheld(*network_, type); !lost.isEmpty()) {
        // The list of lost settings is noted under the refusals even if the line agreed to the
        // loss, so the output shows what was left out. Only the last line of the note and the
        // return below depend on the agreement.
        QString question = QStringLiteral("@save ") + file + QStringLiteral(": the ")
            + (type == XMLConstants::KV4_DOM_NETWORK_CONVERTER ? QStringLiteral("first") : QStringLiteral("third"))
            + QStringLiteral("-edition file cannot hold:");
        for (const QString& line : lost)
            question += QStringLiteral("\n  ") + line;
        question += agreed ? QStringLiteral("\n  saved without them (yes)")
                           : QStringLiteral("\n  not saved: add yes to save without them");
        refusals_ << question;
        if (!agreed)
            return;
    }
    try {
        NetworkFile::save(*network_, file, type);
    } catch (const ConvertNetworkException& e) {
        refusals_ << QStringLiteral("@save ") + file + QStringLiteral(": ") + e.getMessage();
    }
}

void ScenarioRunner::load(const QString& file)
{
    std::unique_ptr<Network> loaded;
    try {
        // Loaded into a local pointer first. Everything of the old network is still untouched if
        // this throws.
        loaded = NetworkFile::load(file);
    } catch (const BuildNetworkException& e) {
        // The open network stays as it was.
        refusals_ << QStringLiteral("@load ") + file + QStringLiteral(": ") + e.getMessage();
        return;
    }
    // The script's names carry over to the new network by type and id: a name stays if the file
    // has a device with the same type and id as the old one. Names without a match are dropped,
    // and devices that match no earlier name get none. This reads the old devices, so it must run
    // before the old network is replaced.
    QHash<QString, Node*> devices;
    for (auto it = devices_.cbegin(); it != devices_.cend(); ++it) {
        if (Node* again = loaded->getNode(it.value()->getType(), it.value()->getId()))
            devices.insert(it.key(), again);
    }
    // The consoles of the old network close, as its window would.
    if (network_ && current_ && current_->console)
        network_->unregisterTelnetEventListenerFromAllDevices(current_->console.get());
    // No console is on screen after a load, so typing needs a new @console first.
    current_ = nullptr;
    // Only the consoles go; the views stay with their transcripts. This happens while the old
    // devices still exist.
    for (const auto& s : sessions_)
        s->console.reset();
    devices_ = devices;
    // Named after its file, as the window names a network it opens.
    loaded->setName(QFileInfo(file).fileName());
    loaded->addPacketListener(&monitor_);
    // A deletion of the old network cannot be undone into the new one.
    removed_.reset();
    removedNames_.clear();
    // The old network is destroyed here, and for that reason comes last: the consoles, the name
    // table and the record of deleted devices have let go of it by now.
    network_ = std::move(loaded);
}

void ScenarioRunner::applyMarks(AssessmentCriteria& criteria)
{
    // The marks are taken out before any is applied, so they serve one call even if it fails. A
    // vector that was moved from has no promised contents, hence the clear after it.
    const std::vector<Mark> marks = std::move(marks_);
    marks_.clear();
    for (const Mark& mark : marks) {
        // Looked up again, because a @delete or @load since the mark was set may have dropped the
        // name.
        Node* node = device(mark.device);
        // A device's own items start with its group and id; its ports' and
        // protocols' items carry the group and the id as fields.
        const QString own = AssessmentCriteria::getType(node) + node->getId().value_or(QString());
        // For a group G and an id B this is "_G_B". It counts only when another underscore follows
        // or the key ends there, so the id B is not found inside "_G_B1".
        const QString field = u'_' + AssessmentCriteria::getType(node) + u'_' + node->getId().value_or(QString());
        int marked = 0;
        int refused = 0;
        // A std::function, because the lambda calls itself to go down the tree and needs a name
        // for that. It returns early on groups, so only items without children are marked.
        const std::function<void(const std::shared_ptr<AssessmentCriteriaItem>&)> walk =
            [&](const std::shared_ptr<AssessmentCriteriaItem>& item) {
                if (!item)
                    return;
                if (item->hasChildren()) {
                    for (const auto& child : *item->getChildren())
                        walk(child);
                    return;
                }
                const QString& key = item->getKey();
                const bool mine = key.startsWith(own) || key.contains(field + u'_') || key.endsWith(field);
                if (!mine || !item->isAssessable()
                    || !(item->getLabel().contains(mark.text) || key.contains(mark.text)))
                    return;
                // As the values dialog offers its boxes: only where the item allows the mark.
                if (!(mark.remove ? item->isRemoveable() : item->isRandomizeable())) {
                    // Counted apart from items that do not match, so that the error can tell
                    // "found, but the mark is not allowed" from "nothing holds this text".
                    ++refused;
                    return;
                }
                if (mark.remove)
                    item->setRemove(true);
                else
                    item->setRandom(true);
                ++marked;
            };
        for (const auto& items : criteria.getCriteria())
            for (const auto& item : items)
                walk(item);
        // An error only if nothing at all was marked. With three matching items of which one does
        // not allow the mark, two are marked and the line succeeds.
        if (marked == 0 && refused > 0)
            fail(QStringLiteral("@assess-mark: no item of ") + mark.device + QStringLiteral(" holding ") + mark.text
                 + QStringLiteral(" can be ") + (mark.remove ? QStringLiteral("removed") : QStringLiteral("made random"))
                 + QStringLiteral(", as the values dialog offers none"));
        if (marked == 0)
            fail(QStringLiteral("@assess-mark: no item of ") + mark.device + QStringLiteral(" holds ") + mark.text);
    }
}

void ScenarioRunner::assess(const QStringList& args)
{
    if (args.size() != 1)
        fail(QStringLiteral("@assess needs one file name"));
    if (!network_)
        fail(QStringLiteral("@assess needs a network to assess against"));
    std::unique_ptr<Network> test;
    try {
        test = NetworkFile::load(args.first());
    } catch (const BuildNetworkException& e) {
        refusals_ << QStringLiteral("@assess ") + args.first() + QStringLiteral(": ") + e.getMessage();
        return;
    }
    // A student's network is known by its file's name.
    test->setName(QFileInfo(args.first()).completeBaseName());
    Examora session;
    // Borrowed as in @assess-generate: the empty deleter leaves ownership with network_, and the
    // session ends before this method does.
    session.setNetwork(std::shared_ptr<Network>(network_.get(), [](Network*) {}));
    // Read before the next line moves the network away, after which test is null.
    const QString testName = test->getDisplayName();
    session.addTestNetwork(std::move(test));
    const std::shared_ptr<AssessmentCriteria> full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    AssessmentEvaluator evaluator;
    QString report = QStringLiteral("=== assess ") + args.first() + QStringLiteral(" ===\n");
    const QStringList failures = evaluator.runAssessment(session, QStringList{testName}, *full);
    // Stays null if no report carries the test's name. The output then holds just the heading and
    // any failures.
    std::shared_ptr<AssessmentReport> result;
    for (const std::shared_ptr<AssessmentReport>& r : session.getReports()) {
        if (r->getTestName() == testName)
            result = r;
    }
    for (const QString& failure : failures)
        report += QStringLiteral("failed: ") + failure + QLatin1Char('\n');
    if (result) {
        // Scores read as an English-speaking student sees them.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const std::array<QString, 4> summary = result->getSummary();
        QLocale::setDefault(saved);
        report += summary[0] + QStringLiteral(": ") + summary[1] + QLatin1Char('\n') + summary[2] + QLatin1Char('\n');
        // In the report's words.
        const auto shown = [](const AssessmentValue& v) {
            return QLatin1Char('"') + AssessmentReportItem::displayText(v) + QLatin1Char('"');
        };
        for (const AssessmentReportItem& item : result->getReportItems()) {
            // Correct items are left out, so a faultless network shows its score and nothing below
            // it.
            if (!item.isCorrect())
                report += QStringLiteral("wrong: ") + item.getLabel() + QStringLiteral(" | answer ")
                    + shown(item.getTestItem()) + QStringLiteral(" | expected ") + shown(item.getMasterItem())
                    + QLatin1Char('\n');
        }
    }
    reports_.push_back(Report{report, nullptr});
}

// Makes a session the one that receives keys. Only the console on screen listens for telnet
// events, so the old one is taken off all devices before the new one is registered. Showing the
// current session again returns early, without registering it twice.
void ScenarioRunner::show(Session* session)
{
    if (session == current_)
        return;
    if (network_ && current_)
        network_->unregisterTelnetEventListenerFromAllDevices(current_->console.get());
    current_ = session;
    if (network_ && current_)
        network_->registerTelnetEventListenerToAllDevices(current_->console.get());
}

void ScenarioRunner::openConsole(const QStringList& args)
{
    if (args.size() != 1)
        fail(QStringLiteral("@console needs one device name"));
    const QString& name = args.first();
    for (const auto& s : sessions_) {
        // A session closed by @load keeps its screen, not its console.
        if (s->name == name && s->console) {
            const ConsoleController* c = s->console->getController();
            const Node* node = c ? c->getNode() : nullptr;
            // The controller in charge changes during a telnet session. If it is still the primary
            // one, the console is at its own device; otherwise the note names the device reached,
            // by its script name if it has one and else by the device's own name.
            const bool primary = c && c == s->console->getControllerMap().getPrimaryController();
            const QString where = primary ? QStringLiteral("in its own session")
                                          : QStringLiteral("in the telnet session to ")
                    + (node ? devices_.key(const_cast<Node*>(node), node->getName()) : QStringLiteral("?"));
            notes_ << QStringLiteral("line %1: @console %2 resumes the console opened at line %3, %4")
                          .arg(lineNo_)
                          .arg(name)
                          .arg(s->openedAt)
                          .arg(where);
            // Resuming builds nothing new: the session keeps its screen and its place, even inside
            // a telnet session. Only a console that was closed by @load is opened afresh, as a
            // second session of the same name.
            show(s.get());
            return;
        }
    }
    Node* node = device(name);
    auto controller = Console::createController(node);
    // Some devices have nothing to type into; creating a controller then gives null and the run
    // ends before a session is stored.
    if (!controller)
        fail(QStringLiteral("device ") + name + QStringLiteral(" has no console"));
    auto session = std::make_unique<Session>();
    session->name = name;
    session->openedAt = lineNo_;
    const ConsoleViewKind kind = viewKindOf(node);
    session->view = std::make_unique<HeadlessConsoleView>(kind);
    // The host view shows its banner as it is built and its prompt as soon as it
    // has its controller. The console window starts every other view once the
    // console is wired (the 1900 view's start text from its construction is
    // replaced by the same text before anyone sees it).
    if (kind == ConsoleViewKind::Host)
        session->view->reinitialize();
    // The console gets a plain pointer to the view and takes over the controller. The session owns
    // both view and console.
    session->console = std::make_unique<Console>(session->view.get(), std::move(controller));
    if (kind != ConsoleViewKind::Host)
        session->view->reinitialize();
    // Taken before the move empties the unique pointer. The session itself sits on the heap, so
    // this address, later held in current_, stays valid when the vector grows.
    Session* opened = session.get();
    sessions_.push_back(std::move(session));
    show(opened);
}

// Gives the session on screen or ends the run, so callers need no test of their own.
ScenarioRunner::Session& ScenarioRunner::current()
{
    if (!current_)
        fail(QStringLiteral("no console open (use @console NAME)"));
    return *current_;
}

void ScenarioRunner::send(KeyEvent& e)
{
    // Telnet sessions change the view's controller; the view routes to whichever is current.
    current().view->processKeyEvent(e);
}

// Sends what a keyboard would: pressed, typed if the key has a character, then released. The
// letter a gives three events and <left> gives two. The typed event carries the character but no
// key code, as the code belongs to the press and the release.
void ScenarioRunner::press(int keyCode, QChar ch, bool ctrl, bool shift)
{
    KeyEvent pressed{KeyEvent::Kind::Pressed, keyCode, ch, ctrl, shift, false};
    send(pressed);
    if (!ch.isNull()) {
        KeyEvent typed{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, ctrl, shift, false};
        send(typed);
    }
    KeyEvent released{KeyEvent::Kind::Released, keyCode, ch, ctrl, shift, false};
    send(released);
}

void ScenarioRunner::typeChar(QChar c)
{
    if (c == QLatin1Char('\t')) {
        press(KeyEvent::VK_TAB, c);
        return;
    }
    if (c == QLatin1Char(' ')) {
        press(KeyEvent::VK_SPACE, c);
        return;
    }
    // ASCII letters and digits use their upper-case character as the key code, so 'a' and 'A' both
    // give 65 and only the character tells them apart. Punctuation and characters beyond ASCII
    // have no code here and count by their character alone.
    const int code = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : KeyEvent::VK_UNDEFINED;
    press(code, c);
}

void ScenarioRunner::typeLine(const QString& text)
{
    current();
    for (QChar c : text)
        typeChar(c);
    // Return is sent as a key like any other, and the wait after it lets the command's paced
    // output finish before the next script line is read.
    press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    settle();
}

void ScenarioRunner::typeKeys(const QString& spec)
{
    // Fails at once if no console is open. An empty key string sends nothing, so without this call
    // such a line would pass unnoticed.
    current();
    int i = 0;
    while (i < spec.size()) {
        const QStringView restView = QStringView(spec).mid(i);
        // Tests for a token at the current place and, if it is there, moves i past it. restView
        // still shows the old place afterwards, so each branch that took something goes back to
        // the top of the loop.
        auto take = [&](QLatin1String token) {
            if (!restView.startsWith(token))
                return false;
            i += static_cast<int>(token.size());
            return true;
        };
        if (take(QLatin1String("\\t"))) {
            typeChar(QLatin1Char('\t'));
            continue;
        }
        // The escapes are tested before the forms they protect. "\<left>" types the six characters
        // of "<left>" and does not press the arrow key.
        if (restView.size() >= 2 && restView.at(0) == QLatin1Char('\\')
            && QStringView(u"^<\\").contains(restView.at(1))) {
            typeChar(restView.at(1));
            i += 2;
            continue;
        }
        // Capital letters only: "^C" is Ctrl with C, while "^c" is typed as two characters.
        if (restView.size() >= 2 && restView.at(0) == QLatin1Char('^') && restView.at(1) >= QLatin1Char('A')
            && restView.at(1) <= QLatin1Char('Z')) {
            // Ctrl with a letter types the letter's control character.
            const char16_t letter = restView.at(1).unicode();
            // The control character is the letter's place in the alphabet: C is 'C' - 'A' + 1,
            // which is 3.
            press(letter, QChar(letter - u'A' + 1), true);
            i += 2;
            continue;
        }
        if (take(QLatin1String("<ctrl-shift-6>"))) {
            // The escape prefix of a telnet session; an X after it suspends the session.
            press('6', QChar(0x1E), true, true);
            continue;
        }
        if (take(QLatin1String("<break>"))) {
            // Has no character, so only a press and a release are sent.
            press(KeyEvent::VK_CANCEL, QChar(), true);
            continue;
        }
        // "<esc-b>" is seven characters long, with the key at index 5 and the closing bracket at
        // 6. Exactly one character fits, so a named key cannot stand inside.
        if (restView.startsWith(QLatin1String("<esc-")) && restView.size() >= 7 && restView.at(6) == QLatin1Char('>')) {
            // A key pressed while Escape is held down.
            const QChar key = restView.at(5);
            // Escape goes down first and is released only after the key's own events, so the
            // console sees the key while Escape is held.
            KeyEvent down{KeyEvent::Kind::Pressed, KeyEvent::VK_ESCAPE, QChar(0x1B), false, false, false};
            send(down);
            KeyEvent typedEsc{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, QChar(0x1B), false, false, false};
            send(typedEsc);
            typeChar(key);
            KeyEvent up{KeyEvent::Kind::Released, KeyEvent::VK_ESCAPE, QChar(0x1B), false, false, false};
            send(up);
            i += 7;
            continue;
        }
        bool named = false;
        for (const NamedKey& key : namedKeys()) {
            if (take(QLatin1String(key.token))) {
                press(key.keyCode, key.ch ? QChar(key.ch) : QChar(), false);
                named = true;
                break;
            }
        }
        // Whatever matched nothing is typed as it stands, one character at a time. A misspelt
        // token such as "<entr>" therefore appears on the console as text and raises no error.
        if (!named) {
            typeChar(spec.at(i));
            ++i;
        }
    }
}

bool ScenarioRunner::consolesBusy() const
{
    // Looks at every session, not just the one on screen, so a console printing in the background
    // holds up the next line as well.
    for (const auto& s : sessions_) {
        // The base answer: a router lets keys through during a reload's paced
        // text, yet that text is still being printed.
        if (!s->console)
            continue;
        const ConsoleController* c = s->view->getController();
        // Naming the class calls the base version directly and passes by any override.
        if (c && c->ConsoleController::isTimerActive())
            return true;
    }
    return false;
}

// Moves simulated time from one due event to the next until no console is printing. It stops as
// soon as that is so, and timers due later wait for an @advance or the next paced output.
void ScenarioRunner::settle()
{
    const qint64 start = scheduler_->now();
    while (consolesBusy()) {
        const qint64 next = scheduler_->nextDueTime();
        // With nothing scheduled, time could not bring the printing to an end and the loop would
        // run forever.
        if (next < 0)
            return;
        // Measured from where this wait began and checked before time moves, so a console that
        // prints without end stops the run at the limit instead of hanging it.
        if (next - start > kSettleLimitMs)
            fail(QStringLiteral("a console was still printing after %1 simulated seconds")
                     .arg(kSettleLimitMs / 1000));
        // Goes exactly to the next due moment: at 500 with an event due at 750 it advances by 250.
        // A longer step could fire device timers that lie beyond the end of the output.
        scheduler_->advance(next - scheduler_->now());
    }
}

}  // namespace kv::scenario
