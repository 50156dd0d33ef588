/*
 * Exercises the console layer from its small parts up: command history, mode factory and mode
 * transitions, question sequences, output cut into lines, and then a whole router console. The
 * console tests share a fixture that installs a manual clock as the scheduler, so paced output
 * moves on only when a test advances the clock. Input reaches the controller either as key events
 * through a headless view or by direct calls to doOutput and execute. The result is read back as
 * the text on the view, which the fixture blanks before each test.
 */
#include "console/ConsoleView.h"
#include "console/DeviceConsoleControllers.h"
#include "modes/History.h"
#include "modes/Mode.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "commands/InputSequence.h"
#include "commands/OutputData.h"
#include "commands/OutputStream.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "parser/switch/Switch2950Parsers.h"
#include "parser/router/Router2600ConfigParser.h"
#include "util/Scheduler.h"
#include "network/testkit/TestNetwork.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using namespace kv;

// A 2600 router as the console sees it.
class TestRouter : public kvtest::TestDevice {
public:
    // The id completes the name under which the command log lists the device, "2600 Router A".
    TestRouter() : kvtest::TestDevice(NodeModel::Router2600, QStringLiteral("2600 Router")) { setId(QStringLiteral("A")); }
};

TEST(HistoryTest, KeepsTheNewestEntriesAndBrowsesWithinThem)
{
    History h(10);
    // Eleven entries in a history of ten push out "1" and leave 2 to 11.
    for (int i = 1; i <= 11; ++i)
        h.add(QString::number(i));
    EXPECT_EQ(h.historySize(), 10);
    EXPECT_EQ(h.next(), QStringLiteral("11"));  // right after an add: the newest
    h.add(QStringLiteral("12"));
    QString last;
    // With 12 added the history holds 3 to 12, so ten steps back are enough to reach the oldest
    // entry.
    for (int i = 0; i < 10; ++i)
        last = h.previous();
    EXPECT_EQ(last, QStringLiteral("3"));
    EXPECT_EQ(h.previous(), QStringLiteral("3"));  // stops at the oldest
    // Shrinking drops the oldest entries, and iterator() lists what is left newest first.
    h.resize(2);
    EXPECT_EQ(h.iterator(), (QList<QString>{QStringLiteral("12"), QStringLiteral("11")}));
    // A size of zero is valid and means that nothing is kept; a negative size behaves the same
    // way, and browsing then gives an empty string.
    h.resize(0);
    h.add(QStringLiteral("x"));
    EXPECT_EQ(h.historySize(), 0);
    History none(-3);
    none.add(QStringLiteral("x"));
    EXPECT_EQ(none.historySize(), 0);
    EXPECT_EQ(none.previous(), QString());
}

TEST(ModeFactoryTest, MakesEachModeOnceAndSharesTheFamilies)
{
    ModeFactory& f = ModeFactory::getInstance();
    // Modes are shared objects: asking twice for a code gives the same pointer, so per-console
    // state belongs in ModeContext and not in the mode.
    EXPECT_EQ(f.getMode(102), f.getMode(102));
    Mode* m3550 = f.getMode(3202);
    Mode* m4000 = f.getMode(4202);
    ASSERT_TRUE(m3550 && m4000);
    EXPECT_NE(m3550, m4000);
    // The 4000's mode is an object of its own but reports the 3550's code, so getType() cannot
    // tell the two families apart.
    EXPECT_EQ(m4000->getType(), 3202);
    EXPECT_NE(dynamic_cast<Switch2950ConfigParser*>(f.getMode(4208)->getParser()), nullptr);
    EXPECT_NE(dynamic_cast<Switch3550ConfigParser*>(f.getMode(3208)->getParser()), nullptr);
    EXPECT_NE(dynamic_cast<Router2600ConfigParser*>(f.getMode(108)->getParser()), nullptr);
    // An unknown code gives null, not a default mode, so callers have to check.
    for (int code : {0, 3, 4000})
        EXPECT_EQ(f.getMode(code), nullptr) << code;
    EXPECT_TRUE(f.getMode(108)->toString().endsWith(QStringLiteral(", prompt=(config)# ]")));
}

