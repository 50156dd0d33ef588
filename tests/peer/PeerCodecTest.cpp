// The payload element of the peer protocol: what is written, what reads back,
// and what a hostile or broken peer's element does (refused, never thrown).

#include "peer/PeerCodec.h"

#include "network/packet/PacketXmlReader.h"
#include "support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using kv::PeerCodec::decode;
using kv::PlexavianPacketExtension;

namespace {

kv::Address ip(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

// Written, parsed by the messaging library's parser, read back.
PlexavianPacketExtension roundTrip(const PlexavianPacketExtension& e)
{
    // decode() throws on text that is not the element, so a badly written element fails the test
    // by exception, not by a wrong field.
    return decode(e.toXML().toUtf8());
}

// An incoming element as the library hands it to the extension's reader.
std::unique_ptr<PlexavianPacketExtension> received(const QString& xml)
{
    // Null here means the text is not well-formed XML. An element that parses but holds bad values
    // still comes back as an object, with isMalformed() set.
    const std::unique_ptr<gloox::Tag> tag = kv::PeerCodec::parseTag(xml.toStdString());
    if (!tag)
        return nullptr;
    // Only there to call newInstance() on, which is how the library makes extensions. The caller
    // owns the result, and the tag is freed on return, so the result must have read all it needs
    // by then.
    PlexavianPacketExtension prototype;
    return std::unique_ptr<PlexavianPacketExtension>(
        static_cast<PlexavianPacketExtension*>(prototype.newInstance(tag.get())));
}

// The children go in unescaped, so they must be well-formed by themselves. There is a "to" but no
// "from", which leaves the request side unset; a test below relies on that.
QString wrapped(const QString& children)
{
    return QStringLiteral("<plexavian xmlns=\"plexavian:kovrel\"><to network=\"b\" confluo=\"A\" />") + children
        + QStringLiteral("</plexavian>");
}

// Covers the shapes a router list can take: a process with two nets in different areas, a process
// with no nets, and stub areas with either flag. The first net is the one the "router list" row
// spells out, so change both together.
kv::PeerRouter ospfRouter()
{
    kv::PeerRouter r;
    r.processes << kv::PeerOspfProcess{1, {{ip("10.0.0.0"), ip("0.0.0.255"), 0}, {ip("10.1.0.0"), ip("0.0.255.255"), 2}}};
    r.processes << kv::PeerOspfProcess{7, {}};
    r.stubs.insert(2, true);
    r.stubs.insert(3, false);
    return r;
}

}  // namespace

// Compares the exact text, so attribute order and the space before "/>" are fixed here too.
TEST(PeerCodecTest, AddressingOnlyIsTheRootWithToAndFrom)
{
    const PlexavianPacketExtension e(QStringLiteral("beta.pxm"), QStringLiteral("A"), QStringLiteral("alpha.pxm"),
                                     QStringLiteral("B"));
    EXPECT_EQ(e.toXML(), QStringLiteral("<plexavian xmlns=\"plexavian:kovrel\"><to network=\"beta.pxm\" confluo=\"A\" />"
                                        "<from network=\"alpha.pxm\" confluo=\"B\" /></plexavian>"));
    EXPECT_EQ(e.getElementName(), QStringLiteral("plexavian"));
    EXPECT_EQ(e.getNamespace(), QStringLiteral("plexavian:kovrel"));
}

// An unset name is written as the word "null" and reads back as that text, not as unset. The lists
// differ as well: a missing list reads as an empty one, a missing router list as none.
TEST(PeerCodecTest, UnsetAddressingTravelsAsTheTextNullAndAnEmptyListReadsBackEmpty)
{
    const PlexavianPacketExtension e;
    EXPECT_EQ(e.toXML(), QStringLiteral("<plexavian xmlns=\"plexavian:kovrel\"><to network=\"null\" confluo=\"null\" />"
                                        "<from network=\"null\" confluo=\"null\" /></plexavian>"));
    const PlexavianPacketExtension back = roundTrip(e);
    EXPECT_EQ(back.getDestNetwork(), QStringLiteral("null"));
    EXPECT_EQ(back.getDestConfluo(), QStringLiteral("null"));
    EXPECT_EQ(back.getRequestNetwork(), QStringLiteral("null"));
    EXPECT_EQ(back.getRequestConfluo(), QStringLiteral("null"));
    EXPECT_EQ(back.getList(), QStringList());
    EXPECT_FALSE(back.getRouterList());
    EXPECT_FALSE(back.getResult());
}

TEST(PeerCodecTest, EveryFieldAndNestedFormRoundTrips)
{
    struct Case {
        const char* what;
        std::function<void(PlexavianPacketExtension&)> fill;
        const char* written;  // a piece the written text holds
    };
    kv::Packet echo(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
    // One value with "<", "&" and "]]>": it would break the element if written raw, and the last
    // would end a CDATA section early.
    echo.setData(QStringLiteral("note"), QStringLiteral("a<b & c]]>"));
    const kv::Packet rip = kv::PacketXmlReader::read(QStringLiteral(
        "<kovrelpacket type=\"RIP Update\" ttl=\"32\" source=\"192.168.1.2\" destination=\"255.255.255.255\"><map>"
        "<item key=\"routertable\" type=\"routertable\"><rtable><route><destAddr>10.0.0.0</destAddr>"
        "<destSubnet>255.0.0.0</destSubnet><nextHop>192.168.1.2</nextHop><metric>2</metric><rip2>true</rip2>"
        "</route></rtable></item></map> </kovrelpacket>"));
    // The packet rows hold echo and rip by reference, so both must be declared before the table
    // and outlive it. The serial is 2 to the power 40, 1099511627776, which would come out wrong
    // if it were cut to 32 bits anywhere on the way.
    const Case cases[] = {
        {"port", [](auto& e) { e.setConnectedInterfaceName(QStringLiteral("S0/0")); },
         "<connectedInterface>S0/0</connectedInterface>"},
        {"network with markup",
         [](auto& e) { e.setNetwork(QStringLiteral("<network name=\"a&b\"><![CDATA[x]]></network>")); },
         "<kovrelnetwork>&lt;network name=&quot;a&amp;b&quot;&gt;&lt;![CDATA[x]]&gt;&lt;/network&gt;</kovrelnetwork>"},
        {"list", [](auto& e) { e.setList(QStringList{"alpha.pxm", "b<c"}); },
         "<list><item>alpha.pxm</item><item>b&lt;c</item></list>"},
        {"ip config", [](auto& e) {
             kv::IPConfig c(ip("10.0.0.1"), ip("255.255.255.0"), nullptr);
             // The gateway is set apart from the constructor; without this call it is written as
             // "null", which the next row checks.
             c.setDefaultGateway(ip("10.0.0.254"));
             e.setIpc(c);
         },
         "<kvIpConfig><address>10.0.0.1</address><mask>255.255.255.0</mask><gateway>10.0.0.254</gateway></kvIpConfig>"},
        {"ip config without gateway",
         [](auto& e) { e.setIpc(kv::IPConfig(ip("10.0.0.1"), ip("255.255.255.0"), nullptr)); },
         "<gateway>null</gateway>"},
        {"echo packet", [&](auto& e) { e.setKovrelPacket(echo); }, "<kovrelpacket type=\"Echo Request\""},
        {"rip packet", [&](auto& e) { e.setKovrelPacket(rip); }, "<rtable><route>"},
        {"result", [](auto& e) { e.setResult(QStringLiteral("OK")); }, "<result>OK</result>"},
        {"address", [](auto& e) { e.setAddress(ip("192.168.7.1")); }, "<kvaddress>192.168.7.1</kvaddress>"},
        {"router list", [](auto& e) { e.setRouterList(QList<kv::PeerRouter>{ospfRouter()}); },
         "<routerList><router><ospfs><ospf id=\"1\"><nets><net addr=\"10.0.0.0\" mask=\"0.0.0.255\" area=\"0\" />"},
        {"serial", [](auto& e) { e.setSerial(quint64(1) << 40); }, "<kvserial>1099511627776</kvserial>"},
        {"extra field", [](auto& e) { e.setExtraField(QStringLiteral("mask"), QStringLiteral("255.0.0.0")); },
         "<kvfield name=\"mask\">255.0.0.0</kvfield>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh element for each row, so a field set by one row cannot make another row's check
        // pass.
        PlexavianPacketExtension e(QStringLiteral("beta.pxm"), QStringLiteral("A"), QStringLiteral("alpha.pxm"),
                                   QStringLiteral("B"));
        c.fill(e);
        // Needed beside the round trip: a field the writer left out would be missing from both
        // texts, and these would still be equal.
        EXPECT_TRUE(e.toXML().contains(QString::fromUtf8(c.written))) << e.toXML().toStdString();
        const PlexavianPacketExtension back = roundTrip(e);
        // The writer puts out every field, so equal texts mean equal fields.
        EXPECT_EQ(back.toXML(), e.toXML());
    }
}

// The packet has already been through the packet reader once before it goes into the element. What
// is compared is therefore what the trip inside the element changes, not how well the reader took
// in the seed file.
TEST(PeerCodecTest, EveryNestedFormOfAPacketCrossesInside)
{
    // The packet reader's own seeds: routing tables, link-state databases, VLAN
    // lists, DHCP offers, neighbours, TCP data and relays.
    for (const char* name : {"rip.xml", "ospf.xml", "dhcp.xml", "vtp.xml", "hello.xml", "echo.xml"}) {
        SCOPED_TRACE(name);
        QFile file(kvtest::sourcePath(QStringLiteral("tests/network/fuzz/corpus/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const kv::Packet packet = kv::PacketXmlReader::read(file.readAll());
        PlexavianPacketExtension e(QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("A"));
        e.setKovrelPacket(packet);
        const PlexavianPacketExtension back = roundTrip(e);
        // Stops here if the packet was lost, since the next line dereferences it.
        ASSERT_TRUE(back.getKovrelPacket());
        EXPECT_EQ(back.getKovrelPacket()->toXml(), packet.toXml());
    }
}

TEST(PeerCodecTest, ValuesThatDoNotReadBackAsTheyWereSet)
{
    // An IP configuration without a mask reads back as none.
    PlexavianPacketExtension noMask;
    // The address alone is not enough: without a mask the whole configuration is dropped on the
    // way, address included.
    noMask.setIpc(kv::IPConfig(ip("10.0.0.1"), std::nullopt, nullptr));
    EXPECT_FALSE(roundTrip(noMask).getIpc());
    // Routers without OSPF leave an empty router list; an empty list writes nothing.
    PlexavianPacketExtension noOspf;
    // A router with no processes and no stubs writes nothing of its own, but the list around it is
    // still written. So it reads back as a list that is set and empty, whereas the empty list
    // further down reads back as not set at all.
    noOspf.setRouterList(QList<kv::PeerRouter>{kv::PeerRouter{}});
    EXPECT_TRUE(noOspf.toXML().contains(QStringLiteral("<routerList></routerList>")));
    // An unset optional never equals a value, so this also proves that the list is present.
    EXPECT_EQ(roundTrip(noOspf).getRouterList(), QList<kv::PeerRouter>());
    PlexavianPacketExtension empty;
    empty.setRouterList(QList<kv::PeerRouter>{});
    EXPECT_EQ(empty.routerToXml(), QString());
    EXPECT_FALSE(roundTrip(empty).getRouterList());
}

TEST(PeerCodecTest, CdataAndEscapedTextReadTheSame)
{
    // The network's own text holds "&amp;", which must survive as those five characters. CDATA
    // carries it as it stands; the escaped form writes "&amp;amp;" and is unescaped once.
    // Unescaping twice would give "a & b" and fail.
    const QString network = QStringLiteral("<network name=\"x\">a &amp; b</network>");
    for (const QString& form : {QStringLiteral("<kovrelnetwork><![CDATA[") + network + QStringLiteral("]]></kovrelnetwork>"),
                                QStringLiteral("<kovrelnetwork>&lt;network name=&quot;x&quot;&gt;a &amp;amp; b&lt;/network&gt;</kovrelnetwork>")}) {
        SCOPED_TRACE(form.toStdString());
        const PlexavianPacketExtension e = decode(wrapped(form).toUtf8());
        EXPECT_EQ(e.getNetwork(), network);
    }
    // Children the reader does not know are passed over, their own children still read.
    const PlexavianPacketExtension e = decode(wrapped(QStringLiteral("<news><result>R</result></news><list><item>x</item></list>")).toUtf8());
    EXPECT_EQ(e.getResult(), QStringLiteral("R"));
    EXPECT_EQ(e.getList(), QStringList{QStringLiteral("x")});
    EXPECT_FALSE(e.getRequestNetwork()) << "no \"from\": unset, not \"null\"";
}

// Values that do not read are reported through isMalformed(), not by an exception, because the
// library is what calls newInstance(). Only decode(), which the program calls itself, throws.
TEST(PeerCodecTest, BadElementsAreRefusedWithoutThrowing)
{
    // Forty balanced levels around one letter: well-formed XML with a name the reader does not
    // know. A shallow child of that kind is just passed over, so it is the depth that gets this
    // one refused.
    QString deep;
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("<n>");
    deep += QStringLiteral("x");
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("</n>");
    // Each row holds one defect in otherwise well-formed XML, such as an octet of 300, an empty
    // area number or a negative serial. A row with two defects would no longer show which of them
    // is refused.
    const struct {
        const char* what;
        QString children;
    } cases[] = {
        {"nested too deep", deep},
        {"address that does not read", QStringLiteral("<kvaddress>10.0.0.300</kvaddress>")},
        {"ip config address", QStringLiteral("<kvIpConfig><address>x</address><mask>255.0.0.0</mask></kvIpConfig>")},
        {"process id", QStringLiteral("<routerList><router><ospfs><ospf id=\"one\" /></ospfs></router></routerList>")},
        {"stub area", QStringLiteral("<routerList><router><stubs><stub areaNo=\"\">true</stub></stubs></router></routerList>")},
        {"serial", QStringLiteral("<kvserial>-1</kvserial>")},
        {"field without name", QStringLiteral("<kvfield>x</kvfield>")},
        {"elements in a text", QStringLiteral("<result><b>x</b></result>")},
        {"packet integer", QStringLiteral("<kovrelpacket type=\"Echo Request\" ttl=\"3\"><map><item key=\"k\" type=\"integer\">z</item></map></kovrelpacket>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto e = received(wrapped(c.children));
        // The XML itself must parse, or the row would test the parser and not the reader's own
        // checks.
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isMalformed());
        // The id, sender and receiver are plausible, so the message is dropped for its payload
        // alone.
        EXPECT_FALSE(kv::PeerCodec::toMessage(QStringLiteral("request:node"), QStringLiteral("bob@lab/ALTUM1.0"),
                                              QStringLiteral("alice@lab"), e.get()));
    }
    // Oversize text, as the library would hand it over once parsed.
    gloox::Tag root("plexavian");
    root.setXmlns("plexavian:kovrel");
    // The new tag belongs to its parent, which deletes it, so the bare new needs no delete. The
    // text is one character over MAX_TEXT, the smallest size that must be refused.
    new gloox::Tag(&root, "kovrelnetwork", std::string(std::size_t(kv::PlexavianPacketProvider::MAX_TEXT) + 1, 'x'));
    PlexavianPacketExtension prototype;
    std::unique_ptr<gloox::StanzaExtension> big(prototype.newInstance(&root));
    EXPECT_TRUE(static_cast<PlexavianPacketExtension&>(*big).isMalformed());
    // Text that is no element at all.
    EXPECT_THROW(decode("<plexavian xmlns=\"plexavian:kovrel\"><to>"), kv::PeerPayloadException);
    // The namespace is right and the element is closed, so the root's name alone makes this one
    // fail.
    EXPECT_THROW(decode("<other xmlns=\"plexavian:kovrel\" />"), kv::PeerPayloadException);
}

// The two address pairs change places: a request to B/A from C/B gives a reply to C/B from B/A.
// The exact text also shows that the result was left behind, since a copied one would add an
// element.
TEST(PeerCodecTest, AReplyIsAddressedBackToTheSender)
{
    PlexavianPacketExtension request(QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"));
    request.setResult(QStringLiteral("not copied"));
    const PlexavianPacketExtension reply = PlexavianPacketExtension::createResponsePacket(&request);
    EXPECT_EQ(reply.toXML(), QStringLiteral("<plexavian xmlns=\"plexavian:kovrel\"><to network=\"C\" confluo=\"B\" />"
                                            "<from network=\"B\" confluo=\"A\" /></plexavian>"));
    // With no request to answer, the reply is an unaddressed element, with "null" in all four
    // names.
    EXPECT_EQ(PlexavianPacketExtension::createResponsePacket(nullptr).toXML(), PlexavianPacketExtension().toXML());
}

TEST(PeerCodecTest, LogLine)
{
    PlexavianPacketExtension e(QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"));
    // An unset list prints as "NULL" in capitals, the other unset values as "null"; the exact
    // comparison keeps that spelling.
    EXPECT_EQ(e.toString(), QStringLiteral("[ PlexavianPacketExtension =  destNetwork=B, destConfluo=A, requestNetwork=C, "
                                           "requestConfluo=B, list=NULL, connectedInterfaceName=null, ipconfig=null, "
                                           "kovrelPacket=null, result=null, address=null ]"));
    e.setList(QStringList{"x", "y"});
    e.setResult(QStringLiteral("OK"));
    EXPECT_TRUE(e.toString().contains(QStringLiteral(", list=( x y ), ")));
    EXPECT_TRUE(e.toString().contains(QStringLiteral(", result=OK, ")));
}

// Takes a message the whole way: to an extension, to a tag, to text, and back through the same
// steps. The values are chosen to strain it: a name with "&" and "<", an ipc of address, mask and
// gateway parted by spaces with "null" for no gateway, and a whole packet as XML inside a field,
// which must come back character for character.
TEST(PeerCodecTest, MessagesMapToTheElementAndBack)
{
    kv::PeerMessage message;
    message.id = QStringLiteral("request:has-address");
    message.from = QStringLiteral("alice@lab/ALTUM1.0");
    message.to = QStringLiteral("bob@lab");
    message.serial = 42;
    message.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm"))
        .set(QStringLiteral("destConfluo"), QStringLiteral("A"))
        .set(QStringLiteral("requestNetwork"), QStringLiteral("alpha & <co>"))
        .set(QStringLiteral("requestConfluo"), QStringLiteral("B"))
        .set(QStringLiteral("address"), QStringLiteral("10.0.0.2"))
        .set(QStringLiteral("mask"), QStringLiteral("255.255.255.0"))
        .set(QStringLiteral("ipc"), QStringLiteral("10.0.0.1 255.255.255.0 null"))
        .set(QStringLiteral("connectedInterfaceName"), QStringLiteral("F0/0"))
        .set(QStringLiteral("kovrelPacket"), kv::Packet(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2")).toXml());
    message.list = QStringList{QStringLiteral("alpha.pxm")};

    const auto e = kv::PeerCodec::toExtension(message);
    ASSERT_TRUE(e);
    // Through the library's own element, as it goes on the wire.
    const std::unique_ptr<gloox::Tag> tag(e->tag());
    ASSERT_NE(tag, nullptr);
    // Going through text matters: handing the first tag straight on would skip the escaping and
    // unescaping.
    const std::unique_ptr<gloox::Tag> wire = kv::PeerCodec::parseTag(tag->xml());
    ASSERT_NE(wire, nullptr);
    // Here e only serves to make the new object; the values checked below come from the parsed
    // tag.
    std::unique_ptr<gloox::StanzaExtension> in(e->newInstance(wire.get()));
    // The id and both addresses are passed in because they are not part of the payload, so only
    // the fields, serial and list are compared afterwards.
    const auto back = kv::PeerCodec::toMessage(message.id, message.from, message.to,
                                               static_cast<PlexavianPacketExtension*>(in.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields, message.fields);
    EXPECT_EQ(back->serial, message.serial);
    EXPECT_EQ(back->list, message.list);

    // A value that XML cannot carry is not sent; a field of the element's own is
    // never taken from an extra child.
    kv::PeerMessage control = message;
    // The escape ends at "z", which is no hex digit, so the value is "a", the control character 1
    // and "z". XML 1.0 has no way to write that character, and the whole message is refused, not
    // just this field.
    control.set(QStringLiteral("result"), QStringLiteral("a\x01z"));
    EXPECT_FALSE(kv::PeerCodec::toExtension(control));
    // The name "result" belongs to an element of its own. The message is still read, but without
    // the field, so an extra child cannot stand in for the real one.
    const auto forged = received(wrapped(QStringLiteral("<kvfield name=\"result\">true</kvfield>")));
    const auto read = kv::PeerCodec::toMessage(QStringLiteral("response:has-address"), QString(), QString(), forged.get());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has(QStringLiteral("result")));
    // Without a payload only the request that has none is read.
    EXPECT_TRUE(kv::PeerCodec::toMessage(QStringLiteral("request:available-networks"), QString(), QString(), nullptr));
    EXPECT_FALSE(kv::PeerCodec::toMessage(QStringLiteral("request:node"), QString(), QString(), nullptr));
}

// A long network's text travels packed and reads back whole; a short one goes
// as it is; a packed text that is not one, or that claims to unpack past the
// bound, drops the message rather than building anything.
TEST(PeerCodecTest, ALongNetworkTravelsPackedAndABadPackIsRefused)
{
    // Hides the file's roundTrip() inside this test: this one takes messages, not elements, and
    // gives nothing when either direction refuses.
    auto roundTrip = [](const kv::PeerMessage& m) -> std::optional<kv::PeerMessage> {
        const auto e = kv::PeerCodec::toExtension(m);
        if (!e)
            return std::nullopt;
        const std::unique_ptr<gloox::Tag> tag(e->tag());
        const std::unique_ptr<gloox::Tag> wire = kv::PeerCodec::parseTag(tag->xml());
        std::unique_ptr<gloox::StanzaExtension> in(e->newInstance(wire.get()));
        return kv::PeerCodec::toMessage(m.id, m.from, m.to, static_cast<PlexavianPacketExtension*>(in.get()));
    };
    // One size well below the limit, the first size that is packed, and 2 MiB.
    for (const int size : {100, kv::PeerCodec::PACK_FROM + 1, 2 * 1024 * 1024}) {
        kv::PeerMessage m;
        m.id = QStringLiteral("response:network-refresh");
        // The piece is 21 characters long, so size / 21 + 1 copies are always enough to cut from:
        // for 100, five copies make 105. The cut may fall inside a tag, which does not matter, as
        // the network is only carried as text here.
        m.set(QStringLiteral("network"), QStringLiteral("<router2600 id=\"A\"/> ").repeated(size / 21 + 1).left(size));
        const auto e = kv::PeerCodec::toExtension(m);
        ASSERT_TRUE(e);
        const std::unique_ptr<gloox::Tag> tag(e->tag());
        EXPECT_EQ(tag->xml().find("networkPacked") != std::string::npos, size > kv::PeerCodec::PACK_FROM) << size;
        // A packed text must come out smaller than the network itself, base64 and wrapping
        // included. The floor of 4096 leaves the short, unpacked one room for the element around
        // it.
        EXPECT_LT(tag->xml().size(), std::size_t(qMax(size, 4096))) << size;
        const auto back = roundTrip(m);
        ASSERT_TRUE(back) << size;
        EXPECT_EQ(back->field(QStringLiteral("network")), m.field(QStringLiteral("network"))) << size;
    }
    // A huge claimed size followed by only 32 bytes. It must be turned down on the claim, before
    // memory of that size is asked for.
    const QByteArray bomb = QByteArray::fromHex("7fffffff") + QByteArray(32, 'x');
    for (const QString& packed : {QStringLiteral("not base64 !"), QString::fromLatin1(bomb.toBase64()),
                                  QString::fromLatin1(QByteArray::fromHex("00000010ffff").toBase64())}) {
        // The packed form travels as an extra field, so it can be written by hand here. The first
        // text is not base64 at all; the other two decode, and are refused for the bytes they
        // hold.
        const auto forged = received(wrapped(QStringLiteral("<kvfield name=\"networkPacked\">") + packed
                                             + QStringLiteral("</kvfield>")));
        // The whole message is dropped, so a caller never sees a refresh with its network missing
        // or cut short.
        EXPECT_FALSE(kv::PeerCodec::toMessage(QStringLiteral("response:network-refresh"), QString(), QString(),
                                              forged.get()))
            << packed.toStdString();
    }
}
