/*
 * Turns an input text file into one of two output files, with the type number choosing the
 * conversion. The constructor does all the work, so main checks the arguments, builds one object
 * and turns an exception into exit code 1. Both conversions read the whole input first, build the
 * result in memory and write last, so input that cannot be read or converted leaves the output
 * file as it was.
 */
#include "CodeTools.h"

#include "util/AtomicFile.h"
#include "util/Logging.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace kv {

namespace {

auto logger = logging::getLogger("CodeTools");

// The checker's notice for a class file it could not parse, and where its
// report names a source file.
const QString kMalformedNotice = QStringLiteral("Malformed class file");
const QString kSourceMarker = QStringLiteral(".java:");

}  // namespace

const QString CodeTools::ls = QStringLiteral("\n");

int CodeTools::main(const QStringList& arguments)
{
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: codetools <type: 1 checker report, 2 address triples> <input file>\n");
        return 1;
    }
    bool ok = false;
    const int type = arguments.at(0).toInt(&ok);
    // toInt also clears ok for a number that does not fit an int, so this refuses overflow as well
    // as letters.
    if (!ok) {
        std::fprintf(stderr, "codetools: the type must be a decimal number, not '%s'\n", qPrintable(arguments.at(0)));
        return 1;
    }
    try {
        CodeTools tools(type, arguments.at(1));
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("problem creating the tools type=%1 name=%2 ").arg(type).arg(arguments.at(1))
                                 + QString::fromLocal8Bit(e.what()));
        return 1;
    }
    return 0;
}

CodeTools::CodeTools(int type, const QString& name)
{
    if (type == JLINT)
        jlint(name);
    else if (type == CSV)
        csv(name);
    else
        KV_LOG_INFO(logger, QStringLiteral("Not a valid type %1").arg(type));
}

QStringList CodeTools::readLines(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((name + QStringLiteral(": ") + file.errorString()).toStdString());
    QTextStream in(&file);
    QStringList lines;
    QString line;
    // readLineInto drops the line ending, "\n" or "\r\n", so the list holds plain text.
    while (in.readLineInto(&line))
        lines.append(line);
    return lines;
}

void CodeTools::saveFile(const QString& fileName, const QString& content)
{
    QString why;
    if (!kv::AtomicFile::replace(fileName, content.toLocal8Bit(), &why))
        throw std::runtime_error((fileName + QStringLiteral(": ") + why).toStdString());
}

QString CodeTools::jlintPage(const QStringList& reportLines)
{
    QString page = QStringLiteral(
        "<html><body><center><h3>JLINT Error Messages<h3></center><br><right><h4>COUNTER Errors</h4></right><br>"
        "<table border=\"1\"><tr><th>File</th><th>Line Number</th><th>Message</th></tr>");
    int count = 0;
    for (const QString& line : reportLines) {
        const QString trimmed = line.trimmed();
        // Lines skipped here make no row and are not counted. The minimum of six characters also
        // protects the cut below: a line of five would give mid() a length of -1, which Qt takes
        // as "up to the end".
        if (trimmed.size() < 6 || line.startsWith(u'!') || trimmed.startsWith(QLatin1String("File"))
            || line.indexOf(kMalformedNotice, 1) >= 0 || line.startsWith(u' ') || line.startsWith(QLatin1String("Verification")))
            continue;
        ++count;
        // Drops the first five characters and the last one. "xxxx a/B.java:12: Unused value."
        // leaves "a/B.java:12: Unused value", which gives the file "a/B", the number "12" and the
        // message "Unused value".
        const QString rest = line.mid(5, line.size() - 6);
        QString file;
        QString after = rest;
        const qsizetype at = rest.indexOf(kSourceMarker);
        if (at >= 0) {
            file = rest.left(at);
            after = rest.mid(at + kSourceMarker.size());
        } else {
            file = rest;
        }
        const QStringList pieces = after.split(QStringLiteral(": "));
        // value() gives an empty string for a piece that is not there, so a short line gets "NA"
        // or "No Message" where indexing would fail.
        const QString number = pieces.value(0).isEmpty() ? QStringLiteral("NA") : pieces.value(0);
        const QString message = pieces.value(1).isEmpty() ? QStringLiteral("No Message") : pieces.value(1);
        // Escaped so that messages naming generic types stay visible in a browser.
        page += QStringLiteral("<tr><td>") + file.toHtmlEscaped() + QStringLiteral("</td><td>") + number.toHtmlEscaped()
            + QStringLiteral("</td><td>") + message.toHtmlEscaped() + QStringLiteral("</td></tr>");
    }
    page += QStringLiteral("</table></body></html>");
    page.replace(QStringLiteral("COUNTER"), QString::number(count));
    return page;
}

QString CodeTools::csvLines(const QStringList& inputLines)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString out;
    for (const QString& line : inputLines) {
        const QStringList tokens = line.trimmed().split(blanks, Qt::SkipEmptyParts);
        // Tokens after the third are ignored. A blank line has none and so ends the whole
        // conversion.
        if (tokens.size() < 3)
            throw std::runtime_error(("fewer than three addresses in line: " + line).toStdString());
        out += QStringLiteral("startEndMaskAddresses.add(buildAddrArray(\"%1\", \"%2\", \"%3\"));\n")
                   .arg(tokens[0].trimmed(), tokens[1].trimmed(), tokens[2].trimmed());
    }
    return out;
}

void CodeTools::jlint(const QString& name)
{
    saveFile(QStringLiteral("jlint.html"), jlintPage(readLines(name)));
}

void CodeTools::csv(const QString& name)
{
    // The echo comes before the conversion, so the input is on standard output even when csvLines
    // then refuses a line. In that case saveFile is not reached.
    const QStringList lines = readLines(name);
    for (const QString& line : lines)
        std::printf("%s%s", qPrintable(line), qPrintable(ls));
    std::fflush(stdout);
    saveFile(QStringLiteral("out.txt"), csvLines(lines));
}

}  // namespace kv
