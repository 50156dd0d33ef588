/*
 * Turns a captured failure into the message of the exception that wraps it, rethrowing it to learn
 * its type.
 */
#include "PlexavianException.h"

#include <stdexcept>
#include <typeinfo>

namespace kv {

namespace {
QString describe(const std::exception_ptr& cause)
{
    if (!cause)
        return QString();
    try {
        // The project's own kind is caught ahead of std::exception, its base, which would
        // otherwise take it.
        std::rethrow_exception(cause);
    } catch (const PlexavianException& own) {
        return own.kindName() + QStringLiteral(": ") + own.getMessage();
    } catch (const std::exception& other) {
        return QString::fromLatin1(typeid(other).name()) + QStringLiteral(": ") + QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}
}  // namespace

// Members initialise in declaration order, so the cause is described before it is moved.
PlexavianException::PlexavianException(std::exception_ptr cause)
    : message_(describe(cause)), utf8_(message_.toStdString()), cause_(std::move(cause))
{
}

PlexavianException::PlexavianException(const QString& message, std::exception_ptr cause)
    : message_(message), utf8_(message.toStdString()), cause_(std::move(cause))
{
}

}  // namespace kv
