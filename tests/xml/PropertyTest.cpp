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

}  // namespace
