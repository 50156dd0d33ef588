/*
 * Runs the exit command from VLAN database modes on a fresh switch for each case, and checks the
 * printed text, the switch's own VLANs and the list of pending changes left behind.
 */
#include "commands/ModeChangeCommands.h"
#include "commands/OutputData.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/switch/Switch2950.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

// Leaving a VLAN database mode applies what was collected there, unless the
// switch is a VTP client; either way the collected changes are gone.
TEST(ExitVlanDatabaseTest, LeavingAppliesTheCollectedVlansOnAServerOnly)
{
    // The two server rows differ only in the mode number, so both modes must behave alike.
    struct Case {
        int mode;
        bool client;
        const char* text;
        bool applied;
    } cases[] = {
        {2512, false, "APPLY completed.\nExiting....\n", true},
        {31024, false, "APPLY completed.\nExiting....\n", true},
        {2512, true, "In CLIENT state, no apply attempted.\nExiting....\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Switch2950 sw;
        if (c.client)
            sw.becomeVtpClient();
        // Goes into the pending list only; getVlan does not find it until the changes are applied.
        sw.getVlanDatabase().add(10, QStringLiteral("eng"));
        ModeContext context(ModeFactory::getInstance().getMode(c.mode));
        ExitCommand exit;
        const auto out = exit.execute(&sw, {QStringLiteral("exit")}, context);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->getOutputData().toStdString(), c.text);
        const Vlan* vlan = sw.getVlan(10);
        EXPECT_EQ(vlan != nullptr, c.applied);
        // The pointer is null in the client row, where there is no name to compare.
        if (vlan) {
            EXPECT_EQ(vlan->getName(), QStringLiteral("eng"));
        }
        EXPECT_EQ(sw.getVlanDatabase().getAddVlan(10), nullptr);
    }
}

}  // namespace
