#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <optional>

namespace kv {

// A file attached to a network, kept by its full name.
class Attachment {
public:
    // Throws std::invalid_argument when the file name has no ".".
    Attachment(const QString& fileName, const QByteArray& data);
    // Decodes Base64 text; blanks, tabs and line breaks are skipped.
    static Attachment fromEncoded(const QString& fileName, const QString& encoded);

    void setPoint(const std::optional<QPoint>& point) { point_ = point; }
    void setName(const QString& name) { name_ = name; }
    void setExtension(const QString& extension) { extension_ = extension; }
    void setData(const QByteArray& data) { data_ = data; }
    const std::optional<QPoint>& getPoint() const { return point_; }
    const QString& getName() const { return name_; }
    QString getFullName() const { return name_ + QLatin1Char('.') + extension_; }
    const QString& getExtension() const { return extension_; }
    // Base64 in lines of 76 characters, each ended by a line feed.
    QString getEncodedData() const;
    const QByteArray& getData() const { return data_; }

private:
    QString name_;
    QString extension_;
    QByteArray data_;
    std::optional<QPoint> point_;
};

}  // namespace kv
