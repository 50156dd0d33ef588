// Password lines as students paste them from other devices' configurations:
// typed into a console, saved in every format and opened again, each device
// keeps the same passwords, and the forms this program cannot read store
// nothing.
#include "ScenarioRunner.h"

#include "network/device/Config.h"
#include "network/device/Node.h"

#include <gtest/gtest.h>

using kv::scenario::ScenarioError;
using kv::scenario::ScenarioRunner;

namespace {

// Every password setting of the device, as text that names its value, level and flag.
QString passwords(const kv::Node& node)
{
    // Each password becomes one line of key, value, level and flag. The value is read past the
    // encryption flag, so it stays plain text even where the flag says encrypted, as in
    // ENABLE_SECRET=Lotus|5|encrypted.
    QStringList out;
    const kv::Config& store = *node.getRunningConfig();
    for (const QString& key : store.keySet()) {
        const kv::ConfigValue value = store.get(key);
        // get_if gives null when the value holds another type, which drops every setting that is
        // not a password.
        const auto* p = std::get_if<kv::Password>(&value);
        if (!p)
            continue;
        out << key + QLatin1Char('=') + p->getValueIgnoreEncryption() + QLatin1Char('|')
                + p->getLevel().value_or(QStringLiteral("-")) + QLatin1Char('|')
                + (p->isEncrypted() ? QStringLiteral("encrypted") : QStringLiteral("plain"));
    }
    // Sorting removes any dependence on the order of keySet(). Whole lines are compared by
    // character code: 5 comes before the equals sign, and that before the underscore, so
    // ENABLE_PASSWORD= precedes ENABLE_PASSWORD_15=, which precedes ENABLE_PASSWORD_1=.
    out.sort();
    return out.join(QLatin1Char('\n'));
}

// Every setting of the device as sorted text, passwords included, so that the states before saving
// and after opening compare as two strings.
QString settings(const kv::Node& node)
{
    QStringList out;
    const kv::Config& store = *node.getRunningConfig();
    for (const QString& key : store.keySet())
        out << key + QLatin1Char('=') + kv::configValueText(store.get(key));
    out.sort();
    return out.join(QLatin1Char('\n'));
}

TEST(PasswordFormsRoundTripTest, TypedPasswordsSurviveSaveAndOpenOnEveryModel)
{
    // Lines typed in global configuration mode, then in the console line's mode.
    const QStringList global = {
        QStringLiteral("enable password 7 0822455D0A16"),  // refused: another device's encrypted form
        QStringLiteral("enable password 15 Tulip88"),      // refused: no such encryption type
        QStringLiteral("enable secret 5 $1$mERr$hx5rVt7rPNoS4wqbXKX7m0"),  // refused
        QStringLiteral("enable password level 15 7 0822455D0A16"),        // refused
        QStringLiteral("enable password 0 Tulip88"),
        QStringLiteral("enable password level 15 0 Rose"),
        QStringLiteral("enable password level 1 Daisy"),
        QStringLiteral("enable secret 0 Lotus"),
        QStringLiteral("line console 0"),
        QStringLiteral("password 7 121A0C041104"),  // refused
        QStringLiteral("password 0 Lily"),
        QStringLiteral("exit"),
        QStringLiteral("VTY"),
        QStringLiteral("password my vty words"),
        QStringLiteral("exit"),
        QStringLiteral("service password-encryption"),
        QStringLiteral("enable password level 15 0 Poppy"),
    };
    // The entries stand in the order passwords() sorts them. Poppy is typed last for level 15 and
    // replaces Rose; the secret has level 5 although it was typed with type 0; the vty password
    // keeps its spaces. Passwords typed before service password-encryption and the one typed after
    // it all carry the flag.
    const QString expected = QStringLiteral(
        "ENABLE_PASSWORD=Tulip88|-|encrypted\n"
        "ENABLE_PASSWORD_15=Poppy|15|encrypted\n"
        "ENABLE_PASSWORD_1=Daisy|1|encrypted\n"
        "ENABLE_SECRET=Lotus|5|encrypted\n"
        "LINE_CON_PASSWORD=Lily|-|encrypted\n"
        "LINE_VTY_PASSWORD=my vty words|-|encrypted");
    const char* const models[] = {"router2600", "router3200", "switch2950", "switch3550", "switch4000"};
    // Each text is appended to the @save line as it stands, hence the leading space; the empty one
    // names no format.
    const char* const formats[] = {"", " third", " first"};
    for (const char* m : models) {
        for (const char* format : formats) {
            // Models the version-4 formats hold no element for.
            const QLatin1String model(m);
            // Of the fifteen pairs this skips four: router3200 in both named formats, and the two
            // larger switches in the first format only.
            if ((*format && model == QLatin1String("router3200"))
                || (QLatin1String(format) == QLatin1String(" first")
                    && (model == QLatin1String("switch3550") || model == QLatin1String("switch4000"))))
                continue;
            SCOPED_TRACE(std::string(m) + format);
            ScenarioRunner runner;
            QStringList lines = {QStringLiteral("@add ") + QLatin1String(m) + QStringLiteral(" D"),
                                 QStringLiteral("@console D"), QString(), QStringLiteral("enable"),
                                 QStringLiteral("configure terminal")};
            for (const QString& line : global)
                lines << (line == QLatin1String("VTY")
                              ? (QLatin1String(m).startsWith(QLatin1String("router")) ? QStringLiteral("line vty 0 4")
                                                                                      : QStringLiteral("line vty 0 15"))
                              : line);
            lines << QStringLiteral("end");
            try {
                runner.run(lines);
            } catch (const ScenarioError& e) {
                // FAIL returns from the test, so the pairs after this one do not run.
                FAIL() << e.what();
            }
            const kv::Node* typed = runner.getDevice(QStringLiteral("D"));
            ASSERT_NE(typed, nullptr);
            ASSERT_EQ(passwords(*typed).toStdString(), expected.toStdString()) << qPrintable(runner.screens());
            // Taken before @load, because the typed device is not read again afterwards; its
            // pointer only serves to tell the two devices apart.
            const QString before = settings(*typed);
            const QString file = QStringLiteral("pw_") + QLatin1String(m) + QStringLiteral(".pxm");
            runner.run({QStringLiteral("@save ") + file + QLatin1String(format), QStringLiteral("@load ") + file});
            ASSERT_FALSE(runner.screens().contains(QStringLiteral("=== refused ===")))
                << qPrintable(runner.screens());
            const kv::Node* opened = runner.getDevice(QStringLiteral("D"));
            ASSERT_NE(opened, nullptr);
            // Without a new object the checks below would compare the typed device with itself and
            // prove nothing about the file.
            ASSERT_NE(opened, typed);
            EXPECT_EQ(passwords(*opened).toStdString(), expected.toStdString());
            // Only the save without a named format must bring back every setting; the named
            // formats answer for the passwords alone.
            if (!*format) {
                EXPECT_EQ(settings(*opened).toStdString(), before.toStdString());
            }
        }
    }
}

}  // namespace
