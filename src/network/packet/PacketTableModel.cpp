/*
 * Keeps packet rows in a bounded ring and turns them into table cells, padded text lines and a
 * saved file. A row holds a time, a type index, a direction and the number of a place; a place is
 * a network, device and port name, each name stored once and referred to by index. Rows come in
 * singly through addRow or many at once through addRun, which skips building rows that the bound
 * would push out again. When the ring is full at its bound, a new row replaces the oldest.
 * forEachLine lays out the text that toString collects and write sends to a device, and save wraps
 * write in a file that is committed only when complete.
 */
#include "network/packet/PacketTableModel.h"

#include "network/Network.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/port/NodeInterface.h"
#include "util/AtomicFile.h"
#include "util/FileHelper.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace kv {

// An entry's position is its type index, which stored rows and PacketMonitor's filters both use,
// so the order and the count of eight bind them too. The colours must differ from each other,
// since getType finds a name by its colour.
const std::array<MonitoredType, 8>& monitoredTypes()
{
    static const std::array<MonitoredType, 8> types{{
        {QLatin1String("Echo Request"), PacketTableModel::VIOLET, QLatin1String("tlfEchoRequest"),
         QLatin1String("ptEchoRequest")},
        {QLatin1String("Echo Reply"), PacketTableModel::PURPLE, QLatin1String("tlfEchoReply"),
         QLatin1String("ptEchoReply")},
        {QLatin1String("Telnet Request"), PacketTableModel::GREEN, QLatin1String("tlfTelnetRequest"),
         QLatin1String("ptTelnetRequest")},
        {QLatin1String("Telnet Reply"), PacketTableModel::FOREST_GREEN, QLatin1String("tlfTelnetReply"),
         QLatin1String("ptTelnetReply")},
        {QLatin1String("RIP Update"), PacketTableModel::RED, QLatin1String("tlfRipUpdate"),
         QLatin1String("ptRipUpdate")},
        {QLatin1String("IGRP Update"), PacketTableModel::YELLOW, QLatin1String("tlfIgrpUpdate"),
         QLatin1String("ptIgrpUpdate")},
        {QLatin1String("EIGRP Update"), PacketTableModel::BROWN, QLatin1String("tlfEigrpUpdate"),
         QLatin1String("ptEigrpUpdate")},
        {QLatin1String("OSPF Update"), PacketTableModel::ORANGE, QLatin1String("tlfOspfUpdate"),
         QLatin1String("ptOspfUpdate")},
    }};
    return types;
}

namespace {

auto logger = logging::getLogger("PacketTableModel");

// `other` is the caller's answer for a name that is not monitored: typeIndexOf passes 8, the rest
// pass kOther.
std::uint8_t typeIndex(QStringView type, std::uint8_t other)
{
    for (std::size_t i = 0; i < monitoredTypes().size(); ++i) {
        if (type == monitoredTypes()[i].name)
            return static_cast<std::uint8_t>(i);
    }
    return other;
}

// Widest text of each column in the export; column 3 is always 14.
constexpr int kMaxWidth[PacketTableModel::numCols] = {20, 14, 11, 14, 20};
constexpr qint64 kQuarterHour = 15 * 60 * 1000;
constexpr qint64 kDay = 24 * 60 * 60 * 1000;

// Read once, from the default locale at the first call; a locale set later does not change them.
// January is at index 0.
const QStringList& monthNames()
{
    static const QStringList names = [] {
        QStringList list;
        const QLocale locale;
        for (int m = 1; m <= 12; ++m)
            list << locale.monthName(m, QLocale::ShortFormat);
        return list;
    }();
    return names;
}

// Rounds down where C++ division rounds towards zero, so times before 1970 fall in the right
// quarter hour and day: floorDiv(-1, kDay) is 0 - 1 = -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Pads what was added since `from` to `width` characters. Longer text is left whole, so it pushes
// the later columns of its line to the right.
void pad(QString& line, qsizetype from, int width)
{
    if (line.size() - from < width)
        line.resize(from + width, QLatin1Char(' '));
}

void appendPadded(QString& line, const QString& text, int width)
{
    const qsizetype from = line.size();
    line += text;
    pad(line, from, width);
}

}  // namespace

