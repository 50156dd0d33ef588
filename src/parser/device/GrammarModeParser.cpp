#include "parser/device/GrammarModeParser.h"

#include "parser/ParserException.h"
#include "parser/router/RouterModeParser.h"
#include "util/Logging.h"

namespace kv {

namespace {
auto logger = logging::getLogger("GrammarModeParser");
}

GrammarModeParser::GrammarModeParser(const QString& argListFile, const QString& mapFile, QStringList specialKeys,
                                     bool answersNothing)
    : PlexavianParser(RouterModeParser::loadArgumentList(argListFile), RouterModeParser::loadParserMap(mapFile),
                      std::move(specialKeys)),
      answersNothing_(answersNothing)
{
}

QString GrammarModeParser::rewrite(const QString&, const QStringList&) { return QString(); }

QString GrammarModeParser::handleSpecialKey(const QString& key, const QStringList& words)
{
    if (answersNothing_)
        return QString();
    KV_LOG_DEBUG(logger, QStringLiteral("start key=") + key);
    const QString newKey = rewrite(key, words);
    KV_LOG_DEBUG(logger, QStringLiteral("end key=") + (newKey.isNull() ? QStringLiteral("null") : newKey));
    const QString value = newKey.isNull() ? QString() : map_.get(newKey);
    if (value.isNull())
        throw UnrecognizedCommandException();
    return newKey.startsWith(QLatin1String("CMD")) ? value : QStringLiteral("\n") + value;
}

#define KV_GRAMMAR_MODE_PARSER_IMPL(ClassName, stem, quiet)                                              \
    ClassName::ClassName()                                                                               \
        : GrammarModeParser(QStringLiteral(stem "ArgList.txt"), QStringLiteral(stem "Map.txt"), {}, quiet) \
    {                                                                                                    \
    }                                                                                                    \
    ClassName::ClassName(const QString& argListResource, const QString& mapResource, QStringList keys)   \
        : GrammarModeParser(argListResource, mapResource, std::move(keys), quiet)                        \
    {                                                                                                    \
    }

KV_GRAMMAR_MODE_PARSER_IMPL(Switch1900UserParser, "Switch1900User", true)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch1900PrivilegedParser, "Switch1900Privileged", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch1900ConfigParser, "Switch1900Config", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch1900InterfaceE0Parser, "Switch1900InterfaceE0", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch1900InterfaceF0Parser, "Switch1900InterfaceF0", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950UserParser, "Switch2950User", true)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950PrivilegedParser, "Switch2950Privileged", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950ConfigParser, "Switch2950Config", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950LineParser, "Switch2950Line", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950InterfaceF0Parser, "Switch2950InterfaceF0", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950InterfaceVlanParser, "Switch2950InterfaceVlan", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950VlanDatabaseParser, "Switch2950VlanDatabase", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch2950ConfigVlanParser, "Switch2950ConfigVlan", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch3550ConfigParser, "Switch3550Config", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch3550LineParser, "Switch3550Line", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch3550InterfaceF0Parser, "Switch3550InterfaceF0", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch3550InterfaceVlanParser, "Switch3550InterfaceVlan", false)
KV_GRAMMAR_MODE_PARSER_IMPL(Switch3550ConfigVlanParser, "Switch3550ConfigVlan", false)
KV_GRAMMAR_MODE_PARSER_IMPL(HostParser, "Host", true)

#undef KV_GRAMMAR_MODE_PARSER_IMPL

}  // namespace kv
