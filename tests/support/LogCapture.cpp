/*
 * An appender on the root logger turns each event into one text line and appends it to a list
 * shared by the whole process. A single mutex guards that list, and the searches run on a copy of
 * it, so logging can go on meanwhile.
 */
#include "support/LogCapture.h"

#include <QMutex>

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/loggingevent.h>

namespace kvtest {

namespace {

QMutex& mutex()
{
    static QMutex m;
    return m;
}

QStringList& store()
{
    static QStringList s;
    return s;
}

class CaptureAppender : public log4cxx::AppenderSkeleton {
public:
    void close() override {}
    bool requiresLayout() const override { return false; }

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override
    {
        const QString line = QString::fromStdString(event->getLevel()->toString()) + QLatin1Char(' ') +
                             QString::fromStdString(event->getLoggerName()) + QStringLiteral(" - ") +
                             QString::fromStdString(event->getRenderedMessage());
        // The line is formatted before locking, which keeps the locked part down to the append.
        QMutexLocker lock(&mutex());
        store().append(line);
    }
};

}  // namespace

void LogCapture::installGlobal()
{
    auto root = log4cxx::Logger::getRootLogger();
    // Removing the earlier appenders first means a second call does not record each event twice.
    root->removeAllAppenders();
    root->addAppender(std::make_shared<CaptureAppender>());
    root->setLevel(log4cxx::Level::getDebug());
}

void LogCapture::clear()
{
    QMutexLocker lock(&mutex());
    store().clear();
}

QStringList LogCapture::lines()
{
    QMutexLocker lock(&mutex());
    return store();
}

bool LogCapture::contains(const QString& level, const QString& text)
{
    // The space ends the level, so the whole level word must match. The text may also match in the
    // logger name.
    const QString prefix = level + QLatin1Char(' ');
    // lines() takes the mutex itself. QMutex is not recursive by default, so holding it here would
    // deadlock.
    for (const QString& line : lines()) {
        if (line.startsWith(prefix) && line.contains(text))
            return true;
    }
    return false;
}

bool LogCapture::containsText(const QString& text)
{
    for (const QString& line : lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

}  // namespace kvtest
