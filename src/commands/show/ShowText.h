#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace kv {

class AccessListEntry;
class Node;

// Column and template helpers the show commands share.
namespace showtext {

// The text followed by blanks up to `width`; a longer text stays whole.
inline QString pad(const QString& text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

// Blanks before the text up to `width`; a longer text stays whole.
inline QString padLeft(const QString& text, int width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

// A template with its numbered placeholders {0}, {1} ... filled by the
// message-format rules; the empty text for a template that could not be read.
QString fill(const std::optional<QString>& pattern, const QStringList& arguments);

// The text with its truly empty lines taken out, every line ending in "\n":
// the display shows a line of one blank as its empty line, never an empty one,
// whether or not the result is paged.
QString dropEmptyLines(const QString& text);

// The host name of a device: its "HOSTNAME" setting, else "Switch" for any
// switch and "Router" for every other device.
QString hostName(const Node& node);

// The body of an extended access-list entry as the listings print it after
// "permit" or "deny": protocol, both ends (host, network and wildcard, or
// any) and the port or option a tcp or icmp entry carries.
QString extendedEntryText(const AccessListEntry& entry);

}  // namespace showtext
}  // namespace kv
