#include "util/MailUtil.h"

#include "util/Clock.h"
#include "util/MailAddress.h"
#include "util/SystemProperties.h"

#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <iostream>
#include <memory>
#include <mutex>

namespace kv {

namespace {

std::ostream* outStream = nullptr;
std::ostream* errStream = nullptr;
std::mutex streamLock;

std::ostream& out()
{
    return outStream ? *outStream : std::cout;
}

std::ostream& err()
{
    return errStream ? *errStream : std::cerr;
}

// Commands the trace may show; anything else the client sends during the
// login (the encoded user name and password) is hidden.
bool isPlainCommand(const char* data, size_t size)
{
    static const char* const commands[] = {"EHLO", "HELO", "MAIL", "RCPT", "DATA", "QUIT", "STARTTLS", "RSET", "NOOP"};
    for (const char* command : commands) {
        const size_t n = strlen(command);
        if (size >= n && qstrnicmp(data, command, static_cast<uint>(n)) == 0)
            return true;
    }
    return false;
}

int trace(CURL*, curl_infotype type, char* data, size_t size, void*)
{
    std::lock_guard<std::mutex> lock(streamLock);
    switch (type) {
    case CURLINFO_TEXT:
        out() << "* " << std::string(data, size);
        break;
    case CURLINFO_HEADER_IN:
        out() << "S: " << std::string(data, size);
        break;
    case CURLINFO_HEADER_OUT:
        if (isPlainCommand(data, size))
            out() << "C: " << std::string(data, size);
        else
            out() << "C: (login data hidden)\n";
        break;
    default:
        break;
    }
    return 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void appendTo(std::unique_ptr<curl_slist, ListDeleter>& list, const QByteArray& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

MailUtil::Result failed(const QString& why)
{
    {
        std::lock_guard<std::mutex> lock(streamLock);
        err() << "Unable to send the mail: " << why.toStdString() << '\n';
    }
    return {false, why};
}

}  // namespace

QString MailUtil::attachmentName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

QByteArray MailUtil::headerText(const QString& text)
{
    QString line = text;
    // A line break in a header would start a header of the sender's making.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool ascii = true;
    for (QChar c : line) {
        if (c.unicode() >= 127 || c.unicode() < 32) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return line.toLatin1();
    return "=?UTF-8?B?" + line.toUtf8().toBase64() + "?=";
}

bool MailUtil::isLoopback(const QString& host)
{
    const QString name = QUrl(QStringLiteral("smtp://") + host).host().toLower();
    return name == QLatin1String("localhost") || name.startsWith(QLatin1String("127.")) || name == QLatin1String("::1");
}

void MailUtil::setStreams(std::ostream* outTo, std::ostream* errTo)
{
    std::lock_guard<std::mutex> lock(streamLock);
    outStream = outTo;
    errStream = errTo;
}

MailUtil::Result MailUtil::send(const QString& host, const QString& to, const QString& from,
                                const QString& password, const QString& subject, const QString& body,
                                const QStringList& files)
{
    SystemProperties::set(QStringLiteral("mail.smtp.host"), host);
    SystemProperties::set(QStringLiteral("mail.debug"), QStringLiteral("true"));
    SystemProperties::set(QStringLiteral("mail.smtp.auth"), QStringLiteral("true"));

    // The server first: without one, no address matters.
    const QUrl url(QStringLiteral("smtp://") + host);
    if (host.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return failed(QStringLiteral("no mail server is set"));
    const std::optional<QString> sender = MailAddress::parseSingle(from);
    if (!sender)
        return failed(QStringLiteral("the sender is not one e-mail address: ") + from);
    const std::optional<QStringList> recipients = MailAddress::parseList(to);
    if (!recipients)
        return failed(QStringLiteral("the recipient is not an e-mail address list: ") + to);
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return failed(QStringLiteral("the attachment cannot be read: ") + path);
    }

    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return failed(QStringLiteral("the mail client could not start"));
    CURL* c = curl.get();

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray bodyBytes = body.toUtf8();
    curl_mime_data(text, bodyBytes.constData(), static_cast<size_t>(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& path : files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray local = QFile::encodeName(path);
        if (curl_mime_filedata(part, local.constData()) != CURLE_OK)
            return failed(QStringLiteral("the attachment cannot be read: ") + path);
        curl_mime_filename(part, attachmentName(path).toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }

    std::unique_ptr<curl_slist, ListDeleter> headers;
    appendTo(headers, "From: " + headerText(from));
    appendTo(headers, "To: " + headerText(to));
    appendTo(headers, "Subject: " + headerText(subject));
    appendTo(headers, "Date: " + Clock::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    appendTo(headers, "X-Mailer: Plexavian Email");
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString& address : *recipients)
        appendTo(rcpt, ('<' + address + '>').toUtf8());

    const QByteArray urlBytes = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray senderBytes = ('<' + *sender + '>').toUtf8();
    const QByteArray user = sender->toUtf8();
    const QByteArray pass = password.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, senderBytes.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    // The login never crosses the network unencrypted.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(isLoopback(host) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, trace);
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        QString why = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        if (!password.isEmpty())
            why.replace(password, QStringLiteral("********"));
        return failed(why);
    }
    {
        std::lock_guard<std::mutex> lock(streamLock);
        out() << "Message sent OK." << std::endl;
    }
    return {true, QString()};
}

}  // namespace kv
