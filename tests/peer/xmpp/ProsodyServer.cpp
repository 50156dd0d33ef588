/*
 * Runs a private Prosody server on a loopback port for tests that need a real messaging server.
 * Starting it creates a work folder, makes a certificate with openssl, writes the configuration,
 * launches the process and polls until the port accepts connections. Accounts are added through
 * prosodyctl with that same configuration, so the server has to be started first. Stopping ends
 * the process and normally removes the folder. Tests can share one server for the life of the
 * program, and failures come back as text.
 */
#include "ProsodyServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace kvtest {

namespace {

const QString kProsody = QStringLiteral("/usr/bin/prosody");
const QString kProsodyctl = QStringLiteral("/usr/bin/prosodyctl");

// The first executable found, or an empty string, which unavailableReason() turns into a message.
QString openssl()
{
    for (const char* path : {"/usr/bin/openssl", "/bin/openssl"})
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    return {};
}

// Binding to port 0 lets the kernel choose a free port, and getsockname() reads which one. The
// socket is closed again so that the server can bind the port, which means it is not reserved in
// between. Returns 0 when any step fails.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Succeeds as soon as something listens on the loopback port; it exchanges no data.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Makes a Lua string literal. Backslashes are doubled before quotes are escaped; the other way
// round, the backslash put before a quote would itself be doubled and the quote would end the
// string early.
QString lua(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The server ends with the test process, even when that one is killed.
void dieWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

}  // namespace

bool ProsodyServer::available() { return unavailableReason().isEmpty(); }

// An empty result means that the programs are there; it does not show that the server will come
// up.
QString ProsodyServer::unavailableReason()
{
    if (!QFileInfo(kProsody).isExecutable() || !QFileInfo(kProsodyctl).isExecutable())
        return QStringLiteral("prosody is not installed (apt-get install prosody)");
    if (openssl().isEmpty())
        return QStringLiteral("openssl is not installed");
    return {};
}

ProsodyServer::~ProsodyServer() { stop(); }

// The certificate is self-signed, so the server's own certificate also serves as the authority
// that a client checks it against.
QString ProsodyServer::caFile() const { return folder_ + QStringLiteral("/certs/localhost.crt"); }
QString ProsodyServer::logFile() const { return folder_ + QStringLiteral("/prosody.log"); }

// A program that cannot start, runs longer than 30 seconds, crashes or exits with a non-zero code
// counts as failed. Its error output is merged with its normal output, so the message carries
// both. error may be null here.
bool ProsodyServer::run(const QString& program, const QStringList& arguments, QString* error) const
{
    QProcess p;
    p.setWorkingDirectory(folder_);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

// Returns true once the port accepts connections. error must point to a string, as it is written
// without a check.
bool ProsodyServer::start(QString* error)
{
    static std::atomic<int> counter{0};
    // The process id keeps parallel test programs apart and the counter keeps servers within one
    // program apart: process 4711 uses server-4711-0, then server-4711-1.
    folder_ = QStringLiteral(KV_XMPP_WORK_DIR "/server-%1-%2").arg(::getpid()).arg(counter++);
    // Process ids are reused, so a folder left by an earlier run may have the same name.
    QDir(folder_).removeRecursively();
    if (!QDir().mkpath(folder_ + QStringLiteral("/data")) || !QDir().mkpath(folder_ + QStringLiteral("/certs"))) {
        *error = QStringLiteral("cannot create ") + folder_;
        return false;
    }
    const QString key = folder_ + QStringLiteral("/certs/localhost.key");
    // The key is written without a passphrase (-nodes), since nobody is there to type one. The
    // name localhost in the certificate matches the VirtualHost below, and two days of validity
    // outlast a test run.
    if (!run(openssl(),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
              QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), caFile(),
              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
              QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost")},
             error))
        return false;

    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        if (port_ == 0)
            continue;
        QFile config(folder_ + QStringLiteral("/prosody.cfg.lua"));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = QStringLiteral("cannot write the server configuration");
            return false;
        }
        // arg() fills the lowest-numbered markers left, so the calls must keep this order: two
        // paths into %1 and %2, the port into %3, four more paths into %4 to %7. daemonize = false
        // keeps the server a direct child, so the state and process id seen here are its own.
        // Registration is open and without a waiting time, so tests can create accounts quickly.
        const QString text = QStringLiteral(
                                 "pidfile = %1\n"
                                 "data_path = %2\n"
                                 "run_as_root = true\n"
                                 "daemonize = false\n"
                                 "interfaces = { \"127.0.0.1\" }\n"
                                 "c2s_ports = { %3 }\n"
                                 "s2s_ports = {}\ncomponent_ports = {}\nhttp_ports = {}\nhttps_ports = {}\n"
                                 "c2s_require_encryption = true\n"
                                 "allow_registration = true\n"
                                 "min_seconds_between_registrations = 0\n"
                                 "authentication = \"internal_hashed\"\n"
                                 "log = { debug = %4 }\n"
                                 "certificates = %5\n"
                                 "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"register\", "
                                 "\"presence\", \"message\", \"iq\", \"ping\" }\n"
                                 "modules_disabled = { \"s2s\", \"offline\" }\n"
                                 "VirtualHost \"localhost\"\n"
                                 "  ssl = { certificate = %6, key = %7 }\n"
                                 "Component \"conference.localhost\" \"muc\"\n"
                                 // Two users may enter a new room at once: it opens unlocked.
                                 "  muc_room_locking = false\n")
                                 .arg(lua(folder_ + QStringLiteral("/prosody.pid")), lua(folder_ + QStringLiteral("/data")))
                                 .arg(port_)
                                 .arg(lua(logFile()), lua(folder_ + QStringLiteral("/certs")), lua(caFile()), lua(key));
        config.write(text.toUtf8());
        config.close();

