/*
 * Splits an attachment's file name and converts its bytes to and from Base64 text.
 */
#include "network/Attachment.h"

#include <stdexcept>

namespace kv {

Attachment::Attachment(const QString& fileName, const QByteArray& data) : data_(data)
{
    // The last dot decides: "lab.tar.gz" gives name "lab.tar" and extension "gz", while "notes."
    // gives an empty extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        throw std::invalid_argument(("Attachment file name has no extension: " + fileName).toStdString());
    name_ = fileName.left(dot);
    extension_ = fileName.mid(dot + 1);
}

Attachment Attachment::fromEncoded(const QString& fileName, const QString& encoded)
{
    QByteArray compact;
    for (const QChar c : encoded) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            compact.append(c.toLatin1());
    }
    // Decoding is strict and stops at any foreign character, which is why the line breaks
    // getEncodedData writes are dropped first.
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::invalid_argument(("Attachment data is not valid Base64: " + fileName).toStdString());
    return Attachment(fileName, *decoded);
}

QString Attachment::getEncodedData() const
{
    const QByteArray all = data_.toBase64();
    QString out;
    // 100 bytes encode to 136 characters, written as lines of 76 and 60; empty data gives empty
    // text.
    for (qsizetype i = 0; i < all.size(); i += 76)
        out += QString::fromLatin1(all.mid(i, 76)) + QLatin1Char('\n');
    return out;
}

}  // namespace kv