// Takes as text everything an event would otherwise read from the live node and packet, so that
// the values can wait in a queue after those have changed. A missing packet is what makes a
// marker.
PacketRowValues PacketRowValues::of(const PacketEvent& event)
{
    PacketRowValues v;
    v.network = event.getNetworkName();
    v.device = event.getNodeName();
    v.port = event.getInterfaceName().value_or(QString());
    v.marker = event.getPacket() == nullptr;
    v.type = v.marker ? QString() : event.getPacketType();
    v.time = event.getTime();
    v.transmit = event.isTransmit();
    return v;
}

// Index 0 must be the empty name before anything else is interned: separators are written with
// place 0, and an absent port is passed on as name 0.
PacketTableModel::PacketTableModel() : names_{QString()}
{
    nameIndex_.insert(QString(), 0);
    // Place 0, a separator's: every name empty.
    placeOf(Place{0, 0, 0});
}

QString PacketTableModel::getColumnName(int column)
{
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < numCols; ++i)
            list << Resources::getInstance().get(QStringLiteral("packetTableModel_col%1").arg(i));
        return list;
    }();
    // A column out of range gives an empty text.
    return names.value(column);
}

// The answer for an unknown name is 8, one past the last index, so callers can test it with a
// plain comparison against the number of types or filters.
std::uint8_t PacketTableModel::typeIndexOf(QStringView type)
{
    return typeIndex(type, std::uint8_t(monitoredTypes().size()));
}

// White stands for a type that is not monitored; PacketMonitor relies on that to leave such events
// uncopied.
Color PacketTableModel::getColor(const QString& type)
{
    const std::uint8_t i = typeIndex(type, kOther);
    return i == kOther ? WHITE : monitoredTypes()[i].color;
}

QString PacketTableModel::getType(Color color)
{
    for (const MonitoredType& t : monitoredTypes()) {
        if (t.color == color)
            return t.name;
    }
    return QString();
}

// Nothing here takes a name out again, so an index held by a place stays good after the rows that
// used it are dropped.
std::uint32_t PacketTableModel::intern(const QString& name)
{
    const auto it = nameIndex_.constFind(name);
    if (it != nameIndex_.constEnd())
        return it.value();
    const auto index = static_cast<std::uint32_t>(names_.size());
    names_.append(name);
    nameIndex_.insert(name, index);
    return index;
}

std::uint32_t PacketTableModel::placeOf(const Place& place)
{
    // The size is read before the place is added, so it is the slot the new place will get.
    const auto [it, added] = placeIndex_.try_emplace(place, std::uint32_t(places_.size()));
    if (added)
        places_.push_back(place);
    return it->second;
}

// Only the first drop is logged; later ones just raise the count.
void PacketTableModel::noteDropped()
{
    if (dropped_++ == 0)
        logDropping();
}

void PacketTableModel::logDropping() const
{
    KV_LOG_WARN(logger, QStringLiteral("The packet monitor keeps its newest %1 rows: the oldest are dropped").arg(maxRows_));
}

void PacketTableModel::dropUnkept(std::uint64_t count)
{
    if (count == 0)
        return;
    // noteDropped counts one row and logs if it is the first, so the rest are added below: 5 rows
    // count as 1 + 4.
    noteDropped();
    dropped_ += count - 1;
}

// Makes room for `rows` rows in all, but never past the bound. With a bound of 100000, a ring of
// 1024 asked for 1025 grows to 1536; a ring of 6000 asked for 6001 would want 9000, which is over
// 100000 / 16 = 6250, and so takes 100000.
void PacketTableModel::reserveRows(std::size_t rows)
{
    // Growing by half at least: a table grows by many runs. Every growth is
    // fresh memory, each page of it a fault on first write, with the rows
    // copied over: a table past a sixteenth of the bound, which a large
    // network's first floods reach, takes the bound at once.
    std::size_t wanted = std::min(maxRows_, std::max(rows, ring_.size() + ring_.size() / 2));
    if (wanted > maxRows_ / 16)
        wanted = maxRows_;
    if (rows <= ring_.size() || wanted <= ring_.size())
        return;
    RowStore grown(wanted);
    // Reading through rowAt unrolls the ring: the oldest row lands in slot 0, which is why head_
    // goes back to 0.
    for (std::size_t i = 0; i < count_; ++i)
        grown[i] = rowAt(i);
    ring_ = std::move(grown);
    head_ = 0;
}

