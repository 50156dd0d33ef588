/*
 * Turns typed lines into short strings that grammar tests can compare, with parser exceptions
 * mapped to fixed words. A table given to expectCases runs line by line through outcome, while
 * help and complete wrap the parser's help and completion calls. They share split, so the parser
 * receives words and never the raw spacing.
 */
#include "GrammarTestSupport.h"

#include "parser/ParserException.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

namespace kvtest {

namespace {
QStringList split(const QString& line)
{
    // Repeated spaces give no empty words, and a "?" typed against a word stays in it: "e?" is one
    // word, "e ?" is two.
    return line.trimmed().split(u' ', Qt::SkipEmptyParts);
}
}  // namespace

void useEdition(const char* edition)
{
    kv::SystemProperties::set(QStringLiteral("kv.product"), QString::fromLatin1(edition));
}

QString outcome(kv::Parser& parser, const QString& line, int* index)
{
    try {
        const QString cls = parser.parseSyntax(split(line));
        if (cls.isNull())
            return QStringLiteral("null");
        // Keeps the part after the last dot; a name without dots comes back whole.
        return cls.section(u'.', -1);
    } catch (const kv::InvalidInputException& e) {
        if (index)
            *index = e.getIndexOfError();
        return QStringLiteral("invalid");
    } catch (const kv::IncompleteCommandException&) {
        return QStringLiteral("incomplete");
    } catch (const kv::AmbiguousCommandException&) {
        return QStringLiteral("ambiguous");
    } catch (const kv::UnrecognizedCommandException&) {
        return QStringLiteral("unrecognized");
    }
}

void expectCases(kv::Parser& parser, std::initializer_list<ParseCase> cases)
{
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Reset for each case, so a column left by an earlier line can't satisfy a later check.
        int index = -1;
        const QString got = outcome(parser, QString::fromLatin1(c.line), &index);
        EXPECT_EQ(got.toStdString(), c.expect);
        // A case that leaves its column at -1 has only its outcome compared.
        if (got == QStringLiteral("invalid") && c.index >= 0) {
            EXPECT_EQ(index, c.index);
        }
    }
}

QString help(kv::Parser& parser, const QString& line)
{
    try {
        return parser.parseHelp(split(line), nullptr);
    } catch (const kv::ParserException& e) {
        return QStringLiteral("error:") + e.kindName();
    }
}

QString complete(kv::Parser& parser, const QString& line)
{
    QStringList words = split(line);
    try {
        return parser.parseCommandComplete(words);
    } catch (const kv::ParserException&) {
        return QStringLiteral("error");
    }
}

}  // namespace kvtest
