#include "xml/TemplateFormat.h"

#include <QMutex>
#include <QMutexLocker>

namespace kv {

namespace {

// Loads and saves run on workers too; they take copies under the lock.
QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

TemplateFormat::Reader& installedReader()
{
    static TemplateFormat::Reader reader;
    return reader;
}

TemplateFormat::Writer& installedWriter()
{
    static TemplateFormat::Writer writer;
    return writer;
}

}  // namespace

void TemplateFormat::install(Reader reader, Writer writer)
{
    QMutexLocker guard(&lock());
    installedReader() = std::move(reader);
    installedWriter() = std::move(writer);
}

TemplateFormat::Reader TemplateFormat::reader()
{
    QMutexLocker guard(&lock());
    return installedReader();
}

TemplateFormat::Writer TemplateFormat::writer()
{
    QMutexLocker guard(&lock());
    return installedWriter();
}

}  // namespace kv
