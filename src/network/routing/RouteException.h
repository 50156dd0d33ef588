#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <string>

namespace kv {

// A packet could not be sent or delivered. It carries the troubleshooting texts
// that explain why; the starter of the packet chain puts them on the network's list.
// Deliberately not a PlexavianException: the packet path and the protocols catch it on its own.
class RouteException : public std::exception {
public:
    RouteException() = default;
    explicit RouteException(const QStringList& errors) : errors_(errors), utf8_(errors.join(QString()).toStdString()) {}

    const QStringList& getErrors() const { return errors_; }
    const char* what() const noexcept override { return utf8_.empty() ? "RouteException" : utf8_.c_str(); }

private:
    QStringList errors_;
    std::string utf8_;
};

}  // namespace kv
