#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The document as one text: name, attributes, text (or "~" when there is
// none) and children, nested in brackets.
QString outline(const XmlNode& e)
{
    QString out = e.name();
    for (const char* a : {"a", "b"})
        if (const auto v = e.attribute(QLatin1String(a)))
            out += QLatin1Char(' ') + QLatin1String(a) + QLatin1Char('=') + *v;
    out += e.text().isNull() ? QStringLiteral(" ~") : QStringLiteral(" \"") + e.text() + QLatin1Char('"');
    if (e.hasChildren()) {
        out += QStringLiteral(" [");
        for (const XmlNode* child : e.children())
            out += outline(*child) + QLatin1Char(';');
        out += QLatin1Char(']');
    }
    return out;
}

}  // namespace

// Descendants interleave with their parents' later children as a file is
// read; each element still gets its own children, in order, and text that
// arrives in pieces stays whole.
TEST(XmlDocumentTest, KeepsEachElementsChildrenAttributesAndTextInOrder)
{
    XmlDocument doc;
    auto name = [&](const char* n) { return doc.intern(QString::fromLatin1(n)); };
    doc.open(name("root"));
    doc.addAttribute(name("a"), u"1");
    QString expected = QStringLiteral("root a=1 ~ [");
    for (int i = 0; i < 300; ++i) {
        doc.open(name("item"));
        doc.addAttribute(name("b"), QString::number(i));
        doc.open(name("x"));
        doc.appendText(u"left &");
        doc.appendText(u" right");
        doc.close();
        doc.open(name("y"));
        doc.close();
        doc.close();
        expected += QStringLiteral("item b=%1 ~ [x \"left & right\";y ~;];").arg(i);
    }
    doc.close();
    doc.complete();
    expected += QLatin1Char(']');
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_EQ(outline(doc.root()), expected);
    EXPECT_EQ(doc.root().children().size(), 300);
    EXPECT_EQ(doc.root().first(QLatin1String("y")), doc.root().children().begin()[0]->children().begin()[1]);
    EXPECT_EQ(doc.root().first(QLatin1String("z")), nullptr);
    EXPECT_EQ(name("item"), name("item"));
}