        process_ = std::make_unique<QProcess>();
        process_->setWorkingDirectory(folder_);
        process_->setProcessChannelMode(QProcess::MergedChannels);
        // Output goes to a file, so nobody has to read it while the server runs.
        process_->setStandardOutputFile(folder_ + QStringLiteral("/prosody.out"));
        // Runs in the child between fork and exec, so it must be set before start().
        process_->setChildProcessModifier(dieWithParent);
        process_->start(kProsody, {QStringLiteral("--config"), config.fileName()});
        // Covers only the launch of the program. A server that rejects its configuration exits
        // later, which the state check in the loop below notices.
        if (!process_->waitForStarted(10000)) {
            *error = QStringLiteral("prosody does not start: ") + process_->errorString();
            process_.reset();
            return false;
        }
        // Polls every 20 milliseconds for up to 15 seconds and gives up early when the process has
        // ended.
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && process_->state() == QProcess::Running && !accepts(port_))
            QThread::msleep(20);
        if (process_->state() == QProcess::Running && accepts(port_))
            return true;
        stop();  // the port was taken meanwhile, or the server failed: try another
    }
    *error = QStringLiteral("prosody did not come up; see ") + folder_;
    return false;
}

// Does nothing when no process is held, so the destructor may run it after an explicit stop.
void ProsodyServer::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // Read before waiting, because QProcess reports 0 once the process has ended, and kill()
        // with 0 would signal the test's own process group.
        const qint64 pid = process_->processId();
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
        // The server has five seconds to shut down by itself before it is killed. The second wait
        // lets QProcess collect the ended child.
        if (!process_->waitForFinished(5000)) {
            ::kill(pid_t(pid), SIGKILL);
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
    // The folder goes with the server; KV_XMPP_KEEP keeps it for a look at its log.
    if (!qEnvironmentVariableIsSet("KV_XMPP_KEEP"))
        QDir(folder_).removeRecursively();
}

// Works on the configuration file that start() wrote, which leads prosodyctl to the same data
// folder as the running server.
bool ProsodyServer::addUser(const QString& name, const QString& password, QString* error)
{
    return run(kProsodyctl,
               {QStringLiteral("--config"), folder_ + QStringLiteral("/prosody.cfg.lua"), QStringLiteral("register"),
                name, QString::fromLatin1(kDomain), password},
               error);
}

// Joins the contents of the files under the folder, among them configuration, accounts, log and
// console output, so that a test can search them in one go. Nothing marks where one file ends, and
// files that cannot be opened are skipped.
QByteArray ProsodyServer::allWritten() const
{
    QByteArray all;
    QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // The key and certificate come from openssl, not from the server.
        if (f.fileName().endsWith(QLatin1String(".key")) || f.fileName().endsWith(QLatin1String(".crt")))
            continue;
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// The first call tries to start the server and later calls reuse the outcome, so a failure costs
// its waiting time once. Returns null on failure; otherwise the pointer stays owned here and
// callers must not delete it.
ProsodyServer* sharedProsody(QString* error)
{
    static std::unique_ptr<ProsodyServer> server;
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!ProsodyServer::available()) {
            failure = ProsodyServer::unavailableReason();
        } else {
            server = std::make_unique<ProsodyServer>();
            // After a failed start the object is dropped, so the null pointer is what marks the
            // failure for later calls.
            if (!server->start(&failure))
                server.reset();
            else
                // Stopped before the process ends, while Qt is still there.
                qAddPostRoutine([] { server.reset(); });
        }
    }
    // Outside the first-time block, so later callers are given the stored reason as well.
    if (!server && error)
        *error = failure;
    return server.get();
}

}  // namespace kvtest
