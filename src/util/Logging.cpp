#include "util/Logging.h"

#include <QDir>
#include <QFile>

#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/propertyconfigurator.h>

#include <vector>

namespace kv::logging {

bool configure(const QString& propertiesText)
{
    QString text = propertiesText;
    if (text.isNull()) {
        QFile file(kConfigResource);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        text = QString::fromLatin1(file.readAll());
    }
    QDir().mkpath(QStringLiteral("log"));

    const QByteArray bytes = text.toLatin1();
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    log4cxx::helpers::Properties props;
    auto in = std::make_shared<log4cxx::helpers::ByteArrayInputStream>(data);
    props.load(in);
    return log4cxx::PropertyConfigurator::configure(props) == log4cxx::spi::ConfigurationStatus::Configured;
}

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
