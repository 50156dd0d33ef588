#pragma once

#include <QString>
#include <QStringList>

#include <iosfwd>

namespace kv {

// Sends one e-mail, a plain-text body with files attached, through an SMTP
// server that wants a login. The protocol trace and "Message sent OK." go to
// the standard output, a failure's trace to the standard error output; the
// password appears in neither, in clear or encoded.
class MailUtil {
public:
    struct Result {
        bool sent = false;
        // Why the mail did not go out; never holds the password.
        QString error;
    };

    // `host` may carry a port ("mail.example.com:2525"). The login is tried
    // only over an encrypted connection, except to this machine's own loopback
    // server. Nothing is thrown: the result says whether the mail went out.
    static Result send(const QString& host, const QString& to, const QString& from, const QString& password,
                       const QString& subject, const QString& body, const QStringList& files);
    static Result send(const QString& host, const QString& to, const QString& from, const QString& password,
                       const QString& subject, const QString& body, const QString& file)
    {
        return send(host, to, from, password, subject, body, QStringList{file});
    }

    // The attachment's name: the path after its last backslash or slash.
    static QString attachmentName(const QString& path);
    // A header text on one line; non-ASCII text in the encoded-word form.
    static QByteArray headerText(const QString& text);
    // Loopback hosts may take a login without encryption.
    static bool isLoopback(const QString& host);

    // Where the trace goes (tests); null restores the standard streams.
    static void setStreams(std::ostream* out, std::ostream* err);
};

}  // namespace kv
