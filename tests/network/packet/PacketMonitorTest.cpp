/*
 * Tests the way from packet events to the rows of the packet table and on to its exported text.
 * The table model comes first: column widths, colours, saving, the bound on its rows and its
 * memory. The monitor tests then send it events one at a time, from a second thread, or as a whole
 * run of port reports. The run tests feed the same reports to two monitors, one through the
 * monitor's own updateAll and one through the listener base class, and demand equal tables. Tests
 * that build routers install a manual scheduler first and take it out only after an inner block
 * has destroyed the routers.
 */
#include "network/packet/PacketMonitor.h"

#include "network/Network.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketTableModel.h"
#include "network/router/Router2600.h"
#include "network/testkit/TestNetwork.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Clock.h"
#include "util/Scheduler.h"
#include "util/UiThread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <malloc.h>
#include <thread>

using kv::PacketMonitor;
using kv::PacketRowValues;
using kv::PacketTableModel;

namespace {

// Goes from local time to milliseconds because the table prints local time: the expected
// "14:03:22.123" then holds in whatever zone the tests run. The year never shows in the export.
qint64 localMillis(int month, int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, month, day), QTime(h, m, s, ms)).toMSecsSinceEpoch();
}

// The texts are read as UTF-8, so a network name may be Japanese. The default time is worked out
// anew at each call that leaves it off, and is the same moment each time.
PacketRowValues row(const char* network, const char* device, const char* port, const QString& type, bool transmit,
                    qint64 time = localMillis(3, 5, 14, 3, 22, 123))
{
    PacketRowValues v;
    v.network = QString::fromUtf8(network);
    v.device = QString::fromUtf8(device);
    v.port = QString::fromUtf8(port);
    v.type = type;
    v.transmit = transmit;
    v.time = time;
    return v;
}

// Each export line without its CRLF; checks that every line has one.
QStringList lines(const PacketTableModel& model)
{
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty last piece, which is dropped below. An
    // empty export splits into one empty piece and so comes back as no lines at all.
    QString text = model.toString();
    EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
    QStringList out = text.split(QStringLiteral("\r\n"));
    out.removeLast();
    for (const QString& l : out)
        EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r')));
    return out;
}

}  // namespace

TEST(PacketTableModelTest, ExportOfTheTwoExampleRows)
{
    PacketTableModel model;
    EXPECT_EQ(model.toString(), QString());
    model.addRow(row("lab", "2600 Router A", "F0/0", kv::Packet::ECHO_REQUEST, true));
    // In the export both prefixes take six characters, "OUT - " and "IN  - ", so the ports line
    // up. Columns are padded to their width and parted by two more spaces: "Echo Request" has 12
    // characters in a column of 14, hence the four spaces before the time.
    model.addRow(row("lab", "2600 Router B", "F0/0", kv::Packet::ECHO_REQUEST, false, localMillis(3, 5, 14, 3, 22, 125)));
    EXPECT_EQ(model.toString(), QStringLiteral("lab  2600 Router A  OUT - F0/0   Echo Request    Mar  5 14:03:22.123\r\n"
                                               "lab  2600 Router B  IN  - F0/0   Echo Request    Mar  5 14:03:22.125\r\n"));
    // The table keeps the long receive prefix.
    EXPECT_EQ(model.getText(1, 2), QStringLiteral("IN     - F0/0"));
    EXPECT_EQ(model.getText(0, 4), QStringLiteral("Mar  5 14:03:22.123"));
}

