/*
 * Registers makers under class names and checks that the registry calls the right one and answers
 * any failure to make a command with the same exception. A local registry is used, so the shared
 * built-in one stays as it is.
 */
#include "commands/CommandNotFoundException.h"
#include "commands/CommandRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Adds nothing to its base; it is a separate type so that dynamic_cast can tell that the right
// maker ran.
struct EnableCommand : kv::PlexavianCommand {};

TEST(CommandRegistryTest, MakesRegisteredClassesAndRefusesOthersByName)
{
    kv::CommandRegistry registry;
    registry.registerMaker(QStringLiteral("kv.commands.EnableCommand"), [] { return std::make_unique<EnableCommand>(); });
    // One maker throws and the next returns null. Both must look to the caller like an
    // unregistered name, so "boom" does not appear in the expected message.
    registry.registerMaker(QStringLiteral("kv.commands.Broken"),
                           []() -> std::unique_ptr<kv::PlexavianCommand> { throw std::runtime_error("boom"); });
    registry.registerMaker(QStringLiteral("kv.commands.Nothing"), [] { return std::unique_ptr<kv::PlexavianCommand>(); });

    auto command = registry.make(QStringLiteral("kv.commands.EnableCommand"));
    EXPECT_NE(dynamic_cast<EnableCommand*>(command.get()), nullptr);
    // The first command is still held here, so a different pointer proves a second object and not
    // a reused address.
    EXPECT_NE(registry.make(QStringLiteral("kv.commands.EnableCommand")), command) << "a maker makes a new object";
    EXPECT_TRUE(registry.contains(QStringLiteral("kv.commands.EnableCommand")));

    for (const char* name : {"kv.commands.NoSuchCommand", "kv.commands.Broken", "kv.commands.Nothing", ""}) {
        SCOPED_TRACE(name);
        try {
            registry.make(QString::fromLatin1(name));
            FAIL() << "made";
        } catch (const kv::PlexavianException& e) {
            // Catching the base type lets a wrong subtype show up as a failed check for that name
            // instead of escaping the loop.
            EXPECT_NE(dynamic_cast<const kv::CommandNotFoundException*>(&e), nullptr);
            EXPECT_EQ(e.getMessage(), QStringLiteral("Command ") + QString::fromLatin1(name) + QStringLiteral(" not found."));
        }
    }
    EXPECT_EQ(&kv::CommandRegistry::builtIn(), &kv::CommandRegistry::builtIn());
}

}  // namespace
