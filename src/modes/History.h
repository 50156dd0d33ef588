#pragma once

#include <QList>
#include <QString>

namespace kv {

// The bounded command history of one console session, newest entry first.
// Browsing moves a position through the entries; adding, resizing and
// clearing start browsing over from the newest entry.
class History {
public:
    static constexpr int DEFAULT_MAX_SIZE = 10;

    // A negative size stores nothing.
    explicit History(int maxSize = DEFAULT_MAX_SIZE);

    // The debug text; entries appear in their logged form.
    QString toString() const;
    // The capacity, not the number held.
    int size() const { return maxSize_; }
    // Keeps the newest `size` entries; a size below 1 empties the history.
    void resize(int size);
    // One entry older (stops at the oldest); the empty text when empty.
    QString previous();
    // One entry newer (stops at the newest); the empty text when empty.
    QString next();
    // The entries held, newest first.
    const QList<QString>& iterator() const { return list_; }
    int historySize() const { return static_cast<int>(list_.size()); }
    void clear();
    void add(const QString& item) { add(item, item); }
    // `logged` is the entry as the debug text shows it (its secrets masked).
    void add(const QString& item, const QString& logged);

private:
    QList<QString> list_;
    QList<QString> logged_;  // parallel to list_
    int pos_ = -1;
    int maxSize_;
};

}  // namespace kv