TEST(PacketTableModelTest, WidthCapsAndSeparatorLines)
{
    PacketTableModel model;
    model.addRow();  // nothing above it: no separator
    EXPECT_EQ(model.getRowCount(), 0);
    const char* longNetwork = "a-network-of-25-character";
    // Two spaces stand before the day whether it has one digit or two, so "Mar  15 09:05:07.004"
    // takes 20 characters and widens the column. The December row, with 19, therefore ends in a
    // space.
    model.addRow(row("lab", "2600 Router A", "F0/0", kv::Packet::ECHO_REPLY, true, localMillis(3, 15, 9, 5, 7, 4)));
    model.addRow(row(longNetwork, "Switch 2950 A with a long name", "FastEthernet0/0", kv::Packet::RIP_UPDATE, true,
                     localMillis(12, 1, 23, 59, 59, 999)));
    // The model takes every separator once it has a row; leaving out doubled ones is the monitor's
    // work. In the export a separator is a line of spaces as long as the column widths plus four
    // gaps of two.
    model.addRow();
    model.addRow();  // below a separator: a second one (the monitor avoids that)
    // "OSPF HELLO" has no colour of its own, so the row turns white and its type column is
    // exported blank.
    model.addRow(row("lab", "R", "S0/0", QStringLiteral("OSPF HELLO"), false, localMillis(1, 31, 0, 0, 0, 0)));
    // Widths 20, 14, 11, 14, 20; longer texts are written whole.
    EXPECT_EQ(lines(model), QStringList({
        "lab                   2600 Router A   OUT - F0/0   Echo Reply      Mar  15 09:05:07.004",
        "a-network-of-25-character  Switch 2950 A with a long name  OUT - FastEthernet0/0  RIP Update      Dec  1 23:59:59.999 ",
        QString(20 + 14 + 11 + 14 + 20 + 8, QLatin1Char(' ')),
        QString(20 + 14 + 11 + 14 + 20 + 8, QLatin1Char(' ')),
        "lab                   R               IN  - S0/0                   Jan  31 00:00:00.000",
    }));
    EXPECT_TRUE(model.isSeparator(2));
    EXPECT_EQ(model.getColor(2), PacketTableModel::WHITE);
    // A data row of an unlisted type is white just like a separator, so the colour alone can't
    // tell the two apart; isSeparator can.
    EXPECT_EQ(model.getColor(4), PacketTableModel::WHITE);
}

TEST(PacketTableModelTest, TypeColours)
{
    struct Case {
        const char* type;
        kv::Color color;
    } cases[] = {
        {"Echo Request", {238, 130, 238}}, {"Echo Reply", {160, 32, 240}},  {"Telnet Request", {0, 255, 0}},
        {"Telnet Reply", {0, 178, 0}},     {"RIP Update", {255, 0, 0}},     {"IGRP Update", {255, 255, 0}},
        {"EIGRP Update", {153, 97, 0}},    {"OSPF Update", {255, 165, 0}},
    };
    // The mapping has to work both ways, so no two types may share a colour: the filter test below
    // reads the type of a row back from its colour. White is where this ends, as it stands for no
    // type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PacketTableModel::getColor(QString::fromLatin1(c.type)), c.color);
        EXPECT_EQ(PacketTableModel::getType(c.color), QString::fromLatin1(c.type));
    }
    EXPECT_EQ(PacketTableModel::getColor(QStringLiteral("OSPF HELLO")), PacketTableModel::WHITE);
    EXPECT_EQ(PacketTableModel::getType(PacketTableModel::WHITE), QString());
    EXPECT_EQ(PacketTableModel::getColumnName(2), QStringLiteral("Interface"));
}

TEST(PacketTableModelTest, SaveWritesUtf8ThroughATemporaryFileAndKeepsAReadOnlyTarget)
{
    PacketTableModel model;
    model.addRow(row("ラボ", "2600 Router A", "F0/0", kv::Packet::TELNET_REQUEST, true));
    const QString path = QDir(kvtest::workDir()).filePath(QStringLiteral("Tracelet.txt"));
    // The target exists beforehand, so the save has to replace a file and not merely create one.
    kvtest::writeFile(path, "old text");
    ASSERT_EQ(model.save(path), PacketTableModel::SaveResult::Saved);
    EXPECT_EQ(kvtest::readFile(path), model.toString().toUtf8());
    // These six bytes are the two characters of the network name in UTF-8. The device follows
    // after just the two-space gap, which shows that widths count characters: counted in bytes,
    // the column would be 6 wide and padded by four more spaces.
    EXPECT_TRUE(kvtest::readFile(path).startsWith("\xE3\x83\xA9\xE3\x83\x9C  2600"));
    // Nothing of the temporary file stays behind.
    EXPECT_EQ(QDir(kvtest::workDir()).entryList({QStringLiteral("Tracelet*")}, QDir::Files),
              QStringList{QStringLiteral("Tracelet.txt")});

    const QString readOnly = QDir(kvtest::workDir()).filePath(QStringLiteral("kept.txt"));
    kvtest::writeFile(readOnly, "kept");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // A read-only target has a result of its own, apart from UnableToCreate, and its content stays
    // as it was.
    EXPECT_EQ(model.save(readOnly), PacketTableModel::SaveResult::ReadOnly);
    EXPECT_EQ(kvtest::readFile(readOnly), QByteArray("kept"));

    EXPECT_EQ(model.save(QDir(kvtest::workDir()).filePath(QStringLiteral("no/such/folder/x.txt"))),
              PacketTableModel::SaveResult::UnableToCreate);

    // A disk that takes only part of the table (here a file-size limit) keeps the old file and says why.
    for (int i = 0; i < 2000; ++i)
        model.addRow(row("lab", "2600 Router A", "F0/0", kv::Packet::OSPF_UPDATE, true));
    const QByteArray old = kvtest::readFile(path);
    const qsizetype size = model.toString().toUtf8().size();
    // The table is now some 2000 rows of 70 bytes, about 140 KB. A limit of 4096 bytes stops the
    // save near its start, while 10 bytes short of the full size lets nearly everything through
    // and fails in the last row, where only a check of the final write can notice it.
    for (const qsizetype room : {qsizetype(4096), size - 10}) {
        QString error;
        PacketTableModel::SaveResult result;
        {
            // The limit has a block to itself, so it is gone before the files are read back and
            // compared.
            const kvtest::FileSizeLimit limit(room);
            result = model.save(path, &error);
        }
        EXPECT_EQ(result, PacketTableModel::SaveResult::UnableToCreate) << room;
        // The error text must be the system's own for a file that is too large, so the cause
        // survives from the failed write up to the caller.
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG))) << room;
        EXPECT_TRUE(kvtest::readFile(path) == old) << room;
    }
}

