// Starting executable of the altum edition: fixes the product properties, then
// hands over to the shared entry point.
#include "client/shell/ApplicationEntry.h"
#include "util/SystemProperties.h"

int main(int argc, char** argv)
{
    using kv::SystemProperties;
    SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    SystemProperties::set(QStringLiteral("kv.minorversion"), QStringLiteral("0"));
    SystemProperties::set(QStringLiteral("kv.build"), QStringLiteral("1"));
    return kv::runApplication(argc, argv);
}