void PacketTableModel::setMaxRows(std::size_t max)
{
    // At least one row, so that push has a slot to write to when the ring is at its bound.
    maxRows_ = std::max<std::size_t>(max, 1);
    if (ring_.size() <= maxRows_)
        return;
    // The newest rows stay: with 10 rows and a new bound of 4, gone is 6, rows 6 to 9 move to
    // slots 0 to 3, and 6 are counted as dropped.
    const std::size_t gone = count_ > maxRows_ ? count_ - maxRows_ : 0;
    RowStore kept(maxRows_);
    for (std::size_t i = gone; i < count_; ++i)
        kept[i - gone] = rowAt(i);
    ring_ = std::move(kept);
    head_ = 0;
    count_ -= gone;
    dropUnkept(gone);
}

void PacketTableModel::push(Row row)
{
    // After this there is either a free slot or a ring at its bound; the code below handles just
    // these two cases.
    if (count_ == ring_.size() && ring_.size() < maxRows_)
        reserveRows(std::max<std::size_t>(1024, ring_.size() + 1));
    if (count_ < ring_.size()) {
        // One subtraction is enough to wrap, since head_ is below the ring's size and count_ is no
        // greater than it.
        std::size_t at = head_ + count_;
        if (at >= ring_.size())
            at -= ring_.size();
        ring_[at] = row;
        ++count_;
        return;
    }
    // The ring is full: the oldest row gives up its slot, the next one becomes the oldest, and
    // count_ stays the same.
    ring_[head_] = row;
    if (++head_ == ring_.size())
        head_ = 0;
    noteDropped();
}

// The short way for addRun, which has usually reserved the room already; push takes over when the
// ring is full. The append hook is not called here, since addRun calls it once for the whole run.
inline void PacketTableModel::pushRunRow(const Row& row)
{
    if (count_ == ring_.size()) [[unlikely]] {
        push(row);
        return;
    }
    std::size_t at = head_ + count_;
    if (at >= ring_.size())
        at -= ring_.size();
    ++count_;
    ring_[at] = row;
}

void PacketTableModel::append(const Row& row)
{
    // The row is stored before the hook runs, so the hook can already read it.
    push(row);
    if (appendHook_)
        appendHook_();
}

void PacketTableModel::addRow(const PacketEvent& event)
{
    addRow(event, event.getPacket() ? typeIndexOf(event.getPacket()->getType()) : kOther);
}

// Keeps the last network's answer, as successive rows often share it. The name is compared as well
// as the pointer, so a renamed network gets a new index; a missing network reads "null", as in
// PacketEvent.
std::uint32_t PacketTableModel::networkIndex(const Network* network)
{
    if (!network)
        return intern(QStringLiteral("null"));
    const QString name = network->getName();
    if (network != lastNetwork_ || name != lastNetworkName_) {
        lastNetwork_ = network;
        lastNetworkName_ = name;
        lastNetworkIndex_ = intern(QString(name).remove(QStringLiteral(".pxm")));
    }
    return lastNetworkIndex_;
}

void PacketTableModel::addRow(const PacketEvent& event, std::uint8_t type)
{
    const std::optional<QString>& port = event.getInterfaceName();
    const Node* node = event.getNode();
    // Without a device both names read "null", the same text that PacketEvent's getters give.
    if (!node) {
        const std::uint32_t null = intern(QStringLiteral("null"));
        append(Row{event.getTime(), placeOf(Place{null, null, port ? intern(*port) : 0}), type, event.isTransmit()});
        return;
    }
    append(Row{event.getTime(), devicePlace(node, port.value_or(QString())), type, event.isTransmit()});
}

std::uint32_t PacketTableModel::devicePlace(const Node* node, const QString& port)
{
    // The node is the key of its cached names and port places.
    DeviceNames& names = devices_[node];
    const QString name = node->getName();
    const std::uint32_t network = networkIndex(node->getNetwork());
    // A new entry has a null name. After a change of name or network the ports must be forgotten
    // too, because their places contain the old names. Rows already stored hold the old place and
    // keep showing the old names.
    if (names.name.isNull() || names.name != name || names.network != network) {
        names.name = name;
        names.network = network;
        names.device = intern(name);
        names.place = placeOf(Place{network, names.device, 0});
        names.ports.clear();
    }
    if (port.isEmpty())
        return names.place;
    const auto known = std::find_if(names.ports.begin(), names.ports.end(),
                                    [&](const auto& entry) { return entry.first == port; });
    if (known != names.ports.end())
        return known->second;
    const std::uint32_t place = placeOf(Place{network, names.device, intern(port)});
    names.ports.emplace_back(port, place);
    return place;
}

