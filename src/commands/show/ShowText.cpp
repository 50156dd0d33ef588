/*
 * Builds the texts that show commands print, from templates, raw output and device settings; the
 * functions keep no state and each returns its own string.
 */
#include "commands/show/ShowText.h"

#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/packet/AccessList.h"
#include "util/AbstractResources.h"

namespace kv::showtext {

QString fill(const std::optional<QString>& pattern, const QStringList& arguments)
{
    if (!pattern)
        return QString(QLatin1String(""));
    QVariantList values;
    // A null text would print as "null"; every placeholder takes a text.
    for (const QString& a : arguments)
        values << (a.isNull() ? QString(QLatin1String("")) : a);
    return AbstractResources::formatPattern(*pattern, values);
}

QString dropEmptyLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A line holding one blank is not empty to SkipEmptyParts and survives: "a\n\n \nb" becomes
    // "a\n \nb\n".
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        out += line;
        out += QLatin1Char('\n');
    }
    return out;
}

QString hostName(const Node& node)
{
    // A device without a running configuration falls through to the default below, just like one
    // whose setting is missing.
    if (const Config* config = node.getRunningConfig()) {
        if (const auto name = config->getString(QString(Node::HOSTNAME)))
            return *name;
    }
    return node.isSwitch() ? QStringLiteral("Switch") : QStringLiteral("Router");
}

QString extendedEntryText(const AccessListEntry& entry)
{
    return entry.extendedText();
}

}  // namespace kv::showtext
