#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvtest {

namespace {
QString& work()
{
    static QString w;
    return w;
}
QString& home()
{
    static QString h;
    return h;
}
}  // namespace

void setDirs(const QString& w, const QString& h)
{
    work() = w;
    home() = h;
}

QString workDir() { return work(); }
QString homeDir() { return home(); }

QString sourcePath(const QString& relative)
{
    return QStringLiteral(KV_SOURCE_DIR) + QLatin1Char('/') + relative;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kvtest
