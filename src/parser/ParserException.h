#pragma once

#include "PlexavianException.h"

namespace kv {

// Base of every parser error: carries the column (from 0, in the typed words
// joined by single blanks) at which the line fails, or -1 for none.
class ParserException : public PlexavianException {
public:
    ParserException() = default;
    explicit ParserException(std::exception_ptr cause) : PlexavianException(std::move(cause)) {}
    ParserException(const QString& message, int index) : PlexavianException(message), indexOfError_(index) {}
    explicit ParserException(const QString& message) : PlexavianException(message) {}
    explicit ParserException(int index) : indexOfError_(index) {}

    int getIndexOfError() const { return indexOfError_; }
    void setIndexOfError(int index) { indexOfError_ = index; }

    QString kindName() const override { return QStringLiteral("ParserException"); }

private:
    int indexOfError_ = -1;
};

// A word or value the grammar does not accept, at the first bad character.
class InvalidInputException : public ParserException {
public:
    InvalidInputException(const QString& message, int index) : ParserException(message, index) {}
    // A message alone points at the line's start, not at "no position".
    explicit InvalidInputException(const QString& message) : ParserException(message, 0) {}
    explicit InvalidInputException(int index) : ParserException(index) {}

    QString kindName() const override { return QStringLiteral("InvalidInputException"); }
};

// The words lead to no known key.
class UnrecognizedCommandException : public ParserException {
public:
    UnrecognizedCommandException() = default;
    explicit UnrecognizedCommandException(const QString& message) : ParserException(message) {}

    QString kindName() const override { return QStringLiteral("UnrecognizedCommandException"); }
};

// Every word was accepted, but the key names no command class.
class IncompleteCommandException : public ParserException {
public:
    IncompleteCommandException() = default;
    explicit IncompleteCommandException(const QString& message) : ParserException(message) {}

    QString kindName() const override { return QStringLiteral("IncompleteCommandException"); }
};

// The words form a key marked as an ambiguous abbreviation.
class AmbiguousCommandException : public ParserException {
public:
    AmbiguousCommandException() = default;
    explicit AmbiguousCommandException(const QString& message) : ParserException(message) {}

    QString kindName() const override { return QStringLiteral("AmbiguousCommandException"); }
};

}  // namespace kv