TEST(ModeContextTest, TransitionsClearModeDataAndPickTheHistory)
{
    ModeContext c(ModeFactory::getInstance().getMode(102));
    EXPECT_EQ(c.getHistorySize(), 10);
    EXPECT_EQ(c.getCurrentHistorySize(), 0);
    c.addToHistory(QStringLiteral("enable"));
    c.change(60);  // Ctrl-Z in user mode: nothing
    EXPECT_EQ(c.getModeType(), 102);
    // change() takes a transition code, not a mode type: 10 leads from 102 to 104, and further
    // down 30 steps back from 1512 to 108, then 104, then 102.
    c.change(10);
    EXPECT_EQ(c.getModeType(), 104);
    EXPECT_EQ(c.getCurrentHistorySize(), 1);  // same history as user mode
    c.change(70);
    EXPECT_EQ(c.getCurrentHistorySize(), 0);  // configuration history
    c.change(55);
    // Mode data has to be set after the change, because each transition clears it.
    c.setModeData(QStringLiteral("FastEthernet0/0"));
    EXPECT_EQ(c.getModeType(), 116);
    EXPECT_EQ(c.getModeDataAsString(), QStringLiteral("FastEthernet0/0"));
    kvtest::LogCapture::clear();
    // An unknown transition code keeps the mode at 116 and logs a warning, yet the mode data is
    // cleared all the same.
    c.change(12345);
    EXPECT_EQ(c.getModeType(), 116);
    EXPECT_FALSE(c.getModeDataAsString().has_value());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("change to mode type not found.")));
    c.change(11);
    EXPECT_EQ(c.getModeType(), 1512);
    c.change(30);
    EXPECT_EQ(c.getModeType(), 108);
    c.change(30);
    EXPECT_EQ(c.getModeType(), 104);
    EXPECT_FALSE(c.isReinitialize());
    // Stepping back from 104 to 102 raises the reinitialize flag; the step from 108 to 104 just
    // before did not.
    c.change(30);
    EXPECT_EQ(c.getModeType(), 102);
    EXPECT_TRUE(c.isReinitialize());
    c.resizeHistory(20);
    EXPECT_EQ(c.getHistorySize(), 20);
}

