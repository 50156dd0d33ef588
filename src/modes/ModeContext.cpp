#include "modes/ModeContext.h"

#include "modes/Mode.h"
#include "parser/Parser.h"
#include "util/Logging.h"
#include "util/SecretMask.h"

#include <stdexcept>

namespace kv {

namespace {

auto logger = logging::getLogger("ModeContext");

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool isSwitchType(int type)
{
    switch (type) {
    case 202: case 204: case 208: case 216: case 232:
    case 2202: case 2204: case 2208: case 2216: case 2232: case 2264: case 2512: case 21024:
    case 3202: case 3204: case 3208: case 3216: case 3232: case 3264: case 3512: case 31024:
    case 4202: case 4204: case 4208: case 4216: case 4232: case 4264: case 4512:
        return true;
    default:
        return false;
    }
}

bool isRouterType(int type)
{
    switch (type) {
    case 102: case 104: case 108: case 116: case 132: case 164: case 228: case 1128: case 1256: case 1512:
    case 11024: case 11048: case 11096: case 11192: case 11384: case 11768: case 12002: case 12004: case 12008:
        return true;
    default:
        return false;
    }
}

}  // namespace

ModeContext::ModeContext(Mode* start) : mode_(start)
{
    if (!mode_)
        throw std::invalid_argument("a mode context needs a starting mode");
}

void ModeContext::setMode(Mode* mode)
{
    // A session always has a mode; an absent one is a programming error upstream.
    if (mode)
        mode_ = mode;
}

QString ModeContext::toString() const
{
    const auto data = getModeDataAsString();
    return QStringLiteral("ModeContext [ mode=") + mode_->toString() + QStringLiteral(", userPrivHistory=")
        + userPrivHistory_.toString() + QStringLiteral(", confHistory=") + confHistory_.toString()
        + QStringLiteral(", modeData=") + data.value_or(QStringLiteral("null")) + QStringLiteral(", reinitialize=")
        + flag(reinitialize_) + QStringLiteral(", answerAccepted=") + flag(answerAccepted_)
        // The answer may be a password: the debug text never shows it.
        + QStringLiteral(", answer=") + (answer_ ? SecretMask::kMask : QStringLiteral("null")) + QStringLiteral(", telnet=")
        + flag(telnet_) + QStringLiteral(", isRouterMode=") + flag(isRouterMode()) + QStringLiteral(", isSwitchMode=")
        + flag(isSwitchMode()) + QStringLiteral(", isHostMode=") + flag(isHostMode())
        + QStringLiteral(", isSubInterfaceMode=") + flag(isSubInterfaceMode()) + QStringLiteral(" ]");
}

void ModeContext::resizeHistory(int size)
{
    userPrivHistory_.resize(size);
    confHistory_.resize(size);
}

bool ModeContext::isSwitchMode() const { return isSwitchType(getModeType()); }
bool ModeContext::isSubInterfaceMode() const { return getModeType() == 164 || getModeType() == 228; }
bool ModeContext::isRouterMode() const { return isRouterType(getModeType()); }
bool ModeContext::isHostMode() const { return getModeType() == 302; }
QString ModeContext::getPrompt() const { return mode_->getPrompt(); }
Parser* ModeContext::getParser() const { return mode_->getParser(); }
int ModeContext::getModeType() const { return mode_->getType(); }
History& ModeContext::currentHistory() const { return mode_->getHistory(const_cast<ModeContext&>(*this)); }
QString ModeContext::getPreviousInHistory() { return currentHistory().previous(); }
QString ModeContext::getNextInHistory() { return currentHistory().next(); }
int ModeContext::getHistorySize() const { return currentHistory().size(); }
QList<QString> ModeContext::getHistoryIterator() const { return currentHistory().iterator(); }
int ModeContext::getCurrentHistorySize() const { return currentHistory().historySize(); }
void ModeContext::addToHistory(const QString& line)
{
    // Masked by the grammar of the mode it was typed in: the debug text shows it later, in another mode.
    addToHistory(line, Parser::maskForLog(getParser(), line));
}

void ModeContext::addToHistory(const QString& line, const QString& masked)
{
    currentHistory().add(line, masked);
}

std::optional<QString> ModeContext::getModeDataAsString() const
{
    if (!modeData_.isValid() || modeData_.isNull())
        return std::nullopt;
    return modeData_.toString();
}

void ModeContext::clearHistory()
{
    userPrivHistory_.clear();
    confHistory_.clear();
}

void ModeContext::change(int code)
{
    const bool debug = logger->isDebugEnabled();
    if (debug) {
        KV_LOG_DEBUG(logger, QStringLiteral("mode before change ") + toString());
        KV_LOG_DEBUG(logger, QStringLiteral("mode changing to type=") + QString::number(code));
        KV_LOG_DEBUG(logger, QStringLiteral("modeData before change ")
                                 + getModeDataAsString().value_or(QStringLiteral("null")));
    }
    modeData_ = QVariant();
    Mode& m = *mode_;
    switch (code) {
    case 10: m.enable(*this); break;
    case 11: m.configRouterIGRP(*this); break;
    case 20: m.end(*this); break;
    case 22: m.configRouterEIGRP(*this); break;
    case 30: m.exit(*this); break;
    case 33: m.configRouterOSPF(*this); break;
    case 40: m.disable(*this); break;
    case 44: m.configInterfaceE(*this); break;
    case 50: m.logout(*this); break;
    case 55: m.configInterfaceF(*this); break;
    case 60: m.ctrlZ(*this); break;
    case 66: m.configInterfaceS(*this); break;
    case 70: m.config(*this); break;
    case 77: m.configInterfaceV(*this); break;
    case 80: m.configLine(*this); break;
    case 88: m.configInterfaceL(*this); break;
    case 90: m.configRouterRIP(*this); break;
    case 99: m.configSubInterfaceF(*this); break;
    case 111: m.configSubInterfaceS(*this); break;
    case 222: m.vlanDatabase(*this); break;
    case 333: m.romMonitor(*this); break;
    case 444: m.configStandardNacl(*this); break;
    case 555: m.configExtendedNacl(*this); break;
    case 666: m.configRouterISIS(*this); break;
    case 777: m.configRouterBGP(*this); break;
    case 888: m.configDhcp(*this); break;
    case 999: m.configVlan(*this); break;
    default:
        KV_LOG_WARN(logger, "change to mode type not found.");
        break;
    }
    if (debug)
        KV_LOG_DEBUG(logger, QStringLiteral("mode after change ") + toString());
}

}  // namespace kv