namespace {

// The places of a run's ports by address, open addressed: a run asks millions
// of times for a few thousand ports.
class RunPlaces {
public:
    // The place of `port`, made by `make` the first time.
    template <class Make>
    std::uint32_t of(const NodeInterface* port, Make make)
    {
        // Probing runs on from the hashed slot and wraps by mask, which needs a power of two as
        // size. A null port marks a free slot, so null itself cannot be looked up.
        std::size_t i = slotOf(port);
        for (; slots_[i].port; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].port == port)
                return slots_[i].place;
        // `make` must not use this table, because slot `i` is filled after it returns.
        const std::uint32_t place = make();
        slots_[i] = Slot{port, place};
        // Grows at more than half full, the 513th port in 1024 slots, so a free slot is always
        // left to end the probing.
        if (++count_ * 2 > slots_.size())
            grow();
        return place;
    }

private:
    struct Slot {
        const NodeInterface* port = nullptr;
        std::uint32_t place = 0;
    };
    std::size_t slotOf(const NodeInterface* port) const
    {
        // The shift keeps the product's top bits: a shift of 54 leaves 10 bits, a slot from 0 to
        // 1023.
        return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(port)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        // After the swap `old` holds the filled slots and slots_ the doubled, empty ones. One less
        // shift gives the extra index bit, and every port has to be placed anew because its slot
        // depends on the shift.
        old.swap(slots_);
        --shift_;
        for (const Slot& s : old) {
            if (!s.port)
                continue;
            std::size_t i = slotOf(s.port);
            while (slots_[i].port)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }

    // Size and shift belong together: 1024 slots are 2 to the power 10.
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    int shift_ = 64 - 10;
    std::size_t count_ = 0;
};

}  // namespace

// Works out what the bound leaves of the run, drops the rest unbuilt, then adds the remaining
// rows. With a bound of 100, a table of 30 rows and a run that makes 250, 150 of the run's rows
// and the 30 held are counted as dropped, and the last 100 are built.
void PacketTableModel::addRun(const PortReportRun& reports, std::uint8_t type, bool rows, qint64 time)
{
    // A marker becomes a separator below a row, a port's report a row (when
    // `rows`): a marker makes one just when the report before it is a port's,
    // or, first in the run, when the table's last row is no separator.
    const bool separatesFirst = !lastIsSeparator();
    const std::size_t chunks = reports.chunksWritten();
    // Rows the run itself would push out again past the bound are never built;
    // every row held now goes with them. A run within the bound is not counted.
    std::uint64_t unkept = 0;
    std::vector<std::uint64_t> chunkRows;
    if (rows && reports.size() > maxRows_) {
        // Every report makes a row but a marker right after a marker; the run
        // counted those as it was written, its first report as after a port.
        chunkRows.resize(chunks);
        std::uint64_t total = 0;
        for (std::size_t c = 0; c < chunks; ++c) {
            // The reports marker, marker, port, marker, port have one marker pair and make 5 - 1 =
            // 4 rows.
            chunkRows[c] = reports.chunk(c).size() - reports.markerPairs(c);
            total += chunkRows[c];
        }
        // Takes back the row counted for a leading marker when the table does not need a separator
        // there.
        if (!separatesFirst && reports.chunk(0).front().isMarker()) {
            --chunkRows[0];
            --total;
        }
        if (total > maxRows_) {
            unkept = total - maxRows_;
            dropUnkept(count_ + unkept);
            head_ = 0;
            count_ = 0;
        }
        reserveRows(count_ + std::size_t(total - unkept));
    } else if (rows) {
        // An upper limit, as a marker right after a marker makes no row.
        reserveRows(count_ + reports.size());
    }
    // Rows that were made and dropped at once still changed the table, so the hook must run.
    bool added = unkept > 0;
    bool separates = separatesFirst;
    // Whole chunks of unkept rows are passed over at once.
    std::size_t c = 0;
    // With 150000 unkept rows and chunks of 65536 rows each, two chunks are skipped and 18928 rows
    // are left to pass over singly. Only a chunk's last report decides whether a marker after it
    // separates.
    for (; unkept > 0 && c < chunks && chunkRows[c] <= unkept; ++c) {
        unkept -= chunkRows[c];
        separates = !reports.chunk(c).back().isMarker();
    }
    // A run's ports are looked up once each: nothing is renamed while it runs.
    RunPlaces seen;
    for (; c < chunks; ++c) {
        for (const PortReport r : reports.chunk(c)) {
            if (r.isMarker()) {
                if (!separates)
                    continue;
                separates = false;
                added = true;
                if (unkept > 0)
                    --unkept;
                else
                    pushRunRow(Row{0, 0, kSeparator, true});
                continue;
            }
            // With `rows` off `separates` is not set again, so the run adds one separator at most.
            if (!rows)
                continue;
            // Set for unkept rows too, or the first kept marker would be judged wrongly.
            separates = true;
            added = true;
            if (unkept > 0) {
                --unkept;
                continue;
            }
            const NodeInterface* port = r.port();
            // The lookup comes after the unkept check, so ports seen only in dropped rows add no
            // names.
            const std::uint32_t place = seen.of(port, [&] {
                if (const Node* node = r.node())
                    return devicePlace(node, port->getName());
                const std::uint32_t null = intern(QStringLiteral("null"));
                return placeOf(Place{null, null, intern(port->getName())});
            });
            pushRunRow(Row{time, place, type, r.transmit()});
        }
    }
    if (added && appendHook_)
        appendHook_();
}