TEST(PacketTableModelTest, WriteStreamsTheSameTextInBlocks)
{
    PacketTableModel model;
    // 3000 rows of 70 bytes make about 210 KB. The direction alternates, so a row that is lost,
    // doubled or swapped with its neighbour changes the bytes.
    for (int i = 0; i < 3000; ++i)
        model.addRow(row("lab", "2600 Router A", "F0/0", kv::Packet::OSPF_UPDATE, i % 2 == 0));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(model.write(buffer));
    EXPECT_EQ(buffer.data(), model.toString().toUtf8());
}

TEST(PacketMonitorTest, FiltersAndMarkers)
{
    PacketMonitor monitor;
    auto& types = kv::monitoredTypes();
    // Each filter off lets every other type through.
    for (std::size_t off = 0; off < types.size(); ++off) {
        SCOPED_TRACE(types[off].name.data());
        monitor.removeAllRows();
        for (std::size_t i = 0; i < types.size(); ++i)
            monitor.setMonitored(i, i != off);
        // An event without a packet is a marker, which becomes a separator below a row. On an
        // empty table it leaves nothing, however often it comes.
        monitor.update(kv::PacketEvent(nullptr, std::nullopt, nullptr, true));
        monitor.update(kv::PacketEvent(nullptr, std::nullopt, nullptr, true));
        EXPECT_EQ(monitor.getModel().getRowCount(), 0);  // markers on an empty table
        // One event of each type is sent in the order of the list, so the rows left must be that
        // list without the type switched off.
        for (const auto& t : types) {
            kv::Packet p{QString(t.name)};
            monitor.update(kv::PacketEvent(nullptr, QStringLiteral("F0/0"), &p, true));
        }
        QStringList shown;
        for (int r = 0; r < monitor.getModel().getRowCount(); ++r)
            shown << PacketTableModel::getType(monitor.getModel().getColor(r));
        QStringList expected;
        for (std::size_t i = 0; i < types.size(); ++i)
            if (i != off)
                expected << QString(types[i].name);
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(monitor.monitor(QString(types[off].name)));
    }
    // With every filter on, the types below can be refused only because they are not in the list,
    // not because a filter is off.
    for (std::size_t i = 0; i < types.size(); ++i)
        monitor.setMonitored(i, true);
    monitor.removeAllRows();
    for (const char* other : {"OSPF HELLO", "VTP Update", "DHCP Discover", "Dead"}) {
        kv::Packet p{QString::fromLatin1(other)};
        monitor.update(kv::PacketEvent(nullptr, QStringLiteral("F0/0"), &p, true));
        EXPECT_FALSE(monitor.monitor(QString::fromLatin1(other)));
    }
    EXPECT_EQ(monitor.getModel().getRowCount(), 0);
}

