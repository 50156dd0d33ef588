/*
 * Keeps the state of a prompt dialogue and judges the answers, while acting on the stored action
 * codes is left to the caller. nextLine hands out a line and moves the position on, typed
 * characters gather in the input, and match then checks an answer against the entry for the line
 * shown last. InputSequenceList walks through the steps, keeps stored answers by step index and
 * joins them to the command's own words.
 */
#include "commands/InputSequence.h"

#include "util/Logging.h"

namespace kv {

namespace {

auto listLogger = logging::getLogger("InputSequenceList");

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool hasNonBlank(const QString& text)
{
    // Characters up to U+0020 count as blank, so tabs and other control characters do too.
    for (QChar c : text) {
        if (c > QLatin1Char(' '))
            return true;
    }
    return false;
}

}  // namespace

// The sixth argument here is the initial message, but in the longer overload it is the success
// value, so mind the order when switching between them.
InputSequence::InputSequence(QStringList lines, QStringList answers, int successAction, int failureAction,
                             QString failureValue, QString initMsg, bool hideInput, bool maskInput,
                             bool singleKeyInput)
    : InputSequence(std::move(lines), std::move(answers), successAction, failureAction, std::move(failureValue),
                    QString(QLatin1String("")), std::move(initMsg), hideInput, maskInput, singleKeyInput)
{
}

InputSequence::InputSequence(QStringList lines, QStringList answers, int successAction, int failureAction,
                             QString failureValue, QString successValue, QString initMsg, bool hideInput,
                             bool maskInput, bool singleKeyInput)
    : lines_(std::move(lines)),
      answers_(std::move(answers)),
      successAction_(successAction),
      failureAction_(failureAction),
      successValue_(std::move(successValue)),
      failureValue_(std::move(failureValue)),
      initMsg_(std::move(initMsg)),
      hideInput_(hideInput),
      maskInput_(maskInput),
      singleKeyInput_(singleKeyInput)
{
}

void InputSequence::reset()
{
    // Lines and answers stay, so the same step can be asked again from its first line.
    clearInput();
    pos_ = 0;
}

void InputSequence::removeLastCharFromInput()
{
    // Erasing the last character leaves the input set but empty; getInput gives an empty text
    // either way.
    if (input_ && !input_->isEmpty())
        input_->chop(1);
}

void InputSequence::appendInput(QChar c)
{
    if (!input_)
        input_ = QString();
    input_->append(c);
}

QString InputSequence::nextLine()
{
    if (lines_.isEmpty())
        return QString(QLatin1String(""));
    // The position counts the lines shown and stops at the line count, so getLinesRemaining never
    // drops below 0. With three lines, a fourth call repeats the third and the position stays 3.
    if (pos_ < lines_.size())
        return lines_.at(pos_++);
    return lines_.last();
}

QString InputSequence::getLastLine() const
{
    if (lines_.isEmpty())
        return QString(QLatin1String(""));
    return lines_.at(pos_ > 0 ? pos_ - 1 : 0);
}

bool InputSequence::match(const std::optional<QString>& answer) const
{
    if (!answer)
        return false;
    // The position is already one past the line shown: after the first nextLine it is 1 and entry
    // 0 applies. A line without an entry of its own refuses every answer.
    const int index = pos_ > 0 ? pos_ - 1 : 0;
    if (index >= answers_.size())
        return false;
    const QString& a = *answer;
    // Commas separate the alternatives and blanks around them are kept, so "yes,y" accepts either
    // word in any case.
    for (const QString& entry : answers_.at(index).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (entry.compare(a, Qt::CaseInsensitive) == 0)
            return true;
        // Just Return or one single blank passes here; two blanks do not.
        if (entry == ENTER && (a.isEmpty() || a == QLatin1String(" ")))
            return true;
        if (entry == NOT_BLANK && hasNonBlank(a))
            return true;
        // Even an empty answer passes, but a missing one was refused above.
        if (entry == ANY)
            return true;
    }
    return false;
}

QString InputSequence::toString() const
{
    // The accepted answers may hold a password; the debug text never shows them.
    QString text = QStringLiteral("InputSequence[ lineCount=%1, pos=%2, linesRemaining=%3, lines=")
                       .arg(getLineCount())
                       .arg(pos_)
                       .arg(getLinesRemaining());
    for (const QString& line : lines_)
        text += QStringLiteral(" '") + line + QLatin1Char('\'');
    text += QStringLiteral(", answers= ");
    // The five stars do not give away an answer's length. Steps without hideInput_ print their
    // answers, so a step with a secret answer must set it.
    for (int i = 0; i < answers_.size(); ++i)
        text += hideInput_ ? QStringLiteral("'*****' ") : QLatin1Char('\'') + answers_.at(i) + QStringLiteral("' ");
    return text + QStringLiteral(", successAction=") + QString::number(successAction_)
        + QStringLiteral(", failureAction=") + QString::number(failureAction_) + QStringLiteral(", failureValue=")
        + failureValue_ + QStringLiteral(", successValue=") + successValue_ + QStringLiteral(", initMsg=")
        + initMsg_ + QStringLiteral(", hideInput=") + flag(hideInput_) + QStringLiteral(", maskInput=")
        + flag(maskInput_) + QStringLiteral(", singleKeyInput=") + flag(singleKeyInput_) + QStringLiteral(" ]");
}

InputSequenceList::InputSequenceList(std::shared_ptr<InputSequence> first, QStringList commandLine)
    : commandLine_(std::move(commandLine))
{
    list_.append(std::move(first));
}

void InputSequenceList::incrementCurrentIndex()
{
    // With three steps the index runs 0, 1, 2 and then stays 2, so it never leaves the list.
    if (currentIdx_ + 1 < list_.size())
        ++currentIdx_;
}

std::optional<QString> InputSequenceList::getArgument(int index) const
{
    const auto it = map_.constFind(index);
    if (it == map_.constEnd())
        return std::nullopt;
    return *it;
}

InputSequence* InputSequenceList::get(int index) const
{
    // The list keeps ownership, so the pointer must not be deleted. An empty list gives null for
    // the current step too.
    return index >= 0 && index < list_.size() ? list_.at(index).get() : nullptr;
}

void InputSequenceList::add(int index, std::shared_ptr<InputSequence> step)
{
    // An index outside the list is moved to the nearest end. Later steps shift, but stored answers
    // and the current index keep their numbers, so insert steps before answers are stored.
    list_.insert(qBound(0, index, static_cast<int>(list_.size())), std::move(step));
}

QString InputSequenceList::buildCommandLine() const
{
    QString line;
    for (const QString& word : commandLine_)
        line += word + QLatin1Char(' ');
    // Steps without a stored answer add nothing: "configure terminal" with no answers gives
    // "configure terminal " with its closing blank.
    for (int i = 0; i < list_.size(); ++i) {
        const auto it = map_.constFind(i);
        if (it != map_.constEnd())
            line += *it + QLatin1Char(' ');
        KV_LOG_DEBUG(listLogger, QStringLiteral("commandLine=") + line);
    }
    return line;
}

}  // namespace kv
