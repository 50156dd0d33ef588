// Writes supported_commands.html from the command maps built into the tool (or
// the generated grammar folder when run inside it). Argument "program" writes
// the page shipped with the application; without it, the web-site page.
#include "parser/ParserUtil.h"
#include "util/Logging.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kv::logging::configure();
    const QStringList args = QCoreApplication::arguments();
    kv::ParserUtil tool(args.size() > 1 ? args.at(1) : QString());
    return tool.run();
}
