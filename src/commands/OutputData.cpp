/*
 * Cuts a command's text into the places of its non-empty lines and hands them out one at a time
 * for paging. setOutputData fills the line table and rewinds the position; nextLine then moves the
 * position forward until it equals the line count. A result built from prompt steps starts with a
 * null text and no lines.
 */
#include "commands/OutputData.h"

namespace kv {

OutputData::OutputData(const QString& text) { setOutputData(text); }

OutputData::OutputData(std::shared_ptr<InputSequenceList> steps) : steps_(std::move(steps)) {}

void OutputData::setOutputData(const QString& text)
{
    // A null text skips the cutting, so the old lines, still backed by linesText_, are paged again
    // from the first one.
    if (!text.isNull())
        convertStringToArray(text);
    output_ = text;
    pos_ = 0;
}

void OutputData::convertStringToArray(const QString& text)
{
    // Only the places of the non-empty pieces between line breaks; the text
    // itself is shared, not copied.
    linesText_ = text;
    ary_.clear();
    // Room for lines of about a routing show's width, without counting them first.
    ary_.reserve(text.size() / 48 + 1);
    const QStringView view(text);
    qsizetype start = 0;
    // With 'a', two line breaks and 'bc' the size is 5 and the table gets {0,1} and {3,2}; the
    // empty piece at 2 is dropped. An empty text passes through once and adds nothing.
    while (start <= view.size()) {
        qsizetype end = view.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = view.size();
        if (end > start)
            ary_.append(Line{start, end - start});
        start = end + 1;
    }
}

QString OutputData::lineAt(qsizetype index) const
{
    const Line& line = ary_.at(index);
    return linesText_.sliced(line.start, line.size);
}

QString OutputData::nextLine()
{
    if (ary_.isEmpty())
        return QString(QLatin1String(""));
    if (pos_ < ary_.size())
        return lineAt(pos_++);
    // pos_ is left at the line count here, so getLinesRemaining stays at 0 instead of going
    // negative.
    return lineAt(ary_.size() - 1);
}

bool OutputData::containsDelay() const { return !output_.isNull() && output_.contains(QLatin1String("$D$")); }

QString OutputData::toString() const
{
    return QStringLiteral("OutputData[outputData==") + (output_.isNull() ? QStringLiteral("null") : output_)
        + QStringLiteral(", lineCount=") + QString::number(getLineCount()) + QStringLiteral(", pos=")
        + QString::number(pos_) + QStringLiteral(", linesRemaining=") + QString::number(getLinesRemaining())
        + QStringLiteral(", promptText=") + promptText_.value_or(QStringLiteral("null"))
        + QStringLiteral(", containsDelay=") + (containsDelay() ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", hasISL=") + (steps_ ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", ISL Size=") + QString::number(steps_ ? steps_->size() : 0) + QStringLiteral(" ]");
}

}  // namespace kv
