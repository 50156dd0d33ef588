#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// Developer utility started by hand with a type and an input file; it writes its
// result into the working directory. Type 1: a static checker's report becomes
// the HTML table "jlint.html". Type 2: lines of three addresses become source
// lines in "out.txt".
class CodeTools {
public:
    static const QString ls;  // line separator

    // argv-style: the type as decimal text, then the input file name. Returns the
    // process exit code.
    static int main(const QStringList& arguments);

    // Runs the tool of that type on the file. Throws on read/write failures.
    CodeTools(int type, const QString& name);

    QString toString() const { return QString(); }

    // The conversions on their own (text in, text out), for checking.
    static QString jlintPage(const QStringList& reportLines);
    // Throws std::runtime_error for a line with fewer than three tokens.
    static QString csvLines(const QStringList& inputLines);

private:
    static constexpr int JLINT = 1;
    static constexpr int CSV = 2;

    void jlint(const QString& name);
    void csv(const QString& name);
    static QStringList readLines(const QString& name);
    static void saveFile(const QString& fileName, const QString& content);
};

}  // namespace kv
