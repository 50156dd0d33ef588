#include "PlexavianException.h"

#include <stdexcept>
#include <typeinfo>

namespace kv {

namespace {
QString describe(const std::exception& cause)
{
    if (const auto* own = dynamic_cast<const PlexavianException*>(&cause))
        return own->kindName() + QStringLiteral(": ") + own->getMessage();
    return QString::fromLatin1(typeid(cause).name()) + QStringLiteral(": ") + QString::fromUtf8(cause.what());
}

std::exception_ptr copyOf(const std::exception& cause)
{
    if (const auto* own = dynamic_cast<const PlexavianException*>(&cause))
        return std::make_exception_ptr(*own);
    return std::make_exception_ptr(std::runtime_error(cause.what()));
}
}  // namespace

PlexavianException::PlexavianException(const std::exception& cause)
    : message_(describe(cause)), utf8_(message_.toStdString()), cause_(copyOf(cause))
{
}

PlexavianException::PlexavianException(std::exception_ptr cause, const QString& description)
    : message_(description), utf8_(description.toStdString()), cause_(std::move(cause))
{
}

}  // namespace kv
