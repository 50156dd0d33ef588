/*
 * Sets up log4cxx from a properties text and hands out the loggers. After the configuration is
 * applied, every appender it attached is replaced by a wrapper that swallows exceptions, so a
 * logging call does not throw for a failed write. A separate helper makes invisible characters in
 * a text readable.
 */
#include "util/Logging.h"

#include <QDir>
#include <QFile>

#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/propertyconfigurator.h>

#include <vector>

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logmanager.h>

#include <csignal>

namespace kv::logging {

namespace {

// A log file that cannot take a line (a full disk, a file-size limit) makes
// log4cxx throw from the logging call itself; the line is dropped instead,
// so a failing log never ends the program.
class GuardedAppender : public log4cxx::AppenderSkeleton {
public:
    // The name is read from the member, since the parameter has already been moved from.
    explicit GuardedAppender(log4cxx::AppenderPtr inner) : inner_(std::move(inner)) { setName(inner_->getName()); }
    void close() override { inner_->close(); }
    // The wrapped appender formats the event with its own layout.
    bool requiresLayout() const override { return false; }

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool& pool) override
    {
        try {
            inner_->doAppend(event, pool);
        } catch (...) {
        }
    }

private:
    log4cxx::AppenderPtr inner_;
};

// Exchanges each appender of one logger for a wrapper around it. Those already wrapped are
// skipped, so a second configure() does not nest them.
void guardAppenders(const log4cxx::LoggerPtr& logger)
{
    for (const log4cxx::AppenderPtr& appender : logger->getAllAppenders()) {
        if (std::dynamic_pointer_cast<GuardedAppender>(appender))
            continue;
        logger->removeAppender(appender);
        logger->addAppender(std::make_shared<GuardedAppender>(appender));
    }
}

}  // namespace

bool configure(const QString& propertiesText)
{
    // Under a file-size limit the log may already be past it: its next line
    // must fail as a write (log4cxx drops it) rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QString text = propertiesText;
    // Only a null text selects the built-in configuration; an empty one is applied as given.
    if (text.isNull()) {
        QFile file(kConfigResource);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        text = QString::fromLatin1(file.readAll());
    }
    // Relative to the working directory, and made first because file appenders open their files
    // while being configured.
    QDir().mkpath(QStringLiteral("log"));

    const QByteArray bytes = text.toLatin1();
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    log4cxx::helpers::Properties props;
    auto in = std::make_shared<log4cxx::helpers::ByteArrayInputStream>(data);
    props.load(in);
    const bool configured =
        log4cxx::PropertyConfigurator::configure(props) == log4cxx::spi::ConfigurationStatus::Configured;
    // The list of current loggers leaves out the root logger, so it is handled by itself.
    guardAppenders(log4cxx::Logger::getRootLogger());
    for (const log4cxx::LoggerPtr& logger : log4cxx::LogManager::getCurrentLoggers())
        guardAppenders(logger);
    return configured;
}

// Replaces control, format and separator characters by their code: "a", a line feed and "b" become
// "a<U+000A>b", so one text cannot spread over several lines.
QString visible(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t code = s.at(i).unicode();
        qsizetype width = 1;
        // A valid pair is judged as one character. A surrogate without its partner keeps its own
        // code, falls into the surrogate category and is written out as a code.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            width = 2;
        }
        const QChar::Category category = QChar::category(code);
        const bool hidden = category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Other_Surrogate || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || QChar::isNonCharacter(code);
        // Four digits are the minimum, not a limit: a longer code such as E0001 is kept whole.
        if (hidden)
            out += QStringLiteral("<U+") + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0')
                + u'>';
        else
            out += s.mid(i, width);
        i += width - 1;
    }
    return out;
}

// Loggers held in file-level variables are fetched before configure() runs. log4cxx returns the
// same object for the same name, so the later configuration reaches them too.
log4cxx::LoggerPtr getLogger(const char* name)
{
    return log4cxx::Logger::getLogger(name);
}

log4cxx::LoggerPtr commandLogger()
{
    return log4cxx::Logger::getLogger("command.logger");
}

log4cxx::LoggerPtr packetLogger()
{
    return log4cxx::Logger::getLogger("packet.logger");
}

}  // namespace kv::logging
