#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <vector>

namespace kv {

// Refuses a value for one setting of an assessment item. Without a usable
// message it builds the user's text from the setting's name and the device the
// key names.
class AssessmentValueException : public std::exception {
public:
    enum class Reason { INVALID = 0, EMPTY = 1, ERROR = 2 };

    // A null text is none.
    AssessmentValueException(Reason reason, const QString& key, const QString& name, const QString& message);
    AssessmentValueException(Reason reason, const QString& key, const QString& name)
        : AssessmentValueException(reason, key, name, QString())
    {
    }

    Reason getReason() const { return reason_; }
    const QString& getKey() const { return key_; }
    const QString& getName() const { return name_; }
    // The given message when it holds more than blanks; else, for INVALID and
    // EMPTY, the bundle's text; for ERROR the message as given (maybe null).
    QString getMessage() const;
    const char* what() const noexcept override { return what_.constData(); }

    static QString reasonName(Reason reason);
    static std::vector<Reason> values() { return {Reason::INVALID, Reason::EMPTY, Reason::ERROR}; }
    // Exact names only; anything else throws std::invalid_argument naming the text.
    static Reason valueOf(const QString& name);

private:
    Reason reason_;
    QString key_;
    QString name_;
    QString message_;
    QByteArray what_;
};

}  // namespace kv
