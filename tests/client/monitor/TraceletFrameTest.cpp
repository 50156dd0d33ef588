/*
 * Feeds packet events straight into the one shared TraceletFrame window and checks what comes out:
 * model rows, view rows, stored settings, saved files, printed pages and dialogs. An event passes
 * through update() into the packet table model at once, while the Qt table model behind the view
 * catches up only on the next turn of the event loop, so tests that read the view process events
 * first. Dialogs block in their own event loop, so their answer has to be queued before the call
 * that opens them. Since the window outlives each test, the fixture hides it and turns its filters
 * back on afterwards.
 */
#include "ClientTestKit.h"

#include "client/shell/ClientFrame.h"
#include "client/console/ConsoleUI.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/monitor/SaveTracelet.h"
#include "client/console/TerminalView.h"
#include "client/monitor/TraceletFrame.h"
#include "network/Network.h"
#include "network/packet/Packet.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLocale>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

using kv::PacketTableModel;
using kv::SaveTracelet;
using kv::TraceletFrame;

namespace {

// Runs `answer` on the next modal dialog once it shows, from its own event loop.
void onNextDialog(std::function<void(QWidget*)> answer, int tries = 1000)
{
    // The zero timer fires only once an event loop runs, which is normally the loop of the dialog
    // opened right after this call. Calling it after the dialog has opened would be too late, as
    // that call blocks.
    QTimer::singleShot(0, [answer, tries] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            // Each retry is a new zero timer, so the loop goes on handling the events that bring
            // the dialog up. With the default of 1000 there are at most 1001 looks; after that
            // `answer` is not called at all.
            if (tries > 0)
                onNextDialog(answer, tries - 1);
            return;
        }
        answer(dialog);
    });
}

