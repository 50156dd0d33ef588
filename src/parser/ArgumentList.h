#pragma once

#include "parser/Argument.h"

#include <QList>
#include <QString>

namespace kv {

// The keywords of one argument-list file, in file order: the parser takes the
// first argument in this order that accepts a word.
class ArgumentList {
public:
    ArgumentList() = default;
    // Reads the resource; a failure is logged and the list keeps what was read.
    explicit ArgumentList(const QString& resourceName);
    virtual ~ArgumentList() = default;
    ArgumentList(const ArgumentList&) = default;
    ArgumentList(ArgumentList&&) = default;
    ArgumentList& operator=(const ArgumentList&) = default;
    ArgumentList& operator=(ArgumentList&&) = default;

    virtual QString toString() const;
    virtual int size() const { return static_cast<int>(list_.size()); }
    QList<Argument>::const_iterator begin() const { return list_.cbegin(); }
    QList<Argument>::const_iterator end() const { return list_.cend(); }
    virtual const Argument& get(int index) const { return list_.at(index); }

    // The first argument, in file order, that accepts `word` at `level`; null for none.
    const Argument* findMatch(const QString& word, int level) const;

protected:
    // Appends one argument per argument line; throws on a missing resource or a malformed line.
    virtual void buildList(const QString& resourceName);

private:
    void parseLine(const QString& line);

    QList<Argument> list_;
};

}  // namespace kv
