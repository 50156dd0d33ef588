/*
 * Stores a session's commands in two lists, one with the real text for recall and one with the
 * text for logs. Both lists must grow and shrink together, because toString pairs them by index. A
 * position of -1 means browsing has not begun.
 */
#include "modes/History.h"

namespace kv {

History::History(int maxSize) : maxSize_(maxSize < 0 ? 0 : maxSize) {}

QString History::toString() const
{
    QString text = QStringLiteral("History [ maxSize=%1, size=%2, pos=%3, list= ")
                       .arg(maxSize_)
                       .arg(list_.size())
                       .arg(pos_);
    if (list_.isEmpty())
        text += QStringLiteral("EMPTY");
    for (int i = 0; i < list_.size(); ++i)
        text += QStringLiteral("  item%1=%2").arg(i).arg(logged_.at(i));
    return text + QStringLiteral(" ]");
}

void History::resize(int size)
{
    pos_ = -1;
    if (size <= 0) {
        list_.clear();
        logged_.clear();
        maxSize_ = 0;
        return;
    }
    maxSize_ = size;
    while (list_.size() > size) {
        list_.removeLast();
        logged_.removeLast();
    }
}

QString History::previous()
{
    if (list_.isEmpty())
        return QString();
    // With two entries, successive calls move pos_ from -1 to 0, then to 1, where it stays.
    if (pos_ + 1 < list_.size())
        ++pos_;
    return list_.at(pos_);
}

QString History::next()
{
    if (list_.isEmpty())
        return QString();
    // From -1 or 0 this gives the newest entry.
    pos_ = pos_ - 1 < 0 ? 0 : pos_ - 1;
    return list_.at(pos_);
}

void History::clear()
{
    list_.clear();
    logged_.clear();
    pos_ = -1;
}

void History::add(const QString& item, const QString& logged)
{
    if (maxSize_ > 0) {
        // Makes room first, so the size never exceeds maxSize_.
        if (list_.size() >= maxSize_) {
            list_.removeLast();
            logged_.removeLast();
        }
        list_.prepend(item);
        logged_.prepend(logged);
    }
    pos_ = -1;
}

}  // namespace kv
