#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// An item key split at every "_" into fields, counted from one; empty fields
// at the end are dropped. Every item key goes through here, so a key that is
// too short, or text where a number belongs, is a value error (INVALID) that
// names the key, never an out-of-range read. Entry texts may hold "_": they
// are taken from both ends of the key.
class ItemKey {
public:
    explicit ItemKey(const QString& key);

    const QString& text() const { return key_; }
    int size() const { return static_cast<int>(fields_.size()); }
    const QStringList& fields() const { return fields_; }
    bool has(int n) const { return n >= 1 && n <= size(); }
    // Field n; a missing field is a value error.
    const QString& field(int n) const;
    // Field n as a strict decimal (optional minus, digits only, within 64 bits).
    qint64 number(int n) const;
    int integer(int n) const;
    // Fields n to the end joined again with "_".
    QString from(int n) const;
    // The fields after the first `head` and before the last `tail`, joined with
    // "_": the entry text of a key whose own fields stand at both ends.
    QString between(int head, int tail) const;
    // Field k counted from the end (1 is the last).
    const QString& fromEnd(int k) const;

    // The value error of this key.
    [[noreturn]] void invalid() const;

private:
    QString key_;
    QStringList fields_;
};

// The key operations that items, the readers and writers of device settings,
// and the value errors share.
class AssessmentUtility {
public:
    // The device group name a key names ("Host", "Router 2600", ...), or none
    // (a null text). A "PORT" or "PROTOCOL" key too short to name one is a value
    // error.
    static QString getDeviceName(const QString& key);
    // The device id a key names, or none.
    static QString getDeviceId(const QString& key);
    // When `fields` holds more than n fields, those from place `from` (counted
    // from zero) to the end joined with "_" (empty past the end); otherwise the
    // field at place `from` alone (empty past the end).
    static QString getDelimtedString(const QStringList& fields, int from, int n);
    // The five device group names, in the order keys are tested against them.
    static const QStringList& deviceGroupNames();
};

}  // namespace kv
