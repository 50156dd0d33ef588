// Every command class that a grammar map names is either registered in the
// command registry, or listed as not built yet, or listed as a class the
// program does not have. The lists must stay true in both directions.

#include "CommandClassLists.h"
#include "parser/testkit/GrammarFiles.h"

#include "commands/CommandRegistry.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const QString kPackage = QStringLiteral("com.plexavian.commands.");

template <class Names>
QSet<QString> toSet(const Names& names)
{
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

QSet<QString> namedClasses()
{
    QSet<QString> names;
    for (const char* edition : {"brevo", "altum"}) {
        for (const QString& map : mapFiles(QString::fromLatin1(edition))) {
            for (const QString& cls : countGrammar(QString::fromLatin1(edition), QString(), map).classes)
                names.insert(cls);
        }
    }
    return names;
}

}  // namespace

TEST(CommandClassLint, EveryNamedClassIsAccountedFor)
{
    const QSet<QString> notBuilt = toSet(kCommandsNotBuilt);
    const QSet<QString> absent = toSet(kCommandsAbsent);
    const kv::CommandRegistry& registry = kv::CommandRegistry::builtIn();
    const QSet<QString> named = namedClasses();
    ASSERT_FALSE(named.isEmpty());
    for (const QString& full : named) {
        SCOPED_TRACE(full.toStdString());
        ASSERT_TRUE(full.startsWith(kPackage));
        const QString name = full.mid(kPackage.size());
        const bool registered = registry.contains(full);
        EXPECT_FALSE(registered && notBuilt.contains(name)) << "registered now: drop it from kCommandsNotBuilt";
        EXPECT_FALSE(registered && absent.contains(name)) << "registered, yet listed as a class the program lacks";
        EXPECT_FALSE(notBuilt.contains(name) && absent.contains(name)) << "in both lists";
        EXPECT_TRUE(registered || notBuilt.contains(name) || absent.contains(name)) << "not registered and not listed";
    }
    for (const QString& name : notBuilt + absent) {
        EXPECT_TRUE(named.contains(kPackage + name)) << name.toStdString() << " is listed but no map names it";
    }
}
