/*
 * Builds the text shown when a setting's value is refused, and converts reasons to and from their
 * names. The constructor resolves the message once and keeps its UTF-8 bytes for what(), while
 * getMessage() works it out again on each call.
 */
#include "assessment/AssessmentValueException.h"

#include "assessment/AssessmentUtility.h"
#include "util/Resources.h"

#include <QVariant>

#include <stdexcept>

namespace kv {

AssessmentValueException::AssessmentValueException(Reason reason, const QString& key, const QString& name,
                                                   const QString& message)
    : reason_(reason), key_(key), name_(name), message_(message)
{
    // Runs after the members are set because getMessage() reads them. The bytes must live in a
    // member, since what() returns a pointer into them.
    what_ = getMessage().toUtf8();
}

QString AssessmentValueException::getMessage() const
{
    if (!message_.isNull() && !message_.trimmed().isEmpty())
        return message_;
    // A key too short to name a device reads as none rather than failing here.
    QString deviceName;
    QString deviceId;
    try {
        deviceName = AssessmentUtility::getDeviceName(key_);
        deviceId = AssessmentUtility::getDeviceId(key_);
    } catch (const AssessmentValueException&) {
        // Both are cleared together, so a key that yields a name but no id does not leave half a
        // device in the text.
        deviceName = deviceId = QString();
    }
    const auto arg = [](const QString& text) { return text.isNull() ? QVariant() : QVariant(text); };
    const QVariantList arguments{arg(name_), arg(deviceName), arg(deviceId)};
    switch (reason_) {
    case Reason::INVALID:
        return Resources::getInstance().getFormattedString(QStringLiteral("aveInvalid"), arguments);
    case Reason::EMPTY:
        return Resources::getInstance().getFormattedString(QStringLiteral("aveEmpty"), arguments);
    case Reason::ERROR:
        break;
    }
    return message_;
}

QString AssessmentValueException::reasonName(Reason reason)
{
    switch (reason) {
    case Reason::INVALID:
        return QStringLiteral("INVALID");
    case Reason::EMPTY:
        return QStringLiteral("EMPTY");
    case Reason::ERROR:
        break;
    }
    return QStringLiteral("ERROR");
}

AssessmentValueException::Reason AssessmentValueException::valueOf(const QString& name)
{
    if (name.isNull())
        throw std::invalid_argument("AssessmentValueException::Reason: name is null");
    // Matching goes through reasonName(), so the spellings live in one place; "invalid" in lower
    // case is not found.
    for (Reason reason : values()) {
        if (reasonName(reason) == name)
            return reason;
    }
    throw std::invalid_argument(
        ("No enum constant AssessmentValueException::Reason." + name).toUtf8().toStdString());
}

}  // namespace kv