// Takes rows whose names were copied earlier, so it goes straight to the interned names and
// bypasses the device cache.
void PacketTableModel::addRow(const PacketRowValues& v)
{
    append(Row{v.time, placeOf(Place{intern(v.network), intern(v.device), intern(v.port)}), typeIndex(v.type, kOther),
               v.transmit});
}

void PacketTableModel::addRow()
{
    // A separator never opens the table.
    if (count_ == 0)
        return;
    append(Row{0, 0, kSeparator, true});
}

QString PacketTableModel::interfaceText(const Row& row) const
{
    if (row.type == kSeparator)
        return QString();
    return (row.transmit ? QString(OUT_PREFIX) : QString(IN_PREFIX)) + names_.at(placeOf(row).port);
}

// Both caches are written by this const method, so even reading times and text belongs to one
// thread. With an offset of one hour, 0 gives 3600000 local milliseconds: day 0, second 3600,
// which is 01:00 on 1 January.
PacketTableModel::LocalTime PacketTableModel::localTime(qint64 millis) const
{
    // Time-zone changes fall on quarter hours: one lookup per quarter hour of the table.
    const qint64 quarter = floorDiv(millis, kQuarterHour);
    if (quarter != offsetQuarter_) {
        offsetQuarter_ = quarter;
        offsetMillis_ = qint64(QDateTime::fromMSecsSinceEpoch(quarter * kQuarterHour).offsetFromUtc()) * 1000;
    }
    const qint64 local = millis + offsetMillis_;
    const qint64 days = floorDiv(local, kDay);
    const qint64 inDay = local - days * kDay;
    if (days != dateDay_) {
        dateDay_ = days;
        date_ = QDate(1970, 1, 1).addDays(days);
    }
    return LocalTime{date_.month(), date_.day(), int(inDay / 1000), int(inDay % 1000)};
}

// Counts the characters appendTime writes without building them, so the two must change together.
// A three-letter month gives 3 + 2 + 1 + 13 = 19 on day 5 and 20 on day 15.
int PacketTableModel::timeWidth(qint64 millis) const
{
    const LocalTime t = localTime(millis);
    // "MMM  d HH:mm:ss.SSS"
    return int(monthNames().value(t.month - 1).size()) + 2 + (t.day >= 10 ? 2 : 1) + 13;
}

// The year is left out. The part after the month is at most 17 characters, which fits the buffer.
void PacketTableModel::appendTime(QString& out, qint64 millis) const
{
    const LocalTime t = localTime(millis);
    out += monthNames().value(t.month - 1);
    char buffer[24];
    const int h = t.second / 3600, m = t.second / 60 % 60, s = t.second % 60;
    const int n = std::snprintf(buffer, sizeof buffer, "  %d %02d:%02d:%02d.%03d", t.day, h, m, s, t.millisecond);
    out += QLatin1String(buffer, n);
}

QString PacketTableModel::timeText(qint64 millis) const
{
    QString out;
    appendTime(out, millis);
    return out;
}

// `row` counts from the oldest row held and is not checked here. Column 3 has no text, as the type
// shows in the row's colour.
QString PacketTableModel::getText(int row, int column) const
{
    const Row& r = rowAt(std::size_t(row));
    if (r.type == kSeparator)
        return QString();
    switch (column) {
    case 0: return names_.at(placeOf(r).network);
    case 1: return names_.at(placeOf(r).device);
    case 2: return interfaceText(r);
    case 4: return timeText(r.time);
    default: return QString();
    }
}

