#include "RandomNetworks.h"

using namespace kv;
using kvtest::fingerprint;
using kvtest::Randomiser;

namespace {

class PropertyTest : public kvtest::NetworkFileTest {};

TEST_F(PropertyTest, RandomNetworksSaveAndLoadBackEqual)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::unique_ptr<Network> original = Randomiser(seed).build();
        const QByteArray first = kvtest::toBytes(*original);
        std::unique_ptr<Network> back;
        try {
            back = kvtest::fromBytes(first);
        } catch (const BuildNetworkException& e) {
            FAIL() << "seed " << seed << ": " << e.getMessage().toStdString();
        }
        const QStringList want = fingerprint(*original);
        const QStringList got = fingerprint(*back);
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i)
            ASSERT_EQ(want.value(i), got.value(i)) << "seed " << seed << ", line " << i;
        const QByteArray second = kvtest::toBytes(*back);
        ASSERT_TRUE(first == second) << "seed " << seed << "\n" << kvtest::lineDiff(first, second).toStdString();
        back->removeAllNodes();
        original->removeAllNodes();
    }
}

// Cut to what a version-4 first-edition file holds: no network password, and
// password settings of three fields without ":" (the writer refuses others).
void cutToFirstEdition(Network& n)
{
    n.setPassword(std::nullopt);
    for (Node* node : n.getNodes()) {
        Config& store = *node->getRunningConfig();
        for (const QString& key : store.keySet()) {
            const ConfigValue value = store.get(key);
            if (const auto* p = std::get_if<Password>(&value))
                store.put(key, ConfigValue(Password(QString(p->getValueIgnoreEncryption()).remove(QLatin1Char(':'))
                                                        + QStringLiteral("p"),
                                                    QStringLiteral("15"), p->isEncrypted())));
        }
    }
}

// The same random networks written in the first edition: the text validates,
// reads back through the first edition's reader, and writes again alike, so
// nothing written is lost on the way back.
TEST_F(PropertyTest, RandomNetworksWrittenInTheFirstEditionReadBackEqual)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::unique_ptr<Network> original = Randomiser(seed).build();
        cutToFirstEdition(*original);
        auto write = [](const Network& n) {
            return XMLHelper::documentToBytes(
                *NetworkDirector::convertNetwork(&n, XMLConstants::KV4_DOM_NETWORK_CONVERTER));
        };
        QByteArray first;
        std::unique_ptr<Network> back;
        try {
            first = write(*original);
            back = NetworkDirector::buildNetwork(first, XMLConstants::KV4_DOM_NETWORK_BUILDER);
        } catch (const XMLException& e) {
            FAIL() << "seed " << seed << ": " << e.getMessage().toStdString();
        }
        const QByteArray second = write(*back);
        ASSERT_TRUE(first == second) << "seed " << seed << "\n" << kvtest::lineDiff(first, second).toStdString();
        // Every device of a model the dialect knows comes back, by type and id.
        QStringList held;
        for (Node* node : original->getNodes())
            if (!dynamic_cast<WirelessHost*>(node) && !dynamic_cast<Router3200*>(node)
                && !dynamic_cast<Switch3550*>(node) && !dynamic_cast<Switch4000*>(node))
                held << node->getType() + QLatin1Char(' ') + node->getId().value_or(QString());
        QStringList read;
        for (Node* node : back->getNodes())
            read << node->getType() + QLatin1Char(' ') + node->getId().value_or(QString());
        held.sort();
        read.sort();
        EXPECT_EQ(held, read) << "seed " << seed;
        back->removeAllNodes();
        original->removeAllNodes();
    }
}

}  // namespace