// Two cabled routers, a ping each way as the ping command runs it: its marker,
// then the echoes through the ports.
TEST(PacketMonitorTest, PingBetweenTwoCabledRoutersGivesOutAndInRowsAndOneSeparator)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    // With the clock pinned all rows carry one time, so the expected lines can be written out in
    // full.
    kv::Clock::pinMillis([] { return localMillis(3, 5, 14, 3, 22, 123); });
    {
        kv::Network network(QStringLiteral("lab.pxm"));
        PacketMonitor monitor;
        network.addPacketListener(&monitor);
        // Devices are named in the order they are added, so this one is "2600 Router A" and the
        // next "2600 Router B", the names the expected lines rely on.
        auto& a = static_cast<kv::Router2600&>(*network.add(std::make_unique<kv::Router2600>()));
        auto& b = static_cast<kv::Router2600&>(*network.add(std::make_unique<kv::Router2600>()));
        kv::NodeInterface* pa = a.getInterface(QStringLiteral("F0/0"));
        kv::NodeInterface* pb = b.getInterface(QStringLiteral("F0/0"));
        // Both ports hold the same cable, made from A's end with B's port as its destination. Each
        // port has to be given it; setting the destination alone is not relied on here.
        auto cable = pa->createConnection(&a);
        cable->setDestination(&b, pb);
        pa->setConnection(cable);
        pb->setConnection(cable);
        pa->getIPConfig().setIPAddress(kvtest::ip("10.0.0.1"), kvtest::ip("255.255.255.0"));
        pb->getIPConfig().setIPAddress(kvtest::ip("10.0.0.2"), kvtest::ip("255.255.255.0"));
        pa->setShutdown(false);
        pb->setShutdown(false);
        // Runs after the addresses are set and the ports are up, so each device is told about its
        // ports in their final state.
        for (kv::Node* d : network.getNodes())
            for (kv::NodeInterface* p : d->getInterfaces())
                d->notifyNetworkChanged(p);
        // Clears whatever the set-up put in the table, so the first markers below meet an empty
        // one.
        monitor.removeAllRows();
        for (int i = 0; i < 2; ++i) {
            // The marker is sent twice on purpose. Before the first ping both fall on an empty
            // table and vanish; before the second, the first of them gives a separator and the
            // other is dropped. With four rows per ping that makes 4 + 1 + 4 = 9 lines.
            network.firePacketUpdate(kv::PacketEvent(&a, std::nullopt, nullptr, true));
            network.firePacketUpdate(kv::PacketEvent(&a, std::nullopt, nullptr, true));
            ASSERT_TRUE(a.ping(kvtest::ip("10.0.0.2")));
        }
        EXPECT_EQ(lines(monitor.getModel()),
                  QStringList({"lab  2600 Router A  OUT - F0/0   Echo Request    Mar  5 14:03:22.123",
                               "lab  2600 Router B  IN  - F0/0   Echo Request    Mar  5 14:03:22.123",
                               "lab  2600 Router B  OUT - F0/0   Echo Reply      Mar  5 14:03:22.123",
                               "lab  2600 Router A  IN  - F0/0   Echo Reply      Mar  5 14:03:22.123",
                               QString(3 + 13 + 11 + 14 + 19 + 8, QLatin1Char(' ')),
                               "lab  2600 Router A  OUT - F0/0   Echo Request    Mar  5 14:03:22.123",
                               "lab  2600 Router B  IN  - F0/0   Echo Request    Mar  5 14:03:22.123",
                               "lab  2600 Router B  OUT - F0/0   Echo Reply      Mar  5 14:03:22.123",
                               "lab  2600 Router A  IN  - F0/0   Echo Reply      Mar  5 14:03:22.123"}));
        network.removePacketListener(nullptr);
    }
    kv::Clock::pinMillis(nullptr);
    kv::Scheduler::setInstance(nullptr);
}

