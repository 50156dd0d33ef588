#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// One keyword of a mode: its canonical key, every accepted spelling in file
// order, and the word positions (from 1) at which it may stand.
class Argument {
public:
    Argument(QString key, QStringList spellings, QList<int> levels);
    virtual ~Argument() = default;

    virtual QString toString() const;
    // Longest run of leading characters of `typed` that agrees exactly with
    // one spelling; 0 when `level` is not one of the keyword's positions.
    virtual int partialMatch(const QString& typed, int level) const;
    // Whether the whole word equals a listed spelling (case ignored) at `level`.
    virtual bool match(const QString& word, int level) const;
    virtual QString getKeyAsCharArray() const { return QString(key_.constData(), key_.size()); }
    virtual QString getKey() const { return key_; }

    const QStringList& spellings() const { return args_; }
    const QList<int>& levels() const { return levels_; }

private:
    bool inLevel(int level) const;

    QString key_;
    QStringList args_;
    QList<int> levels_;
};

}  // namespace kv
