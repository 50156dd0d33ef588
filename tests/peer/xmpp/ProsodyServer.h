#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace kvtest {

// A messaging server of the tests' own: prosody on 127.0.0.1 on a free port,
// its configuration, data, log and a self-signed certificate (made with
// openssl) in a folder of its own under the build tree. TLS is required,
// in-band registration and a group-chat component are on. The server is
// stopped by its process id when the object goes, and dies with the test
// process if that ends first. No system service is touched.
class ProsodyServer {
public:
    static constexpr const char* kDomain = "localhost";

    // Whether prosody, prosodyctl and openssl are installed.
    static bool available();
    // Why the tests of this folder skip, or fail when KV_XMPP_REQUIRED is set.
    static QString unavailableReason();

    ProsodyServer() = default;
    ~ProsodyServer();
    ProsodyServer(const ProsodyServer&) = delete;
    ProsodyServer& operator=(const ProsodyServer&) = delete;

    // Writes the folder and starts the server; false with `error` set when it
    // does not come up.
    bool start(QString* error);
    void stop();
    // Creates an account on the running server.
    bool addUser(const QString& name, const QString& password, QString* error = nullptr);

    int port() const { return port_; }
    QString folder() const { return folder_; }
    // The certificate the server presents, as the authorities file of a client.
    QString caFile() const;
    QString logFile() const;
    // Everything the server and its tools wrote: log files and data.
    QByteArray allWritten() const;

private:
    bool run(const QString& program, const QStringList& arguments, QString* error) const;

    QString folder_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// One server for the whole test process, started on first use; null with
// `error` set when it cannot start.
ProsodyServer* sharedProsody(QString* error);

}  // namespace kvtest