// A peer's packets arrive on another thread: each event is copied there and
// reaches the table on the owning thread, all of them and in order, with the
// owning thread's own later events behind them.
TEST(PacketMonitorTest, EventsFromASecondThreadArriveWholeAndInOrder)
{
    PacketMonitor monitor;
    constexpr int kCount = 10000;
    std::thread peer([&monitor] {
        for (int i = 0; i < kCount; ++i) {
            kv::Packet packet(i % 2 ? kv::Packet::ECHO_REPLY : kv::Packet::ECHO_REQUEST);
            // Direction follows i % 3 and type follows i % 2, so the pattern repeats only every
            // six events, while the port carries i itself. A swapped or lost event therefore shows
            // in the text.
            monitor.update(kv::PacketEvent(nullptr, QString::number(i), &packet, i % 3 != 0));
            // The packet goes on changing once the event is made, as a live one does.
            packet.setTTL(0);
            packet.decrementTTL();
        }
    });
    peer.join();
    // After the join all the peer's events have been handed over, yet none is in the table: they
    // wait until the owning thread runs its pending work.
    EXPECT_EQ(monitor.getModel().getRowCount(), 0);
    kv::Packet own(kv::Packet::RIP_UPDATE);
    // Made on the owning thread while the peer's events still wait, so it must queue behind them;
    // going straight in would put it at row 0.
    monitor.update(kv::PacketEvent(nullptr, QStringLiteral("own"), &own, true));
    EXPECT_EQ(monitor.getModel().getRowCount(), 0);
    // The result is 1, not 10001: everything waiting goes into the table in a single task.
    EXPECT_EQ(kv::UiThread::builtIn().runPending(), 1);
    const PacketTableModel& model = monitor.getModel();
    ASSERT_EQ(model.getRowCount(), kCount + 1);
    // Mismatches are counted and checked once, so a shift by one row gives one failure and not ten
    // thousand. For example, event 3 must read "IN     - 3" in purple and event 4 "OUT - 4" in
    // violet.
    int wrong = 0;
    for (int i = 0; i < kCount; ++i) {
        const QString port = (i % 3 != 0 ? QStringLiteral("OUT - ") : QStringLiteral("IN     - ")) + QString::number(i);
        const kv::Color color = i % 2 ? PacketTableModel::PURPLE : PacketTableModel::VIOLET;
        wrong += model.getText(i, 2) != port || model.getColor(i) != color;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(model.getText(kCount, 2), QStringLiteral("OUT - own"));
    // With nothing waiting, the owning thread's events go straight in.
    monitor.update(kv::PacketEvent(nullptr, QStringLiteral("own"), &own, true));
    EXPECT_EQ(model.getRowCount(), kCount + 2);
}

namespace {

// Two cabled routers of the network "lab" and the reports of one OSPF update between them.
struct RunLab {
    // Has to stay the first member: the routers below are added to it by their initialisers, and
    // members are initialised in the order they are declared.
    kv::Network network{QStringLiteral("lab.pxm")};
    kv::Router2600* a = static_cast<kv::Router2600*>(network.add(std::make_unique<kv::Router2600>()));
    kv::Router2600* b = static_cast<kv::Router2600*>(network.add(std::make_unique<kv::Router2600>()));
    kv::Packet update{kv::Packet::OSPF_UPDATE};
    // Each round is seven reports, three of them markers. In a table that already has rows they
    // give six rows: separator, sent, received, separator, sent, received, as the second marker of
    // A adds nothing. On an empty table the first separator is missing too, which leaves five.
    kv::PortReportRun reports(int times = 1) const
    {
        using kv::PortReport;
        const kv::NodeInterface* out = a->getInterface(QStringLiteral("S0/0"));
        const kv::NodeInterface* in = b->getInterface(QStringLiteral("S0/1"));
        kv::PortReportRun run;
        for (int i = 0; i < times; ++i)
            for (PortReport r : {PortReport::marker(a), PortReport::marker(a), PortReport::sent(out),
                                 PortReport::received(in), PortReport::marker(b), PortReport::sent(in),
                                 PortReport::received(out)})
                run.push_back(r);
        return run;
    }
};

}  // namespace

// A run reads back every report in the order written, across its chunks;
// cleared, it reads back only what is written after, into the chunks it kept;
// moved, it leaves nothing behind.
TEST(PacketMonitorTest, ARunOfReportsReadsBackInOrderAcrossItsChunks)
{
    using kv::PortReport;
    RunLab lab;
    const kv::NodeInterface* out = lab.a->getInterface(QStringLiteral("S0/0"));
    const kv::NodeInterface* in = lab.b->getInterface(QStringLiteral("S0/1"));
    // A report's device, port and direction as text, from the report alone.
    const auto text = [](PortReport r) {
        return r.node()->getName() + QLatin1Char(' ') + (r.port() ? r.port()->getName() : QStringLiteral("mark"))
            + (r.transmit() ? QLatin1String(" tx") : QLatin1String(" rx"));
    };
    // i % 3 picks the kind of report and i % 2 the device or port, so six reports pass before the
    // pattern repeats.
    const auto nth = [&](std::size_t i) {
        switch (i % 3) {
        case 0: return PortReport::marker(i % 2 ? lab.a : lab.b);
        case 1: return PortReport::sent(i % 2 ? out : in);
        default: return PortReport::received(i % 2 ? in : out);
        }
    };
    kv::PortReportRun run;
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(run.begin(), run.end());
    // The first count fills two chunks and starts a third. The smaller ones need fewer, but the
    // chunk count stays at 3 because clear() without an argument keeps the chunks for reuse.
    for (const std::size_t count : {kv::PortReportRun::kChunk * 2 + 5, kv::PortReportRun::kChunk, std::size_t(3)}) {
        SCOPED_TRACE(count);
        run.clear();
        for (std::size_t i = 0; i < count; ++i)
            run.push_back(nth(i + count));
        EXPECT_EQ(run.size(), count);
        EXPECT_EQ(run.chunkCount(), 3u);
        std::size_t i = 0;
        std::size_t wrong = 0;
        // The same shift by count is used for writing and for checking; change one and the other
        // has to follow.
        for (const PortReport r : run)
            wrong += text(r) != text(nth(i++ + count));
        EXPECT_EQ(i, count);
        EXPECT_EQ(wrong, 0u);
    }
    // Pins the helpers to fixed text. The loop above compares text() with text(), so a helper that
    // gave the same words for every report would pass there unnoticed.
    EXPECT_EQ(QStringList({text(nth(0)), text(nth(1)), text(nth(2)), text(nth(3))}),
              QStringList({QStringLiteral("2600 Router B mark tx"), QStringLiteral("2600 Router A S0/0 tx"),
                           QStringLiteral("2600 Router A S0/0 rx"), QStringLiteral("2600 Router A mark tx")}));
    // With an argument, clear keeps no more than that many chunks: here three go down to one.
    run.clear(1);
    EXPECT_EQ(run.chunkCount(), 1u);
    run.push_back(PortReport::sent(in));
    kv::PortReportRun moved = std::move(run);
    // The run is read again after the move because that state is promised: no reports, no chunks,
    // and begin equal to end.
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(run.chunkCount(), 0u);
    EXPECT_EQ(run.begin(), run.end());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(text(*moved.begin()), QStringLiteral("2600 Router B S0/1 tx"));
}

// A replay hands a whole run of reports over at once; the table gets the same
// rows as from the run's events one by one, markers and filters included, and
// a device renamed between runs is named anew.
TEST(PacketMonitorTest, ARunOfReportsGivesTheRowsOfItsEventsOneByOne)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        const qint64 time = localMillis(3, 5, 14, 3, 22, 123);
        struct Case {
            const char* what;
            bool ospfShown;
            bool rowAbove;
        };
        // The row above matters because the run's very first marker gives a separator only below a
        // row. With OSPF off the markers still count, though every report of a port is filtered
        // out.
        for (const Case& c : {Case{"on an empty table", true, false}, Case{"below a row", true, true},
                              Case{"with OSPF switched off", false, true}}) {
            SCOPED_TRACE(c.what);
            RunLab lab;
            PacketMonitor run;
            PacketMonitor oneByOne;
            // Relies on the OSPF update being the last entry of the list; a type added behind it
            // would make this switch off the wrong filter.
            const std::size_t ospf = kv::monitoredTypes().size() - 1;
            for (PacketMonitor* m : {&run, &oneByOne}) {
                m->setMonitored(ospf, c.ospfShown);
                if (c.rowAbove)
                    m->getModel().addRow(row("lab", "R", "F0/0", kv::Packet::ECHO_REQUEST, true, time));
            }
            for (int i = 0; i < 2; ++i) {
                run.updateAll(lab.reports(), lab.update, time);
                // The qualified name calls the base class's version, not the monitor's override,
                // so this monitor gets the reports as separate events and serves as the reference.
                oneByOne.PacketListener::updateAll(lab.reports(), lab.update, time);
                // Renames B between the two turns, so the second run must show "2600 Router C". A
                // device name kept over from the first run would fail here.
                lab.b->setId(QStringLiteral("C"));
            }
            EXPECT_EQ(lines(run.getModel()), lines(oneByOne.getModel()));
            // From an empty table the first turn gives 5 rows and the second 6, so 11. A row above
            // adds itself and the first separator, so 13. With OSPF off only the row and one
            // separator remain, as the later markers find a separator already there.
            EXPECT_EQ(lines(run.getModel()).size(), c.ospfShown ? 11 + (c.rowAbove ? 2 : 0) : 2);
            EXPECT_TRUE(lines(run.getModel()).join(QLatin1Char('\n')).contains(QStringLiteral("2600 Router C")) == c.ospfShown);
        }
    }
    kv::Scheduler::setInstance(nullptr);
}

