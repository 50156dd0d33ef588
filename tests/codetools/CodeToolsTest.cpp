/*
 * Checks a small command-line tool that turns a checker's report into an HTML table and address
 * triples into lines of source code. The two conversions are first called directly with lists of
 * lines, then main is given a type and a file name and works on files in the working directory.
 * Problems show in main's result and in the log, so the last test looks at both and at which
 * output files exist.
 */
#include "CodeTools.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

using kv::CodeTools;

TEST(CodeToolsTest, CheckerReportBecomesATable)
{
    const QStringList report{
        "Verification of class files started",
        "File list:",
        "!comment line",
        " indented line",
        "abc",
        "x Malformed class file Foo.class",
        "12345src/Router.java:42: Method run() can be static.X",
        "12345src/Util.java:7X",
        "12345Some note without a file: detail <T>X",
    };
    const QString page = CodeTools::jlintPage(report);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><body><center><h3>JLINT Error Messages<h3></center><br>"
                                               "<right><h4>3 Errors</h4></right><br><table border=\"1\">"
                                               "<tr><th>File</th><th>Line Number</th><th>Message</th></tr>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<tr><td>src/Router</td><td>42</td><td>Method run() can be static.</td></tr>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<tr><td>src/Util</td><td>7</td><td>No Message</td></tr>")));
    // Parts are placed by position, not by content, so the text after the first colon lands in the
    // line number column. It is escaped for HTML.
    EXPECT_TRUE(page.contains(QStringLiteral("<td>Some note without a file</td><td>detail &lt;T&gt;</td>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</table></body></html>")));
}

TEST(CodeToolsTest, AddressTriplesBecomeSourceLines)
{
    // Blanks and tabs in any number separate the addresses, leading ones are ignored, and a word
    // after the third is dropped. Fewer than three words throw.
    EXPECT_EQ(CodeTools::csvLines({"10.0.0.0 10.255.255.255 255.0.0.0", "  1.1.1.1   2.2.2.2\t3.3.3.3 extra"}),
              QStringLiteral("startEndMaskAddresses.add(buildAddrArray(\"10.0.0.0\", \"10.255.255.255\", \"255.0.0.0\"));\n"
                             "startEndMaskAddresses.add(buildAddrArray(\"1.1.1.1\", \"2.2.2.2\", \"3.3.3.3\"));\n"));
    EXPECT_THROW(CodeTools::csvLines({"1.1.1.1 2.2.2.2"}), std::runtime_error);
}

TEST(CodeToolsTest, MainWritesIntoTheWorkingDirectoryOrLogsTheProblem)
{
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/in.txt"), "1.0.0.0 1.0.0.255 255.255.255.0\n");
    EXPECT_EQ(CodeTools::main({"2", "in.txt"}), 0);
    EXPECT_TRUE(kvtest::readFile(kvtest::workDir() + QStringLiteral("/out.txt")).startsWith("startEndMaskAddresses.add("));

    EXPECT_NE(CodeTools::main({"1", "missing.txt"}), 0);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("problem creating the tools type=1 name=missing.txt")));
    EXPECT_FALSE(QFile::exists(kvtest::workDir() + QStringLiteral("/jlint.html")));

    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/short.txt"), "1.0.0.0 1.0.0.255\n");
    // The successful run above left an out.txt behind; without removing it, the check that a
    // failed run writes nothing would find the old file.
    QFile::remove(kvtest::workDir() + QStringLiteral("/out.txt"));
    EXPECT_NE(CodeTools::main({"2", "short.txt"}), 0);
    EXPECT_FALSE(QFile::exists(kvtest::workDir() + QStringLiteral("/out.txt")));

    // An unknown type counts as success with an INFO entry, whereas a missing file name gives a
    // nonzero result.
    EXPECT_EQ(CodeTools::main({"3", "in.txt"}), 0);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Not a valid type 3")));
    EXPECT_NE(CodeTools::main({"2"}), 0);
}
