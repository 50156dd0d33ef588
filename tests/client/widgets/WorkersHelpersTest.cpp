/*
 * Runs background workers on other threads and checks that results, failures and window updates
 * come back on the UI thread; the last test covers small widget helpers such as length limits, key
 * checks and fonts. The test body runs on the UI thread, so calls posted to that thread wait until
 * serveUntil processes events. The worker types record what was called, and in part on which
 * thread, and the tests read those fields once serveUntil has seen the expected change.
 */
#include "client/widgets/Helpers.h"
#include "client/console/TerminalView.h"
#include "client/widgets/Workers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QThread>

#include <atomic>
#include <semaphore>

namespace {

using namespace kv;

// Serves the UI thread's events until `done` holds (the worker threads post there).
template <typename F>
bool serveUntil(F done)
{
    // The round limit turns a worker that never reports into a failed test instead of an endless
    // wait. The condition is evaluated many times, and once more after the loop so that a change
    // in the last round counts, so it must be repeatable.
    for (int i = 0; i < 100000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    return done();
}

// Counts finished() just when it runs on the UI thread. A call from the worker thread leaves the
// count at 0, and the waiting test then fails.
struct Answer : BackgroundWorker {
    std::atomic<int> finishedOnUi{0};
    std::any construct() override { return 42; }
    void finished() override
    {
        if (QThread::currentThread() == qApp->thread())
            ++finishedOnUi;
    }
};

TEST(BackgroundWorkerTest, FinishesOnceOnTheUiThread)
{
    Answer a;
    a.start();
    ASSERT_TRUE(serveUntil([&] { return a.finishedOnUi == 1; }));
    EXPECT_EQ(std::any_cast<int>(a.get()), 42);
    // Starting a worker that has already ended must not report again. Events are processed once
    // more so that a second call waiting in the queue would show up as a count of 2.
    a.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(a.finishedOnUi, 1);

    Answer never;
    // Interrupted before its start, the worker must deliver neither a value nor a finished() call,
    // so get() holds an empty std::any.
    never.interrupt();
    never.start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(never.get().has_value());
    EXPECT_EQ(never.finishedOnUi, 0);
}

// Throws either a std::runtime_error or a plain int. The int has no message to pass on, so the
// report ends in "unknown failure" instead of ": disk gone". The list of failures needs no lock
// because it is appended to on the UI thread alone, where the test also reads it.
struct Failing : BackgroundWorker {
    std::atomic<int> finishedCalls{0};
    QStringList failuresOnUi;
    bool plain = false;
    std::any construct() override
    {
        if (plain)
            throw 7;
        throw std::runtime_error("disk gone");
    }
    void finished() override { ++finishedCalls; }
    void failed(const QString& what) override
    {
        if (QThread::currentThread() == qApp->thread())
            failuresOnUi << what;
    }
};

TEST(BackgroundWorkerTest, AFailureInConstructIsLoggedAndReportedNotFatal)
{
    kvtest::LogCapture::clear();
    for (bool plain : {false, true}) {
        Failing f;
        f.plain = plain;
        f.start();
        ASSERT_TRUE(serveUntil([&] { return !f.failuresOnUi.isEmpty(); }));
        EXPECT_FALSE(f.get().has_value());
        // Gives a finished() call that was queued after the failure a chance to run before the
        // count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.finishedCalls, 0);
        ASSERT_EQ(f.failuresOnUi.size(), 1);
        EXPECT_TRUE(f.failuresOnUi.first().endsWith(plain ? QStringLiteral("unknown failure")
                                                          : QStringLiteral(": disk gone")))
            << f.failuresOnUi.first().toStdString();
        EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), f.failuresOnUi.first()));
    }
}

// The semaphore starts at 0, so the work blocks until the test releases it. That lets the test
// decide how long a worker counts as running, without relying on timing.
struct Held : BlockingBackgroundWorker {
    std::binary_semaphore go{0};
    bool updated = false;
    bool throwInWork = false;
    explicit Held(QWidget* owner) : BlockingBackgroundWorker(owner) {}
    void doNonUILogic() override
    {
        go.acquire();
        if (throwInWork)
            throw std::runtime_error("lost");
    }
    void doUIUpdateLogic() override { updated = true; }
};