// Past the bound, a run keeps and counts exactly what its events one by one
// would: the newest rows and separators, whatever the bound and the rows above.
TEST(PacketMonitorTest, ARunLongerThanTheBoundKeepsWhatItsEventsOneByOneWould)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        const qint64 time = localMillis(3, 5, 14, 3, 22, 123);
        // Two rounds give 11 rows on an empty table, and 13 or 15 in all with one or three rows
        // above. The bounds lie below, at and between these totals, and 40 is never reached. With
        // one row above and a bound of 4, nine rows must be counted as dropped.
        for (const std::size_t bound : {1, 2, 3, 4, 6, 9, 13, 14, 15, 40}) {
            for (const int above : {0, 1, 3}) {
                SCOPED_TRACE(testing::Message() << "bound " << bound << ", rows above " << above);
                RunLab lab;
                PacketMonitor run;
                PacketMonitor oneByOne;
                for (PacketMonitor* m : {&run, &oneByOne}) {
                    m->getModel().setMaxRows(bound);
                    for (int i = 0; i < above; ++i)
                        m->getModel().addRow(
                            row("lab", "R", qPrintable(QString::number(i)), kv::Packet::ECHO_REQUEST, true, time));
                }
                const kv::PortReportRun reports = lab.reports(2);
                run.updateAll(reports, lab.update, time);
                oneByOne.PacketListener::updateAll(reports, lab.update, time);
                // The reference monitor takes the bound row by row, while the run may work out
                // beforehand what would be dropped; contents and dropped count must still agree.
                EXPECT_EQ(lines(run.getModel()), lines(oneByOne.getModel()));
                EXPECT_EQ(run.getModel().getDroppedRows(), oneByOne.getModel().getDroppedRows());
                // And the table goes on from there as before.
                for (PacketMonitor* m : {&run, &oneByOne})
                    m->getModel().addRow(row("lab", "R", "later", kv::Packet::ECHO_REPLY, false, time));
                // A row added afterwards shows whether both tables are left in the same state, and
                // not just with the same content: the new row must land at the end and push out
                // the same oldest row.
                EXPECT_EQ(lines(run.getModel()), lines(oneByOne.getModel()));
            }
        }
    }
    kv::Scheduler::setInstance(nullptr);
}

