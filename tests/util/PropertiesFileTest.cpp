/*
 * Pins the text form of key and value files in both directions. Reading is driven by a table that
 * covers separators, escapes, continuations, comments and repeated keys, followed by tests for
 * malformed input and byte decoding. Writing is checked against exact escaped bytes, and the
 * result is then parsed again, so the writer and the parser have to agree with each other.
 */
#include "util/PropertiesFile.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using kv::PropertiesFile;

namespace {

struct ParseCase {
    const char* what;
    const char* text;
    const char* key;
    const char* value;  // nullptr: the key must be absent
};

const ParseCase kParseCases[] = {
    {"equals", "a=b", "a", "b"},
    {"colon", "a:b", "a", "b"},
    {"blank separator", "a b", "a", "b"},
    {"blanks around one separator", "a  =  b", "a", "b"},
    {"second separator belongs to value", "a==b", "a", "=b"},
    {"trailing blanks kept", "a=b  ", "a", "b  "},
    {"leading blanks of line skipped", " \t\fa=b", "a", "b"},
    {"escaped separator in key", "a\\=x=b", "a=x", "b"},
    {"escaped blank in key", "a\\ x=b", "a x", "b"},
    {"escapes", "a=\\t\\n\\r\\f\\\\\\q", "a", "\t\n\r\f\\q"},
    {"unicode escape", "a=\\u00e9\\u30A8", "a", "\xc3\xa9\xe3\x82\xa8"},
    {"continuation", "a=one\\\n    two", "a", "onetwo"},
    {"continuation with CRLF", "a=one\\\r\n\ttwo\r\nb=c", "a", "onetwo"},
    {"even backslashes do not continue", "a=one\\\\\nb=two", "a", "one\\"},
    {"CR line ends", "a=1\rb=2\r", "b", "2"},
    {"hash comment", "#a=1\nb=2", "a", nullptr},
    {"bang comment", "  !a=1", "a", nullptr},
    {"comment char inside a continuation is text", "a=x\\\n#y", "a", "x#y"},
    {"last value wins", "a=1\na=2", "a", "2"},
    {"key only", "a", "a", ""},
    {"malformed unicode escape kept as text", "a=\\u12G4", "a", "u12G4"},
};

}  // namespace

TEST(PropertiesFileTest, ParsesTheKeyValueForm)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.what);
        const auto result = PropertiesFile::parse(QString::fromUtf8(c.text));
        const QString key = QString::fromUtf8(c.key);
        if (c.value) {
            // value() gives an empty string for an absent key, which would pass the "key only"
            // row, so presence is asserted first.
            ASSERT_TRUE(result.entries.contains(key));
            EXPECT_EQ(result.entries.value(key), QString::fromUtf8(c.value));
        } else {
            EXPECT_FALSE(result.entries.contains(key));
        }
    }
}

TEST(PropertiesFileTest, MalformedEscapeIsReportedAndOtherEntriesStay)
{
    // The escape has two hex digits before the line ends. It costs one warning, and parsing goes
    // on with the next line.
    const auto result = PropertiesFile::parse(QStringLiteral("a=\\u00\nb=2\n"));
    EXPECT_EQ(result.warnings.size(), 1);
    EXPECT_EQ(result.entries.value(QStringLiteral("b")), QStringLiteral("2"));
}

TEST(PropertiesFileTest, BytesAreReadAsLatin1)
{
    // The QByteArray overload decodes the bytes itself. A lone 0xE9 is é in Latin-1 but not valid
    // UTF-8, so decoding as UTF-8 would not give this character.
    const auto result = PropertiesFile::parse(QByteArray("a=\xe9"));
    EXPECT_EQ(result.entries.value(QStringLiteral("a")), QString(QChar(0xe9)));
}

TEST(PropertiesFileTest, WritesDateLineThenEscapedEntriesThatReadBack)
{
    // A fixed time in UTC keeps the expected date line the same on every machine.
    const QDateTime when(QDate(2008, 3, 4), QTime(14, 5, 9), QTimeZone::utc());
    QHash<QString, QString> entries;
    entries.insert(QStringLiteral("plain"), QStringLiteral("value"));
    entries.insert(QStringLiteral("key with blank"), QStringLiteral(" lead=:#!\\ \t\n\r\f"));
    entries.insert(QStringLiteral("unicode"), QString::fromUtf8("\xc3\xa9\xe3\x82\xa8\x01"));
    entries.insert(QStringLiteral("empty"), QString());

    const QByteArray bytes = PropertiesFile::write(entries, when);
    const QList<QByteArray> lines = bytes.split('\n');
    EXPECT_EQ(lines.first(), QByteArray("#Tue Mar 04 14:05:09 UTC 2008"));
    // Blanks are escaped throughout the key, but in the value just the leading one is, since the
    // parser would skip it after the separator. The later blank, before \t, stays plain.
    EXPECT_TRUE(bytes.contains("key\\ with\\ blank=\\ lead\\=\\:\\#\\!\\\\ \\t\\n\\r\\f\n"));
    EXPECT_TRUE(bytes.contains("unicode=\\u00E9\\u30A8\\u0001\n"));
    for (char c : bytes)
        EXPECT_LT(static_cast<unsigned char>(c), 128);

    const auto back = PropertiesFile::parse(bytes);
    EXPECT_TRUE(back.warnings.isEmpty());
    // The count catches an extra entry, such as the date line being taken for a key instead of a
    // comment.
    EXPECT_EQ(back.entries.size(), entries.size());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        EXPECT_EQ(back.entries.value(it.key()), it.value().isNull() ? QString() : it.value()) << it.key().toStdString();
}