TEST(InputSequenceTest, MatchesAnswersAgainstTheLineShownLast)
{
    // The accepted answers are one comma-separated entry per question. Each abbreviation is listed
    // by itself and compared whole and without regard to case, so "TERM" passes while "terminals"
    // fails.
    InputSequence s({QStringLiteral("q? ")}, {QStringLiteral("ENTER,terminal,termina,termin,termi,term,ter,te,t, ")},
                    InputSequence::EXECUTE_CMD, InputSequence::DISPLAY_MSG, QString(), QString());
    // Answers are checked against the question that nextLine() returned last, so one has to be
    // fetched before the first match.
    s.nextLine();
    struct Case {
        const char* answer;
        bool accepted;
    };
    const Case cases[] = {{"", true}, {" ", true}, {"t", true}, {"TERM", true}, {"terminal", true},
                          {"memory", false}, {"terminals", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(s.match(QString::fromLatin1(c.answer)), c.accepted);
    }
    // No answer at all is different from an empty one: "" is accepted above, nullopt is refused.
    EXPECT_FALSE(s.match(std::nullopt));
    InputSequence notBlank({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("NOT_BLANK"), QStringLiteral("x")},
                           1, 2, QString(), QString());
    notBlank.nextLine();
    EXPECT_FALSE(notBlank.match(QStringLiteral(" ")));
    EXPECT_TRUE(notBlank.match(QStringLiteral("x")));
    // Past the last question nextLine() repeats it, and the remaining count stays at 0.
    EXPECT_EQ(notBlank.nextLine(), QStringLiteral("b"));
    EXPECT_EQ(notBlank.nextLine(), QStringLiteral("b"));
    EXPECT_EQ(notBlank.getLinesRemaining(), 0);
    InputSequenceList list(std::make_shared<InputSequence>(notBlank), {QStringLiteral("copy"), QStringLiteral("tftp")});
    // With a single sequence in the list the index has nowhere to go and stays at 0.
    list.incrementCurrentIndex();
    EXPECT_EQ(list.getCurrentIndex(), 0);
    list.putArgument(0, QStringLiteral("file"));
    // An argument at an index outside the list is dropped, so only "file" follows the two command
    // words.
    list.putArgument(5, QStringLiteral("ignored"));
    EXPECT_EQ(list.buildCommandLine(), QStringLiteral("copy tftp file "));
}

TEST(OutputDataTest, CutsNonEmptyLinesAndPagesPastTheEnd)
{
    OutputData out(QStringLiteral("a\n\nb\n"));
    EXPECT_EQ(out.getLineCount(), 2);
    // Empty lines are left out of the count and of nextLine(), but the raw text is kept unchanged.
    EXPECT_EQ(out.getOutputData(), QStringLiteral("a\n\nb\n"));
    // A line holding only a space is not empty, so this text has three lines.
    EXPECT_EQ(OutputData(QStringLiteral("a\n \nb")).getLineCount(), 3);
    EXPECT_EQ(out.nextLine(), QStringLiteral("a"));
    EXPECT_EQ(out.nextLine(), QStringLiteral("b"));
    EXPECT_EQ(out.nextLine(), QStringLiteral("b"));
    EXPECT_EQ(out.getLinesRemaining(), 0);
    // New text starts reading from the top again, although the old text had been read to its end.
    out.setOutputData(QStringLiteral("x$D$y"));
    EXPECT_EQ(out.getPosition(), 0);
    EXPECT_TRUE(out.containsDelay());
    OutputData none(QStringLiteral("\n\n"));
    EXPECT_EQ(none.getLineCount(), 0);
    EXPECT_EQ(none.nextLine(), QString());
}

TEST(OutputDataTest, CutsAtEveryLineBreakKeepingPiecesWhole)
{
    OutputData out(QStringLiteral("\n\nfirst line\n$D$1000\n\n \nlast"));
    // Leading and doubled breaks add nothing, which leaves "first line", "$D$1000", " " and
    // "last". The delay marker stays in one piece with its number.
    ASSERT_EQ(out.getLineCount(), 4);
    EXPECT_EQ(out.nextLine(), QStringLiteral("first line"));
    EXPECT_EQ(out.nextLine(), QStringLiteral("$D$1000"));
    EXPECT_EQ(out.nextLine(), QStringLiteral(" "));
    EXPECT_EQ(out.nextLine(), QStringLiteral("last"));
    EXPECT_TRUE(out.containsDelay());
    EXPECT_EQ(OutputData(QStringLiteral("one")).getLineCount(), 1);
    EXPECT_EQ(OutputData(QString()).getLineCount(), 0);
    EXPECT_EQ(OutputData(QStringLiteral("")).getLineCount(), 0);
}

// A started router console on a manual clock.
class RouterConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in before the controller exists, so nothing is scheduled anywhere else.
        Scheduler::setInstance(&clock);
        controller = std::make_unique<RouterConsoleController>(&router);
        controller->setConsoleView(&view);
        view.setController(controller.get());
        view.reinitialize();
        // The first Return starts the console; clearing the text afterwards lets tests compare
        // only their own output.
        KeyEvent ret{KeyEvent::Kind::Pressed, KeyEvent::VK_ENTER, QLatin1Char('\n')};
        view.processKeyEvent(ret);
        view.setText(QString());
    }
    // The clock is a member of the fixture, so the scheduler must let go of it before the fixture
    // is destroyed.
    void TearDown() override { Scheduler::setInstance(nullptr); }

    // A key as the keyboard sends it: the press, the character it types, the release.
    void press(int code, QChar ch = QChar(), bool ctrl = false, bool shift = false)
    {
        // Only the typed event stands for a character, and it carries no key code. Keys without a
        // character, such as the arrows, skip it.
        for (const KeyEvent::Kind kind : {KeyEvent::Kind::Pressed, KeyEvent::Kind::Typed, KeyEvent::Kind::Released}) {
            if (kind == KeyEvent::Kind::Typed && ch.isNull())
                continue;
            KeyEvent e{kind, kind == KeyEvent::Kind::Typed ? KeyEvent::VK_UNDEFINED : code, ch, ctrl, shift, false};
            view.processKeyEvent(e);
        }
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            press(c.isLetterOrNumber() ? c.toUpper().unicode() : KeyEvent::VK_UNDEFINED, c);
    }

    static QString lines(int n)
    {
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("l%1\n").arg(i);
        return text;
    }

    ManualScheduler clock;
    TestRouter router;
    HeadlessConsoleView view{ConsoleViewKind::Router};
    // Declared last and so destroyed first, while the router and the view it points to still
    // exist.
    std::unique_ptr<RouterConsoleController> controller;
};

TEST_F(RouterConsoleTest, PrintsTwentyOneLinesWholeAndPagesTwentyTwo)
{
    // A page is 21 lines: that many print at once with the prompt, and one more brings up the
    // "--More--" stop.
    controller->doOutput(std::make_unique<OutputData>(lines(21)));
    EXPECT_EQ(view.text(), lines(21) + QStringLiteral(">"));
    EXPECT_FALSE(controller->hasMoreOutputData());
    view.setText(QString());
    controller->doOutput(std::make_unique<OutputData>(lines(22)));
    EXPECT_EQ(view.text(), QStringLiteral("\n") + lines(21) + QStringLiteral("--More--"));
    // Space replaces "--More--" with the remaining line, then a blank line and the prompt.
    KeyEvent space{KeyEvent::Kind::Pressed, KeyEvent::VK_SPACE, QLatin1Char(' ')};
    view.processKeyEvent(space);
    EXPECT_EQ(view.text(), QStringLiteral("\n") + lines(21) + QStringLiteral("l22\n\n>"));
    EXPECT_FALSE(controller->hasMoreOutputData());
}