// A run of several chunks past the bound keeps and counts what its events one
// by one would, whether its first chunks go whole or in part, and whether a
// chunk ends in a marker or in a port's report.
TEST(PacketMonitorTest, ARunOfSeveralChunksPastTheBoundKeepsWhatItsEventsOneByOneWould)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        const qint64 time = localMillis(3, 5, 14, 3, 22, 123);
        RunLab lab;
        const kv::NodeInterface* out = lab.a->getInterface(QStringLiteral("S0/0"));
        // Six rows for every seven reports: about 120,000 rows over three chunks.
        const int times = 20'000;
        // Three extra reports in front move every later one by three places, so the first chunk
        // ends at another point of the seven-report round: at a marker without them, at a port's
        // report with them.
        for (const int shift : {0, 3}) {
            kv::PortReportRun reports;
            for (int i = 0; i < shift; ++i)
                reports.push_back(kv::PortReport::sent(out));
            for (const kv::PortReport r : lab.reports(times))
                reports.push_back(r);
            ASSERT_EQ(reports.chunksWritten(), 3u);
            // Holds the premise of the two shifts. If the chunk size or the round of reports
            // changes and this fails, the shifts have to be chosen anew, or the marker at a
            // chunk's end goes untested.
            EXPECT_EQ(reports.chunk(0).back().isMarker(), shift == 0);
            // Without shift or row above the run gives exactly 119,999 rows, so that bound is just
            // reached and nothing is dropped. With a row above there are 120,001 and two must go.
            // At 200,000 the bound plays no part.
            for (const std::size_t bound : {1, 5'000, 60'000, 64'000, 119'999, 200'000}) {
                for (const int above : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "shift " << shift << ", bound " << bound << ", rows above " << above);
                    PacketMonitor run;
                    PacketMonitor oneByOne;
                    for (PacketMonitor* m : {&run, &oneByOne}) {
                        m->getModel().setMaxRows(bound);
                        for (int i = 0; i < above; ++i)
                            m->getModel().addRow(row("lab", "R", "F0/0", kv::Packet::ECHO_REQUEST, true, time));
                    }
                    run.updateAll(reports, lab.update, time);
                    oneByOne.PacketListener::updateAll(reports, lab.update, time);
                    EXPECT_EQ(run.getModel().getRowCount(), oneByOne.getModel().getRowCount());
                    EXPECT_EQ(run.getModel().getDroppedRows(), oneByOne.getModel().getDroppedRows());
                    EXPECT_EQ(lines(run.getModel()), lines(oneByOne.getModel()));
                }
            }
        }
    }
    kv::Scheduler::setInstance(nullptr);
}

