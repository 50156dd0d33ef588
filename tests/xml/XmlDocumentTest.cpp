#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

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

// The written text byte for byte: plain names and values as they are, what a
// parser would change escaped, other characters as UTF-8, and a control
// character refused with the element that holds it.
TEST(XmlElementTest, WritesEachCharacterAsAParserGivesItBack)
{
    XmlElement root(QStringLiteral("network"));
    root.setAttribute(QStringLiteral("plain"), QStringLiteral("R1 10.0.0.1/24"));
    root.setAttribute(QStringLiteral("marks"), QStringLiteral("a&b<c>d\"e'f"));
    root.setAttribute(QStringLiteral("spaces"), QStringLiteral("t\tn\nr\r"));
    root.add(QStringLiteral("text"), QStringLiteral("a&b<c>d\"e\tf\ng\rh"));
    root.add(QStringLiteral("wide"), QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5\x7f~"));
    root.add(QStringLiteral("empty"));
    XmlElement& device = root.add(QStringLiteral("device"));
    device.add(QStringLiteral("deep"), QStringLiteral("x"));
    EXPECT_EQ(root.toDocument(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                         "<network plain=\"R1 10.0.0.1/24\" marks=\"a&amp;b&lt;c&gt;d&quot;e'f\" "
                         "spaces=\"t&#9;n&#10;r&#13;\">\n"
                         "  <text>a&amp;b&lt;c&gt;d\"e\tf\ng&#13;h</text>\n"
                         "  <wide>caf\xc3\xa9 \xe6\x97\xa5\x7f~</wide>\n"
                         "  <empty/>\n"
                         "  <device>\n"
                         "    <deep>x</deep>\n"
                         "  </device>\n"
                         "</network>\n"));
    XmlElement bad(QStringLiteral("network"));
    XmlElement& holder = bad.add(QStringLiteral("name"), QStringLiteral("bell\x07"));
    try {
        bad.toDocument();
        ADD_FAILURE() << "a control character was written";
    } catch (const XmlElement::UnwritableText& e) {
        EXPECT_EQ(e.where(), &holder);
    }
}