TEST_F(RouterConsoleTest, PacesDelayMarkersOnTheClock)
{
    // A bare marker holds the output for 250 on the clock, so "one" shows at 0 and the rest at
    // 250.
    controller->doOutput(std::make_unique<OutputData>(QStringLiteral("one$D$\ntwo")));
    clock.advance(0);
    EXPECT_EQ(view.text(), QStringLiteral("one"));
    EXPECT_TRUE(controller->isTimerActive());
    KeyEvent key{KeyEvent::Kind::Typed, 0, QLatin1Char('x')};
    view.processKeyEvent(key);  // typed ahead: it waits for the output's end
    EXPECT_EQ(view.text(), QStringLiteral("one"));
    clock.advance(250);
    EXPECT_EQ(view.text(), QStringLiteral("one\ntwo\n>x"));
    EXPECT_FALSE(controller->isTimerActive());
}

// A run of any length, one echo per piece, as a long ping streams.
class EndlessEchoes : public OutputStream {
public:
    // It never returns nullopt, so the run ends only through abort(), which is told how many
    // pieces were shown.
    std::optional<QString> next() override { return QStringLiteral("$D$!"); }
    QString abort(qint64 shown) override { return QStringLiteral("\nshown %1").arg(shown); }
};

TEST_F(RouterConsoleTest, KeysTypedWhileOutputIsPacedTakeEffectInOrderWhenItEnds)
{
    // "one" shows at 0 and "two" at 250; the two closing markers hold back the prompt, and the
    // waiting keys with it, until 750.
    controller->doOutput(std::make_unique<OutputData>(QStringLiteral("one$D$\ntwo$D$$D$")));
    clock.advance(0);
    // Characters, a caret move and an edit key: each takes effect in its turn.
    type(QStringLiteral("acb"));
    // From "acb" the caret moves before the b, backspace removes the c and X takes its place,
    // giving "aXb". Ctrl-C then leaves that line on the screen and "yz" goes to a fresh prompt.
    press(KeyEvent::VK_LEFT);
    press(KeyEvent::VK_BACK_SPACE, QChar(8));
    type(QStringLiteral("X"));
    press(KeyEvent::VK_LEFT);
    press(KeyEvent::VK_LEFT);
    press('C', QChar(3), true);  // Ctrl-C ends nothing here: it abandons the line typed so far
    type(QStringLiteral("yz"));
    EXPECT_EQ(view.text(), QStringLiteral("one"));
    clock.advance(250);
    EXPECT_EQ(view.text(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(view.hasTypedAhead());
    clock.advance(500);
    EXPECT_EQ(view.text(), QStringLiteral("one\ntwo\n>aXb\n>yz"));
    EXPECT_FALSE(view.hasTypedAhead());
    // The caret is on the live line: the next key types there.
    type(QStringLiteral("!"));
    EXPECT_EQ(view.text(), QStringLiteral("one\ntwo\n>aXb\n>yz!"));
}

TEST_F(RouterConsoleTest, BreakKeysEndAStreamedRunAtOnceAndKeysTypedBeforeFollow)
{
    for (const bool escape : {false, true}) {
        view.setText(QString());
        auto out = std::make_unique<OutputData>(QStringLiteral("go"));
        out->setStream(std::make_shared<EndlessEchoes>());
        controller->doOutput(std::move(out));
        // Echoes appear at 0, 250, 500 and 750, which makes the four that abort() reports.
        clock.advance(750);
        type(QStringLiteral("ab"));
        if (escape)
            press('6', QChar(0x1E), true, true);
        else
            press('C', QChar(3), true);
        // The break takes effect without the clock moving: the timer stops, the summary prints and
        // the waiting "ab" lands after the new prompt.
        EXPECT_FALSE(controller->isTimerActive()) << escape;
        EXPECT_EQ(view.text(), QStringLiteral("go!!!!\nshown 4\n>ab")) << escape;
    }
}

TEST_F(RouterConsoleTest, MasksSecretsInTheCommandLogAndMarksBadInput)
{
    kvtest::LogCapture::clear();
    // The router is still in user mode, where this line is rejected; it is logged nevertheless, so
    // the masking must not depend on the command being accepted.
    controller->execute(QStringLiteral("enable secret orchid"));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("orchid")));
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("2600 Router A - enable *****")));
    EXPECT_TRUE(view.text().endsWith(QStringLiteral("% Invalid input detected at '^' marker.\n>")));
    view.setText(QString());
    controller->execute(QStringLiteral("   "));
    EXPECT_EQ(view.text(), QStringLiteral("\n>"));
}

}  // namespace