// A monitor that is not collecting takes nothing, and its networks make no
// events for it while no other listener wants them.
TEST(PacketMonitorTest, AMonitorThatIsNotCollectingTakesNothing)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        RunLab lab;
        PacketMonitor monitor;
        lab.network.addPacketListener(&monitor);
        EXPECT_TRUE(lab.network.hasPacketListeners());
        monitor.setCollecting(false);
        // The monitor is still registered; the network reports no listeners because its only one
        // is not collecting.
        EXPECT_FALSE(lab.network.hasPacketListeners());
        lab.network.firePacketUpdates(lab.reports(), lab.update, 0);
        lab.network.firePacketUpdate(kv::PacketEvent(lab.a, QStringLiteral("S0/0"), &lab.update, true));
        // Given to the monitor directly, past the network, so the monitor itself has to refuse it
        // too.
        monitor.update(kv::PacketEvent(lab.a, QStringLiteral("S0/0"), &lab.update, true));
        EXPECT_EQ(monitor.getModel().getRowCount(), 0);
        monitor.setCollecting(true);
        lab.network.firePacketUpdates(lab.reports(), lab.update, 0);
        // Five rows are what one round gives on an empty table, so nothing sent during the pause
        // was kept for later.
        EXPECT_EQ(monitor.getModel().getRowCount(), 5);
        lab.network.removePacketListener(nullptr);
    }
    kv::Scheduler::setInstance(nullptr);
}

// The table keeps its newest rows up to its bound, says once that it drops
// the oldest, and exports only the rows it kept.
TEST(PacketTableModelTest, KeepsItsNewestRowsUpToItsBoundAndSaysSoOnce)
{
    // Captured lines are cleared first, so the count at the end covers this test alone.
    kvtest::LogCapture::clear();
    PacketTableModel model;
    model.setMaxRows(3);
    for (int i = 0; i < 6; ++i)
        model.addRow(row("lab", "R", qPrintable(QString::number(i)), kv::Packet::ECHO_REQUEST, true));
    // A separator counts against the bound like any row. Seven were added and three kept, so four
    // are dropped and the rows numbered 4 and 5 remain with the separator below them.
    model.addRow();
    EXPECT_EQ(model.getRowCount(), 3);
    EXPECT_EQ(model.getDroppedRows(), 4u);
    EXPECT_EQ(model.getText(0, 2), QStringLiteral("OUT - 4"));
    EXPECT_TRUE(model.isSeparator(2));
    const QStringList kept = lines(model);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_TRUE(kept[0].contains(QStringLiteral("OUT - 4")));
    // Four rows were dropped, but the message may appear only once.
    EXPECT_EQ(kvtest::LogCapture::lines().filter(QStringLiteral("keeps its newest 3 rows")).size(), 1);
}

// Once the bound is reached, more rows take no more memory: a long session stays flat.
TEST(PacketTableModelTest, MemoryStaysFlatOnceTheBoundIsReached)
{
    PacketTableModel model;
    constexpr int kBound = 200000;
    model.setMaxRows(kBound);
    const PacketRowValues values = row("lab", "2600 Router A", "S0/0", kv::Packet::OSPF_UPDATE, true);
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i)
            model.addRow(values);
    };
    add(kBound);
    // Measured with the table full, so the memory its rows need is already in the figure and only
    // growth past the bound shows.
    const std::size_t full = mallinfo2().uordblks;
    add(4 * kBound);
    const std::size_t later = mallinfo2().uordblks;
    EXPECT_EQ(model.getRowCount(), kBound);
    // Four times the bound again would be some 19 MB more without it.
    EXPECT_LT(later, full + 256 * 1024) << full << " then " << later;
}