Color PacketTableModel::getColor(int row) const
{
    const std::uint8_t type = rowAt(std::size_t(row)).type;
    return type < monitoredTypes().size() ? monitoredTypes()[type].color : WHITE;
}

// Goes over the rows twice: first to find each column's width, then to build the lines. Separators
// are left out of the widths and come out as a line of blanks.
void PacketTableModel::forEachLine(const std::function<void(const QString&)>& line) const
{
    if (count_ == 0)
        return;
    int width[numCols] = {0, 0, 0, kMaxWidth[3], 0};
    const int inWidth = int(QString(IN_PREFIX).size());
    const int outWidth = int(QString(OUT_PREFIX).size());
    for (std::size_t i = 0; i < count_; ++i) {
        const Row& r = rowAt(i);
        if (r.type == kSeparator)
            continue;
        const Place& p = placeOf(r);
        width[0] = std::max(width[0], int(names_.at(p.network).size()));
        width[1] = std::max(width[1], int(names_.at(p.device).size()));
        // Measured with the whole prefix, although runs of three blanks are removed before
        // padding, so a shortened text is filled up again.
        width[2] = std::max(width[2], (r.transmit ? outWidth : inWidth) + int(names_.at(p.port).size()));
        width[4] = std::max(width[4], timeWidth(r.time));
    }
    for (int c = 0; c < numCols; ++c)
        width[c] = std::min(width[c], kMaxWidth[c]);
    static const QString sep = QStringLiteral("  ");
    static const QString triple = QStringLiteral("   ");
    QString text;
    for (std::size_t i = 0; i < count_; ++i) {
        const Row& r = rowAt(i);
        text.clear();
        const bool blank = r.type == kSeparator;
        appendPadded(text, blank ? QString() : names_.at(placeOf(r).network), width[0]);
        text += sep;
        appendPadded(text, blank ? QString() : names_.at(placeOf(r).device), width[1]);
        text += sep;
        // The receive prefix loses three of its blanks, as every run of three does.
        appendPadded(text, interfaceText(r).replace(triple, QString()), width[2]);
        text += sep;
        // The type name of the row's colour: empty for a separator and any other type.
        appendPadded(text, r.type < monitoredTypes().size() ? QString(monitoredTypes()[r.type].name) : QString(),
                     width[3]);
        text += sep;
        const qsizetype from = text.size();
        if (!blank)
            appendTime(text, r.time);
        pad(text, from, width[4]);
        text += QStringLiteral("\r\n");
        line(text);
    }
}

QString PacketTableModel::toString() const
{
    QString out;
    forEachLine([&out](const QString& line) { out += line; });
    return out;
}

// After a failed write the remaining lines are still produced but no longer sent, since
// forEachLine cannot be stopped.
bool PacketTableModel::write(QIODevice& out) const
{
    // Lines are gathered into blocks, so a long table is neither one huge
    // text nor one write per line.
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray block;
    // The extra room is for the line that takes a block past its limit.
    block.reserve(kBlock + 256);
    bool ok = true;
    forEachLine([&](const QString& line) {
        if (!ok)
            return;
        block += line.toUtf8();
        if (block.size() >= kBlock) {
            ok = FileHelper::writeAll(out, block);
            block.clear();
        }
    });
    // Sends what is left below a full block.
    if (ok && !block.isEmpty())
        ok = FileHelper::writeAll(out, block);
    return ok;
}

// `error` may be null; it is filled for every failure except ReadOnly, which is found before the
// file is opened.
PacketTableModel::SaveResult PacketTableModel::save(const QString& path, QString* error) const
{
    const QFileInfo info(path);
    // A file without any write permission counts as read-only even for a user
    // who could write it anyway (as the desktop's read-only mark does).
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        return SaveResult::ReadOnly;
    AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return SaveResult::UnableToCreate;
    }
    if (!write(file)) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return SaveResult::UnableToCreate;
    }
    // QFileInfo remembers what it first read, so exists() below tells whether there was an old
    // file when the save began.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        // The text was written; it could not take the old file's place.
        return info.exists() ? SaveResult::Undeletable : SaveResult::UnableToCreate;
    }
    return SaveResult::Saved;
}

}  // namespace kv