TEST(BlockingWorkerTest, InputIsBlockedUntilTheLastWorkerEnds)
{
    QMainWindow frame;
    auto* field = new QLineEdit(&frame);
    frame.setCentralWidget(field);
    frame.show();
    Held first(&frame), second(&frame);
    // Set before start(), since the worker thread reads it. The second worker's work throws, and
    // still its UI update has to run and the count has to fall to 0, or the window would stay
    // blocked.
    second.throwInWork = true;
    first.start();
    second.start();
    GlassPane* pane = first.getGlassPane();
    ASSERT_NE(pane, nullptr);
    // Workers with the same window share one pane, whose count goes from 2 to 0 as they end; input
    // returns with the last one, not the first.
    EXPECT_EQ(pane, second.getGlassPane());
    EXPECT_EQ(pane->runningWorkers(), 2);
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(frame.cursor().shape(), Qt::WaitCursor);

    first.go.release();
    ASSERT_TRUE(serveUntil([&] { return first.updated; }));
    // The other still runs: the window stays blocked.
    QTest::keyClicks(field, QStringLiteral("d"));
    EXPECT_EQ(field->text(), QString());

    second.go.release();
    ASSERT_TRUE(serveUntil([&] { return second.updated; }));
    EXPECT_EQ(pane->runningWorkers(), 0);
    QTest::keyClicks(field, QStringLiteral("e"));
    EXPECT_EQ(field->text(), QStringLiteral("e"));
    EXPECT_NE(frame.cursor().shape(), Qt::WaitCursor);
}

TEST(WorkerHandOverTest, AWorkersCallIntoAWindowRunsOnTheUiThread)
{
    std::atomic<bool> onUi{false};
    std::atomic<bool> done{false};
    std::thread t([&] {
        runOnUiThread([&] { onUi = QThread::currentThread() == qApp->thread(); });
        done = true;
    });
    // Events are served before join(), because joining first would keep the UI thread from running
    // the call that was handed to it.
    ASSERT_TRUE(serveUntil([&] { return done.load(); }));
    t.join();
    EXPECT_TRUE(onUi);
}

TEST(HelpersTest, FieldLimitsFiltersAndKeys)
{
    QLineEdit field;
    // The limit refuses an insertion as a whole instead of cutting it: 9 characters plus "abc"
    // would make 12, so nothing is added, while 9 plus "a" makes exactly 10 and is accepted.
    field.setValidator(new LimitedLengthDocument(10, &field));
    field.setText(QStringLiteral("12345678"));
    field.setCursorPosition(8);
    QTest::keyClick(&field, '9');
    EXPECT_EQ(field.text(), QStringLiteral("123456789"));
    field.insert(QStringLiteral("abc"));
    EXPECT_EQ(field.text(), QStringLiteral("123456789"));
    field.insert(QStringLiteral("a"));
    EXPECT_EQ(field.text(), QStringLiteral("123456789a"));

    // The ending must be exactly ".html" in lower case and must come last in the name.
    for (const auto& [name, ok] : {std::pair{"r.html", true}, {"r.HTML", false}, {"r.htm", false}, {"r.html.txt", false}})
        EXPECT_EQ(HtmlFileFilter::accept(QFileInfo(QLatin1String(name))), ok) << name;
    EXPECT_EQ(HtmlFileFilter::getDescription(), QStringLiteral("Examora Report Files (.html)"));

    const KeyEvent space{KeyEvent::Kind::Pressed, KeyEvent::VK_SPACE, QLatin1Char(' '), false, false, false};
    const KeyEvent shiftEnter{KeyEvent::Kind::Pressed, KeyEvent::VK_ENTER, QLatin1Char('\n'), false, true, false};
    const KeyEvent typedEnter{KeyEvent::Kind::Typed, KeyEvent::VK_ENTER, QLatin1Char('\n'), false, false, false};
    // Enter is refused when the shift flag is set, and also when the event is of kind Typed
    // instead of Pressed.
    EXPECT_TRUE(GUIHelper::isSpaceKey(space));
    EXPECT_FALSE(GUIHelper::isEnterKey(shiftEnter));
    EXPECT_FALSE(GUIHelper::isEnterKey(typedEnter));

    EXPECT_THROW(DeviceImageRetriever::getInstance().getImage(QStringLiteral("no-such.gif")),
                 DeviceImageRetriever::MissingImage);
    // For a cell 7 wide and 15 high the caret starts on the cell's last row, 14, is 2 wider than
    // the cell and 3 high, so it covers rows 14 to 16.
    EXPECT_EQ(UnderlineCaret{}.blockFor(QRect(0, 0, 7, 15)), QRect(0, 14, 9, 3));

    // Every family chain ends in fonts the machine has, Japanese included.
    const QStringList families = applicationFont().families();
    // The check for the second-last family indexes size() - 2, so fewer than two entries must stop
    // the test.
    ASSERT_GE(families.size(), 2);
    EXPECT_TRUE(QFontDatabase::hasFamily(families.last())) << families.last().toStdString();
    EXPECT_TRUE(QFontDatabase::hasFamily(families.at(families.size() - 2)));
    EXPECT_TRUE(QFontDatabase::writingSystems(QStringLiteral("IPAGothic")).contains(QFontDatabase::Japanese));
    // Its 12 points (the built-in size) are 12 of the windows' pixels at any resolution.
    EXPECT_EQ(QFontInfo(applicationFont()).pixelSize(), 12);
}

}  // namespace
