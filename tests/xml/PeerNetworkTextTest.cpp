/*
 * Checks that the text made for a peer leaves out the password, assessment templates and
 * attachments, while the ordinary file of the same network keeps them. The peer text is then read
 * back as a read-only copy with its devices intact. Malformed text has to be refused with an
 * exception.
 */
#include "xml/XmlTestKit.h"

#include "network/AssessmentCriteriaBase.h"
#include "network/Attachment.h"
#include "xml/PeerNetworkText.h"
#include "xml/TemplateFormat.h"

using namespace kv;

namespace {

// Swaps in a template writer that puts out one named element per assessment criterion, and keeps
// the existing reader. The hooks are shared beyond the fixture, so TearDown must put both back or
// later tests would use the substitute.
class PeerNetworkTextTest : public kvtest::NetworkFileTest {
protected:
    void SetUp() override
    {
        kvtest::NetworkFileTest::SetUp();
        savedReader_ = TemplateFormat::reader();
        savedWriter_ = TemplateFormat::writer();
        TemplateFormat::install(savedReader_, [](XmlElement& container, const Network& n) {
            for (const QString& name : n.getAssessmentCriteria().keys())
                container.add(QStringLiteral("template")).setAttribute(QStringLiteral("name"), name);
        });
    }
    void TearDown() override
    {
        TemplateFormat::install(savedReader_, savedWriter_);
        kvtest::NetworkFileTest::TearDown();
    }

private:
    TemplateFormat::Reader savedReader_;
    TemplateFormat::Writer savedWriter_;
};

}  // namespace

TEST_F(PeerNetworkTextTest, APeerGetsNeitherThePasswordNorTemplatesNorAttachments)
{
    add(std::make_unique<Host>());
    add(std::make_unique<Confluo>());
    kvtest::cable(*network.getNodes().at(0), "E0/0", *network.getNodes().at(1), "F0/0");
    network.setPassword(QStringLiteral("s3cret"));
    network.addAssessmentCriteria(std::make_shared<AssessmentCriteriaBase>(QStringLiteral("exam")));
    network.addAttachment(Attachment(QStringLiteral("answers.txt"), QByteArray("the answers")));
    // The owner's file keeps all three.
    const QByteArray file = kvtest::toBytes(network);
    // Shows that the three items really get written, without which their absence below would prove
    // nothing.
    for (const char* kept : {" password=\"", "<assessmentCriteria", "<attachments"})
        EXPECT_TRUE(file.contains(kept)) << kept;

    const QString text = PeerNetworkText::write(network);
    // Bare words, so they may not occur anywhere in the text, not even as part of a longer name.
    for (const char* left : {"password", "assessmentCriteria", "template", "attachment"})
        EXPECT_FALSE(text.contains(QLatin1String(left))) << left;
    EXPECT_FALSE(network.isReadOnly()) << "the network is left as it was";
    EXPECT_EQ(network.getPassword(), std::optional<QString>(QStringLiteral("s3cret")));

    const std::unique_ptr<Network> copy = PeerNetworkText::read(text);
    EXPECT_TRUE(copy->isReadOnly());
    EXPECT_FALSE(copy->isPasswordProtected());
    ASSERT_EQ(copy->getNodes().size(), 2);
    EXPECT_NE(copy->getConfluo(), nullptr);
    copy->removeAllNodes();
}

TEST_F(PeerNetworkTextTest, TextThatIsNoNetworkIsRefused)
{
    // The start tag is never closed, so this is not well-formed XML.
    EXPECT_THROW(PeerNetworkText::read(QStringLiteral("<network")), BuildNetworkException);
}
