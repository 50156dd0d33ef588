#include "modes/ModeFactory.h"

#include "modes/RouterModes.h"
#include "modes/SwitchModes.h"
#include "parser/host/HostParser.h"
#include "parser/router/Router2600ConfigParser.h"
#include "parser/router/RouterExecParsers.h"
#include "parser/router/RouterInterfaceParsers.h"
#include "parser/router/RouterRoutingParsers.h"
#include "parser/router/RouterSubModeParsers.h"
#include "parser/switch/Switch1900Parsers.h"
#include "parser/switch/Switch2950Parsers.h"
#include "util/Logging.h"

#include <functional>

namespace kv {

namespace {

auto logger = logging::getLogger("ModeFactory");

using ParserMaker = std::function<std::unique_ptr<Parser>()>;
using ModeMaker = std::function<std::unique_ptr<Mode>(std::unique_ptr<Parser>)>;

template <class P>
ParserMaker parser()
{
    return [] { return std::make_unique<P>(); };
}

template <class M>
ModeMaker mode()
{
    return [](std::unique_ptr<Parser> p) { return std::make_unique<M>(std::move(p)); };
}

struct Row {
    ParserMaker makeParser;
    ModeMaker makeMode;
};

const QHash<int, Row>& table()
{
    static const QHash<int, Row> rows{
        {102, {parser<Router2600UserParser>(), mode<Router2600UserMode>()}},
        {104, {parser<Router2600PrivilegedParser>(), mode<Router2600PrivilegedMode>()}},
        {108, {parser<Router2600ConfigParser>(), mode<Router2600ConfigMode>()}},
        {116, {parser<Router2600InterfaceF0Parser>(), mode<Router2600InterfaceF0Mode>()}},
        {132, {parser<Router2600InterfaceS0Parser>(), mode<Router2600InterfaceS0Mode>()}},
        {164, {parser<Router2600SubInterfaceF0Parser>(), mode<Router2600SubInterfaceF0Mode>()}},
        {228, {parser<Router2600SubInterfaceS0Parser>(), mode<Router2600SubInterfaceS0Mode>()}},
        {1128, {parser<Router2600LineParser>(), mode<Router2600LineMode>()}},
        {1256, {parser<Router2600RouterRIPParser>(), mode<Router2600RouterRIPMode>()}},
        {1512, {parser<Router2600RouterIGRPParser>(), mode<Router2600RouterIGRPMode>()}},
        {11024, {parser<Router2600RouterEIGRPParser>(), mode<Router2600RouterEIGRPMode>()}},
        {11048, {parser<Router2600RouterOSPFParser>(), mode<Router2600RouterOSPFMode>()}},
        {11096, {parser<Router2600RomMonitorParser>(), mode<Router2600RomMonitorMode>()}},
        {11192, {parser<Router2600InterfaceLParser>(), mode<Router2600InterfaceLMode>()}},
        {11384, {parser<Router2600StandardNaclParser>(), mode<Router2600StandardNaclMode>()}},
        {11768, {parser<Router2600ExtendedNaclParser>(), mode<Router2600ExtendedNaclMode>()}},
        {12002, {parser<Router2600RouterISISParser>(), mode<Router2600RouterISISMode>()}},
        {12004, {parser<Router2600RouterBGPParser>(), mode<Router2600RouterBGPMode>()}},
        {12008, {parser<Router2600DhcpParser>(), mode<Router2600DhcpMode>()}},
        {202, {parser<Switch1900UserParser>(), mode<Switch1900UserMode>()}},
        {204, {parser<Switch1900PrivilegedParser>(), mode<Switch1900PrivilegedMode>()}},
        {208, {parser<Switch1900ConfigParser>(), mode<Switch1900ConfigMode>()}},
        {216, {parser<Switch1900InterfaceE0Parser>(), mode<Switch1900InterfaceE0Mode>()}},
        {232, {parser<Switch1900InterfaceF0Parser>(), mode<Switch1900InterfaceF0Mode>()}},
        {2202, {parser<Switch2950UserParser>(), mode<Switch2950UserMode>()}},
        {2204, {parser<Switch2950PrivilegedParser>(), mode<Switch2950PrivilegedMode>()}},
        {2208, {parser<Switch2950ConfigParser>(), mode<Switch2950ConfigMode>()}},
        {2216, {parser<Switch2950LineParser>(), mode<Switch2950LineMode>()}},
        {2232, {parser<Switch2950InterfaceF0Parser>(), mode<Switch2950InterfaceF0Mode>()}},
        {2264, {parser<Switch2950InterfaceVlanParser>(), mode<Switch2950InterfaceVlanMode>()}},
        {2512, {parser<Switch2950VlanDatabaseParser>(), mode<Switch2950VlanDatabaseMode>()}},
        {21024, {parser<Switch2950ConfigVlanParser>(), mode<Switch2950ConfigVlanMode>()}},
        {3202, {parser<Switch2950UserParser>(), mode<Switch3550UserMode>()}},
        {3204, {parser<Switch2950PrivilegedParser>(), mode<Switch3550PrivilegedMode>()}},
        {3208, {parser<Switch3550ConfigParser>(), mode<Switch3550ConfigMode>()}},
        {3216, {parser<Switch3550LineParser>(), mode<Switch3550LineMode>()}},
        {3232, {parser<Switch3550InterfaceF0Parser>(), mode<Switch3550InterfaceF0Mode>()}},
        {3264, {parser<Switch3550InterfaceVlanParser>(), mode<Switch3550InterfaceVlanMode>()}},
        {3512, {parser<Switch3550ConfigVlanParser>(), mode<Switch3550ConfigVlanMode>()}},
        {31024, {parser<Switch2950VlanDatabaseParser>(), mode<Switch3550VlanDatabaseMode>()}},
        {4202, {parser<Switch2950UserParser>(), mode<Switch3550UserMode>()}},
        {4204, {parser<Switch2950PrivilegedParser>(), mode<Switch3550PrivilegedMode>()}},
        {4208, {parser<Switch2950ConfigParser>(), mode<Switch3550ConfigMode>()}},
        {4216, {parser<Switch2950LineParser>(), mode<Switch3550LineMode>()}},
        {4232, {parser<Switch2950InterfaceF0Parser>(), mode<Switch3550InterfaceF0Mode>()}},
        {4264, {parser<Switch2950InterfaceVlanParser>(), mode<Switch3550InterfaceVlanMode>()}},
        {4512, {parser<Switch2950VlanDatabaseParser>(), mode<Switch3550VlanDatabaseMode>()}},
        {302, {parser<HostParser>(), mode<HostMode>()}},
    };
    return rows;
}

}  // namespace

ModeFactory& ModeFactory::getInstance()
{
    // Never destroyed: modes live until the process ends.
    static ModeFactory* instance = new ModeFactory;
    return *instance;
}

ModeFactory::ModeFactory() { KV_LOG_DEBUG(logger, "ctor entry"); }

ModeFactory::~ModeFactory() { qDeleteAll(cache_); }

Mode* ModeFactory::getMode(int code)
{
    KV_LOG_DEBUG(logger, QStringLiteral("getting mode type=") + QString::number(code));
    if (Mode* cached = cache_.value(code))
        return cached;
    const auto it = table().constFind(code);
    if (it == table().constEnd())
        return nullptr;
    Mode* made = it->makeMode(it->makeParser()).release();
    cache_.insert(code, made);
    return made;
}

std::unique_ptr<Parser> ModeFactory::makeParser(int code)
{
    const auto it = table().constFind(code);
    return it == table().constEnd() ? nullptr : it->makeParser();
}

QList<int> ModeFactory::codes()
{
    return table().keys();
}

}  // namespace kv
