#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// E-mail addresses as RFC 822 writes them: a bare address ("a.b@example.com")
// or a display name with the address in angle brackets ("Ann <ann@example.com>").
// Groups and comments are not accepted.
class MailAddress {
public:
    // The one address the text holds, as local@domain; none when the text holds
    // no address, more than one, or anything that is not an address.
    static std::optional<QString> parseSingle(const QString& text);
    // The comma-separated addresses of the text, each as local@domain; empty
    // entries are skipped; none when an entry is not an address or none is left.
    static std::optional<QStringList> parseList(const QString& text);
};

}  // namespace kv
