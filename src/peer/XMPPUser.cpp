#include "peer/XMPPUser.h"

namespace kv {

XMPPUser::XMPPUser(const QString& id) : id_(id)
{
    const qsizetype at = id.indexOf(QLatin1Char('@'));
    if (at < 0)
        return;
    name_ = id.left(at);
    // A "/" before the "@" belongs to the name: the server and resource are
    // looked for after the "@" only.
    const qsizetype slash = id.indexOf(QLatin1Char('/'), at + 1);
    if (slash < 0) {
        server_ = id.mid(at + 1);
        resource_ = QStringLiteral("NA");
    } else {
        server_ = id.mid(at + 1, slash - at - 1);
        resource_ = id.mid(slash + 1);
    }
}

QString XMPPUser::getIdSansResource() const { return bare(id_); }

QString XMPPUser::bare(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

}  // namespace kv