// Chooses `path` in the next file chooser, then lets `next` answer what follows.
void chooseFile(const QString& path, std::function<void()> next = {})
{
    // Both values are captured by copy, because the timer fires after chooseFile has returned.
    onNextDialog([path, next](QWidget* w) {
        auto* chooser = qobject_cast<QFileDialog*>(w);
        // A failed assertion returns from this lambda only, not from the test that queued it.
        ASSERT_TRUE(chooser);
        // Queued before accept, since accepting may itself open a further modal dialog, such as
        // the overwrite question, and would then block until that one is answered.
        if (next)
            next();
        chooser->selectFile(path);
        // Called by name through the meta-object, because QFileDialog declares accept() as
        // protected.
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

// Wraps the window that getInstance() hands to every test. Rows and filter settings would carry
// over within one process, so SetUp shows the window, and TearDown hides it, which empties it, and
// restores the toggles.
class TraceletFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scheduler is installed before the window is fetched and shown, and taken out only
        // after the window is hidden, because scheduler_ dies with the fixture.
        kv::Scheduler::setInstance(&scheduler_);
        frame_ = TraceletFrame::getInstance();
        frame_->setVisible(true);
    }
    void TearDown() override
    {
        frame_->setVisible(false);
        // Triggering flips a toggle, so only the types that are switched off are triggered; doing
        // it for the others would turn their filter on for the next test. The index is shared by
        // monitoredTypes(), isMonitored() and typeToggles().
        for (std::size_t i = 0; i < kv::monitoredTypes().size(); ++i)
            if (!frame_->getMonitor().isMonitored(i))
                frame_->typeToggles()[i]->trigger();
        kv::Scheduler::setInstance(nullptr);
    }
    // An event as a port reports it; `kind` is a packet type name.
    void packet(const QString& kind, bool transmit = true, const char* port = "F0/0")
    {
        // The packet lives on the stack and the event only points to it, so the pointer is good
        // for the length of the update() call and no longer.
        kv::Packet p(kind);
        frame_->update(kv::PacketEvent(nullptr, QString::fromLatin1(port), &p, transmit));
    }
    // An event with neither port nor packet is what the monitor takes as a marker between groups
    // of rows.
    void marker() { frame_->update(kv::PacketEvent(nullptr, std::nullopt, nullptr, true)); }
    // Reads the packet model rather than the view, so no events need processing first. The type is
    // found back from the row's colour, which works as long as the monitored types have different
    // colours.
    QStringList types() const
    {
        QStringList out;
        const PacketTableModel& m = frame_->getModel();
        for (int r = 0; r < m.getRowCount(); ++r)
            out << (m.isSeparator(r) ? QStringLiteral("-") : PacketTableModel::getType(m.getColor(r)));
        return out;
    }

    kv::ManualScheduler scheduler_;
    // Borrowed from getInstance(); the fixture must not delete it.
    TraceletFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(TraceletFrameTest, OneWindowThatHidesOnCloseAndStartsEmptyWhenShownAgain)
{
    EXPECT_EQ(TraceletFrame::getInstance(), frame_);
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Tracelet Monitor"));
    const QImage icon = kv::getImage(QStringLiteral("tracelet24.png")).toImage();
    // Checked first because a missing image would give a null QImage, and two null images would
    // compare equal below.
    ASSERT_EQ(icon.size(), QSize(24, 24));
    // QImage equality also compares the pixel format, so the window's icon is brought to the
    // format of the loaded one before comparing.
    EXPECT_EQ(frame_->windowIcon().pixmap(24, 24).toImage().convertToFormat(icon.format()), icon);
    packet(kv::Packet::ECHO_REQUEST);
    frame_->setVisible(true);  // already shown: the rows stay
    EXPECT_EQ(frame_->getModel().getRowCount(), 1);
    // The size is written to the resources as text when the window closes, hence the string
    // comparisons with 900 and 500 after close().
    frame_->resize(900, 500);
    frame_->close();
    EXPECT_TRUE(frame_->isHidden());
    EXPECT_EQ(kv::Resources::getInstance().get(QStringLiteral("tlfWidth")), QStringLiteral("900"));
    EXPECT_EQ(kv::Resources::getInstance().get(QStringLiteral("tlfHeight")), QStringLiteral("500"));
    // Hidden, it asks for no events and keeps no rows: showing it would empty it anyway.
    EXPECT_FALSE(frame_->wantsPackets());
    EXPECT_EQ(frame_->getModel().getRowCount(), 0);
    // Goes past wantsPackets() and calls update() directly, so it shows that a hidden window drops
    // the event itself, even if some sender does not ask first.
    packet(kv::Packet::ECHO_REPLY);
    EXPECT_EQ(frame_->getModel().getRowCount(), 0);
    frame_->setVisible(true);
    EXPECT_TRUE(frame_->wantsPackets());
    EXPECT_EQ(frame_->getModel().getRowCount(), 0);
    EXPECT_EQ(frame_->tableModel()->rowCount(), 0);
}

TEST_F(TraceletFrameTest, ViewItemsFilterTypesAndAreStoredPerUser)
{
    struct Case {
        // An index into typeToggles(). The table ties each position to its resource key and menu
        // text, so reordering the monitored types breaks it.
        std::size_t toggle;
        const char* key;
        // Serves both as the expected menu text and as the packet type name handed to packet(), so
        // the two have to be spelled alike.
        const char* item;
    } cases[] = {
        {0, "tlfEchoRequest", "Echo Request"}, {1, "tlfEchoReply", "Echo Reply"},
        {2, "tlfTelnetRequest", "Telnet Request"}, {3, "tlfTelnetReply", "Telnet Reply"},
        {4, "tlfRipUpdate", "RIP Update"}, {5, "tlfIgrpUpdate", "IGRP Update"},
        {6, "tlfEigrpUpdate", "EIGRP Update"}, {7, "tlfOspfUpdate", "OSPF Update"},
    };
    kv::Resources& r = kv::Resources::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QAction* toggle = frame_->typeToggles()[c.toggle];
        EXPECT_EQ(toggle->text(), QString::fromLatin1(c.item));
        EXPECT_TRUE(toggle->isChecked());
        // Each case starts from no rows, so the two rows expected at its end can only come from
        // its own packets.
        frame_->clearScreen();
        packet(QString::fromLatin1(c.item));
        toggle->trigger();
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_EQ(r.get(QLatin1String(c.key)), QStringLiteral("false"));
        // Four packets go in per case: one before the filter, this one and the hello while it is
        // off, one after it is on again. The first and the last give rows, so the result is the
        // item twice.
        packet(QString::fromLatin1(c.item));
        // A hello is not among the monitored types, so it gives no row whatever the toggles say,
        // not even in the cases where OSPF Update is switched on.
        packet(kv::Packet::OSPF_HELLO);
        // Also puts the filter back, so that the next case runs with all types shown.
        toggle->trigger();
        EXPECT_EQ(r.get(QLatin1String(c.key)), QStringLiteral("true"));
        packet(QString::fromLatin1(c.item));
        // Filtered packets do not come back.
        EXPECT_EQ(types(), QStringList({c.item, c.item}));
    }
    // Markers make one separator between rows, never above the first.
    frame_->clearScreen();
    // Comes before any row and so leaves nothing. The two markers after the request collapse into
    // one, which turns five events into three rows.
    marker();
    packet(kv::Packet::ECHO_REQUEST);
    marker();
    marker();
    packet(kv::Packet::ECHO_REPLY);
    EXPECT_EQ(types(), QStringList({"Echo Request", "-", "Echo Reply"}));
}

TEST_F(TraceletFrameTest, RowsReachTheViewInOneInsertNoticePerEventLoopTurn)
{
    frame_->clearScreen();
    // Attached after clearScreen(), so that only notices caused by the packets below are counted.
    QSignalSpy inserted(frame_->tableModel(), &QAbstractItemModel::rowsInserted);
    for (int i = 0; i < 1000; ++i)
        packet(kv::Packet::RIP_UPDATE, i % 2 == 0);
    // The packets are already in the packet model, but the view's model still reports none: its
    // insert is put off to the event loop, which lets 1000 updates cost the table a single notice.
    EXPECT_EQ(frame_->tableModel()->rowCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(frame_->tableModel()->rowCount(), 1000);
    // Row 1 comes from i = 1, which is odd, so it was sent with transmit false and reads IN.
    // Column 2 is the interface.
    const QModelIndex received = frame_->tableModel()->index(1, 2);
    EXPECT_EQ(received.data().toString(), QStringLiteral("IN     - F0/0"));
    EXPECT_EQ(frame_->tableModel()->index(1, 3).data(kv::TraceletTableModel::ColorRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_EQ(frame_->tableModel()->index(1, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("RIP Update"));
    EXPECT_EQ(frame_->tableModel()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Time"));
    // The Interface column shows a received packet's text whole.
    const int needed = frame_->table()->fontMetrics().horizontalAdvance(QStringLiteral("IN     - F0/0"));
    // Strictly greater, because the item delegate pads its text: a column exactly as wide as the
    // text would still cut it short.
    EXPECT_GT(frame_->table()->columnWidth(2), needed);
}

TEST_F(TraceletFrameTest, SaveAndPrintOfAnEmptyTableShowTheEmptyMessage)
{
    // A row is added and cleared again, so the table is empty because of clearScreen() and not
    // merely because nothing has arrived yet.
    packet(kv::Packet::ECHO_REQUEST);
    frame_->clearScreen();
    for (QAction* action : {frame_->saveAction(), frame_->printAction()}) {
        SCOPED_TRACE(action->text().toStdString());
        QString title, text;
        // Queued before trigger(), which returns only when the message has been closed. That is
        // also why the lambda may capture the local strings by reference and the checks may follow
        // directly.
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
            title = d->windowTitle();
            for (QLabel* l : d->findChildren<QLabel*>())
                text += l->text();
        });
        action->trigger();
        EXPECT_EQ(title, QStringLiteral("Empty"));
        EXPECT_TRUE(text.contains(QStringLiteral("The Tracelet Monitor is empty."))) << text.toStdString();
    }
    EXPECT_EQ(frame_->saveAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(frame_->printAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

TEST_F(TraceletFrameTest, SaveNamesTheFileAsksBeforeOverwritingAndRefusesAReadOnlyFile)
{
    // The extension is added unless the name already ends in lower-case .txt. The comparison heeds
    // case, so log.TXT gets a second ending.
    EXPECT_EQ(SaveTracelet::withExtension(QStringLiteral("log")), QStringLiteral("log.txt"));
    EXPECT_EQ(SaveTracelet::withExtension(QStringLiteral("log.txt")), QStringLiteral("log.txt"));
    EXPECT_EQ(SaveTracelet::withExtension(QStringLiteral("log.TXT")), QStringLiteral("log.TXT.txt"));
    // The day is padded with a space to two characters, so the 5th gives two spaces after the
    // month and the 15th would give one.
    EXPECT_EQ(SaveTracelet::proposedName(QDate(2026, 3, 5)), QStringLiteral("Tracelet Mar  5"));
    // Only the name is looked at, so neither file has to exist.
    EXPECT_TRUE(kv::TraceletFileFilter::accept(QFileInfo(QStringLiteral("a.txt"))));
    EXPECT_FALSE(kv::TraceletFileFilter::accept(QFileInfo(QStringLiteral("A.TXT"))));

    packet(kv::Packet::TELNET_REQUEST);
    const QDir dir(kvtest::workDir());
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    QString opened, filter, shownFilter;
    onNextDialog([&](QWidget* w) {
        auto* chooser = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(chooser);
        opened = chooser->directory().absolutePath();
        filter = chooser->selectedNameFilter();
        // The combo box is part of Qt's own file dialog. A native chooser would not have it, which
        // would leave shownFilter empty and fail the check below.
        if (auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            shownFilter = types->currentText();
        // Typed without an extension; finding the content in log.txt afterwards shows that save()
        // appended it.
        chooser->selectFile(dir.filePath(QStringLiteral("log")));
        QMetaObject::invokeMethod(chooser, "accept");
    });
    frame_->save();
    EXPECT_EQ(opened, QDir(kvtest::workDir()).absolutePath());
    EXPECT_EQ(filter, QStringLiteral("Tracelet Files (.txt)"));
    EXPECT_EQ(shownFilter, QStringLiteral("Tracelet Files (.txt)"));
    // Compared as bytes: the file holds the model's text in UTF-8 and nothing more.
    ASSERT_EQ(kvtest::readFile(log), frame_->getModel().toString().toUtf8());

    // An existing file: No keeps it, Yes replaces it.
    for (const char* answer : {"button_no", "button_yes"}) {
        SCOPED_TRACE(answer);
        // Reset in each round, so that both answers start from the same old content.
        kvtest::writeFile(log, "old");
        QString question;
        // The chooser's handler queues the answer to the overwrite question before it accepts the
        // file. The typed name is still without its extension, so the question must be about the
        // completed name, log.txt.
        chooseFile(dir.filePath(QStringLiteral("log")), [&] {
            kvtest::answerNextDialog(QLatin1String(answer), [&](QWidget* d) {
                for (QLabel* l : d->findChildren<QLabel*>())
                    question += l->text();
            });
        });
        // The result says whether the file was written: true after Yes, false after No.
        EXPECT_EQ(SaveTracelet::getInstance().save(*frame_, frame_->getModel()), QLatin1String(answer) == QLatin1String("button_yes"));
        EXPECT_TRUE(question.contains(QStringLiteral("log.txt already exists."))) << question.toStdString();
        EXPECT_EQ(kvtest::readFile(log) == "old", QLatin1String(answer) == QLatin1String("button_no"));
    }

    // A read-only file stays as it was, with the read-only message.
    QFile::setPermissions(log, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = kvtest::readFile(log);
    QString message;
    // Three dialogs follow one another: the chooser, the overwrite question answered with Yes,
    // then the read-only message. Each answer is queued from within the one before, so the nesting
    // has to match the order in which they open.
    chooseFile(log, [&] {
        kvtest::answerNextDialog(QStringLiteral("button_yes"), [&](QWidget*) {
            kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
                for (QLabel* l : d->findChildren<QLabel*>())
                    message += l->text();
            });
        });
    });
    EXPECT_FALSE(SaveTracelet::getInstance().save(*frame_, frame_->getModel()));
    EXPECT_TRUE(message.contains(QStringLiteral("The existing file is read-only. Save aborted.")))
        << message.toStdString();
    EXPECT_EQ(kvtest::readFile(log), before);
    // Writing is allowed again, so that another run using the same directory can replace the file.
    QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(TraceletFrameTest, HundredRowsAtFortyAPagePrintAsThreePages)
{
    frame_->clearScreen();
    for (int i = 0; i < 100; ++i)
        packet(kv::Packet::ECHO_REQUEST, true, qPrintable(QString::number(i)));
    QImage image(600, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    const QFontMetricsF font(g.font());
    // A page far taller than needed, laid out only to learn the header, legend and row heights for
    // this font and width. The wanted page height is then built from them.
    const TraceletFrame::PageLayout big = frame_->pageLayout(QSizeF(600, 100000), font);
    // One line of text, the header, the legend and 40.5 rows. The spare half row keeps
    // floating-point rounding from turning 40 rows into 39, and is too little for a 41st.
    const double height = font.height() + big.headerHeight + big.legendHeight + 40.5 * big.rowHeight;
    const QRectF page(0, 0, 600, height);
    const TraceletFrame::PageLayout l = frame_->pageLayout(page.size(), font);
    EXPECT_EQ(l.rowsPerPage, 40);
    // 100 rows at 40 a page fill two pages and leave 20. Page indexes start at 0, so the last page
    // is index 2 and begins at row 2 * 40 = 80.
    EXPECT_EQ(l.pages, 3);
    EXPECT_EQ(l.firstRow(2), 80);
    EXPECT_EQ(l.rowsOn(2), 20);
    // The label counts from 1 and is padded on the left to eight characters, so index 2 gives
    // seven spaces and a 3.
    EXPECT_EQ(TraceletFrame::PageLayout::label(2), QStringLiteral("       3"));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(frame_->print(g, page, p), TraceletFrame::PAGE_EXISTS) << p;
    // Index 3 is the first past the end, which is how a caller looping over pages learns to stop.
    EXPECT_EQ(frame_->print(g, page, 3), TraceletFrame::NO_SUCH_PAGE);
    g.end();

    // A page with no room for a row below the legend and header is refused and logged.
    kvtest::LogCapture::clear();
    // Exactly header plus legend leaves no height for a row. Without the refusal, rowsPerPage
    // would be 0 and no number of pages could hold the rows.
    EXPECT_THROW(frame_->pageLayout(QSizeF(600, big.headerHeight + big.legendHeight), font), TraceletFrame::PrintError);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(kvtest::workDir()).filePath(QStringLiteral("tiny.pdf")));
    printer.setPageSize(QPageSize(QSizeF(100, 40), QPageSize::Point));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // pageLayout() throws, but printTable() turns that into a log entry and a false result, so its
    // caller needs no handler.
    EXPECT_FALSE(frame_->printTable(printer));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Problem printing table ")));

    // A real page prints every row.
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QDir(kvtest::workDir()).filePath(QStringLiteral("tracelets.pdf")));
    EXPECT_TRUE(frame_->printTable(pdf));
}

TEST_F(TraceletFrameTest, CtrlTInTheConsoleWindowOpensTheMonitor)
{
    // SetUp has shown the window; it must be hidden for the shortcut's effect to be visible.
    frame_->setVisible(false);
    std::unique_ptr<kv::Network> network = kvtest::makeSmallLab();
    // The console works on a network and node it does not own, so `network` is declared first and
    // outlives it.
    kv::ConsoleUI console(network.get(), network->getNodes().value(0));
    console.show();
    console.activateWindow();
    // Shortcuts are matched against the active window, so a key sent before activation could go
    // nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&console));
    // Sent to the terminal view rather than to the window: the view handles typing, and the
    // shortcut has to win over it.
    QTest::keyClick(console.getConsoleView(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(frame_->isVisible());
    // The monitor never keeps the program running: closing the last other window ends it.
    // (The toolkit ends a running event loop only, so this one runs until then.)
    QSignalSpy last(qApp, &QGuiApplication::lastWindowClosed);
    bool stuck = false;
    // Queued, because the close has to happen while exec() below is running. Passing the console
    // as context drops the call if the console is destroyed first.
    QTimer::singleShot(0, &console, [&console] { console.close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::quit();
    });
    // Should the monitor keep the program alive, exec() would not return. The guard then quits
    // after five seconds and records it, so the test fails rather than hangs.
    guard.start(5000);
    QCoreApplication::exec();
    EXPECT_FALSE(stuck);
    EXPECT_EQ(last.count(), 1);
}

TEST_F(TraceletFrameTest, TopologyWindowsNetworksReachTheMonitorOnceAndCtrlTOpensIt)
{
    frame_->setVisible(false);
    kv::ClientFrame* launcher = kv::ClientFrame::getClientFrame();
    kv::MeshdraftFrame* window = launcher->openMeshdraft();
    // Fires the event on the network instead of calling update(), so a row appears only if the
    // monitor is registered as a listener there.
    auto sent = [](kv::Network* network) {
        kv::Packet p(kv::Packet::ECHO_REQUEST);
        network->firePacketUpdate(kv::PacketEvent(nullptr, QStringLiteral("F0/0"), &p, true));
    };
    kv::Network* first = window->getMeshdraft()->getNetwork();
    // The hidden window is listed but takes nothing: the network makes no events for it.
    EXPECT_FALSE(first->hasPacketListeners());
    frame_->setVisible(true);
    EXPECT_TRUE(first->hasPacketListeners());
    sent(first);
    // One event gives one row; a monitor registered twice on the same network would show two.
    EXPECT_EQ(frame_->getModel().getRowCount(), 1);
    // A network that replaces the shown one is followed instead.
    ASSERT_TRUE(window->setNetwork(std::make_unique<kv::Network>(QStringLiteral("ring.pxm"))));
    // The network is asked for again, because `first` no longer stands for the one being shown.
    sent(window->getMeshdraft()->getNetwork());
    EXPECT_EQ(frame_->getModel().getRowCount(), 2);
    frame_->setVisible(false);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(frame_->isVisible());
    // The two rows from before are gone, as hiding and showing the window empties it.
    EXPECT_EQ(frame_->getModel().getRowCount(), 0);
    window->close();
    // Deferred deletes are not run by plain event processing here, so any that the close has
    // queued are carried out before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The window keeps its 700 pixels: the legend wraps into rows, every entry whole.
TEST_F(TraceletFrameTest, TheLegendWrapsToTheWindowsWidth)
{
    frame_->resize(700, 400);
    // Lets the resize and the new layout take effect before anything is measured.
    QCoreApplication::processEvents();
    // A legend that insisted on a single row would raise the minimum width and push the window
    // wider than 700.
    EXPECT_EQ(frame_->width(), 700);
    QWidget* legend = frame_->findChild<QWidget*>(QStringLiteral("legend"));
    ASSERT_NE(legend, nullptr);
    const QList<QLabel*> labels = legend->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), int(kv::monitoredTypes().size()));
    QList<QRect> placed;
    for (QLabel* label : labels) {
        // Labels may sit inside nested widgets, so their positions are mapped to the legend before
        // they are compared with it and with each other.
        const QRect r(label->mapTo(legend, QPoint(0, 0)), label->size());
        EXPECT_TRUE(legend->rect().contains(r)) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // Each label is held against those already placed, which covers every pair once.
        for (const QRect& other : placed)
            EXPECT_FALSE(r.intersects(other)) << label->text().toStdString();
        placed << r;
    }
}

}  // namespace

// The bundle is read once per process in the locale of that moment; ctest runs
// each test in a process of its own, so this one starts in Japanese.
TEST(TraceletFrameJapaneseTest, EveryHeaderShowsWhole)
{
    // Has to come before the first use of Resources, since later changes of the locale do not
    // alter texts already read.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    if (kv::Resources::getInstance().get(QStringLiteral("helpabout")) == QStringLiteral("About"))
        GTEST_SKIP() << "the bundle was read in English earlier in this process";
    kv::ManualScheduler clock;
    // There is no fixture here, so the test installs its own scheduler and must remove it before
    // `clock` goes out of scope.
    kv::Scheduler::setInstance(&clock);
    TraceletFrame* frame = TraceletFrame::getInstance();
    frame->setVisible(true);
    QHeaderView* header = frame->table()->horizontalHeader();
    // Confirms that the header really is Japanese; otherwise the width checks would pass on
    // shorter English titles and prove nothing.
    EXPECT_TRUE(frame->tableModel()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().contains(
        QStringLiteral("インターフェイス")));
    // The loop stops before the last section, whose width is not checked.
    for (int c = 0; c + 1 < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << frame->tableModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    frame->setVisible(false);
    kv::Scheduler::setInstance(nullptr);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The rows the table drops beyond its bound leave the top of the view, which
// goes on showing the newest ones.
TEST_F(TraceletFrameTest, TheViewLetsGoOfTheRowsTheTableDropped)
{
    frame_->clearScreen();
    // Room for four rows: once packets 0 to 8 have arrived, the table holds only 5 to 8.
    frame_->getModel().setMaxRows(4);
    for (int i = 0; i < 3; ++i)
        packet(kv::Packet::ECHO_REQUEST, true, qPrintable(QString::number(i)));
    QCoreApplication::processEvents();
    ASSERT_EQ(frame_->tableModel()->rowCount(), 3);
    // Six more packets with no event loop turn between them: the table has dropped 0 to 4, while
    // the view still counts the three rows 0 to 2. It must give an empty text for them, not the
    // text of whichever packet has taken that position.
    for (int i = 3; i < 9; ++i)
        packet(kv::Packet::ECHO_REQUEST, true, qPrintable(QString::number(i)));
    // Before the notice, the view's rows that the table dropped read empty.
    EXPECT_EQ(frame_->tableModel()->index(2, 2).data().toString(), QString());
    QCoreApplication::processEvents();
    QStringList shown;
    for (int r = 0; r < frame_->tableModel()->rowCount(); ++r)
        shown << frame_->tableModel()->index(r, 2).data().toString();
    EXPECT_EQ(shown, QStringList({"OUT - 5", "OUT - 6", "OUT - 7", "OUT - 8"}));
    frame_->clearScreen();
}

// Once the view is full, rows the table drops and takes in leave it as a
// removal of the top rows would: the view shows the newest rows, the selected
// row moves up with its packet, and once it goes the first row left is
// current and selected.
TEST_F(TraceletFrameTest, AFullViewMovesItsRowsAndSelectionUpAsTheTableDropsRows)
{
    frame_->clearScreen();
    frame_->getModel().setMaxRows(4);
    for (int i = 0; i < 4; ++i)
        packet(kv::Packet::ECHO_REQUEST, true, qPrintable(QString::number(i)));
    // The view has to hold its four rows before one of them can be selected.
    QCoreApplication::processEvents();
    QTableView* table = frame_->table();
    QItemSelectionModel* selection = table->selectionModel();
    // Selects packet 3 and makes it current, the two things that state() tracks separately.
    table->selectRow(3);
    ASSERT_EQ(selection->currentIndex().row(), 3);
    // Writes each view row as its text, followed by * if the row is selected and < if it is
    // current, so one list comparison covers content, selection and current row together.
    const auto state = [&] {
        QStringList out;
        for (int r = 0; r < frame_->tableModel()->rowCount(); ++r)
            out << frame_->tableModel()->index(r, 2).data().toString()
                       + (selection->isRowSelected(r, QModelIndex()) ? QStringLiteral(" *") : QString())
                       + (selection->currentIndex().row() == r ? QStringLiteral(" <") : QString());
        return out;
    };
    // Packets 4 and 5 push out 0 and 1, so packet 3 moves from row 3 to row 1 and keeps both
    // marks.
    for (int i = 4; i < 6; ++i)
        packet(kv::Packet::ECHO_REQUEST, true, qPrintable(QString::number(i)));
    QCoreApplication::processEvents();
    EXPECT_EQ(state(), QStringList({"OUT - 2", "OUT - 3 * <", "OUT - 4", "OUT - 5"}));
    // Packets 6 to 8 push out 2, 3 and 4, and the selected packet goes with them. Both marks land
    // on row 0, now packet 5, instead of being lost.
    for (int i = 6; i < 9; ++i)
        packet(kv::Packet::ECHO_REQUEST, true, qPrintable(QString::number(i)));
    QCoreApplication::processEvents();
    EXPECT_EQ(state(), QStringList({"OUT - 5 * <", "OUT - 6", "OUT - 7", "OUT - 8"}));
    frame_->clearScreen();
}
