#pragma once

// xmllint's schema check of a network file: the reference a load is measured
// against (a load parses and validates the same file).
#include "xml/NetworkDocumentParser.h"

#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/resource.h>

namespace kv::bench {

class XmllintCheck {
public:
    // The schema is copied into `dir`, beside the file.
    XmllintCheck(const QString& dir, QString file) : file_(std::move(file)), schema_(dir + QStringLiteral("/kv5.xsd"))
    {
        QFile::copy(QString::fromLatin1(NetworkDocumentParser::SCHEMA_RESOURCE), schema_);
    }

    // One check; false when xmllint is missing or refused the file.
    bool run() const
    {
        QProcess xmllint;
        xmllint.setStandardOutputFile(QProcess::nullDevice());
        xmllint.setStandardErrorFile(QProcess::nullDevice());
        xmllint.start(QStringLiteral("xmllint"),
                      {QStringLiteral("--noout"), QStringLiteral("--stream"), QStringLiteral("--schema"), schema_, file_});
        return xmllint.waitForFinished(-1) && xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
    }

    // The CPU seconds of one check, 0 when it failed.
    double cpuSeconds() const
    {
        const double before = childrenCpuSeconds();
        return run() ? childrenCpuSeconds() - before : 0.0;
    }

    static double childrenCpuSeconds()
    {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        auto s = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
        return s(u.ru_utime) + s(u.ru_stime);
    }

private:
    QString file_;
    QString schema_;
};

}  // namespace kv::bench
