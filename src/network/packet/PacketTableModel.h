#pragma once

#include "util/Color.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;

namespace kv {

class Network;
class Node;
class NodeInterface;
class PacketEvent;
class PortReportRun;

// One packet type the monitor can show: its name, swatch colour, the setting
// of its filter and the text key of its View item and legend label.
struct MonitoredType {
    QLatin1String name;
    Color color;
    QLatin1String settingKey;
    QLatin1String textKey;
};
// The eight, in menu and legend order.
const std::array<MonitoredType, 8>& monitoredTypes();

// What a monitor row needs of an event, copied on the thread that delivered
// it (the event holds a live packet that goes on changing).
struct PacketRowValues {
    QString network;
    QString device;
    QString port;
    QString type;
    qint64 time = 0;
    bool transmit = true;
    // No packet: the start of a ping, a telnet or a routing broadcast.
    bool marker = false;

    static PacketRowValues of(const PacketEvent& event);
};

// The packet monitor's rows: network, device, direction and port, type colour
// and time per packet, and blank separator rows. Rows are only appended; each
// is a time and a few small integers over names shared by every row of the table, and texts
// are made when a view or the export asks for them. The table keeps its
// newest rows up to a bound (kMaxRows) and drops the oldest beyond it, saying
// so in the log once a table: one long session must not fill the memory.
// Belongs to the UI thread.
class PacketTableModel {
public:
    static constexpr int numCols = 5;
    static constexpr Color VIOLET{238, 130, 238};
    static constexpr Color PURPLE{160, 32, 240};
    static constexpr Color GREEN{0, 255, 0};
    static constexpr Color FOREST_GREEN{0, 178, 0};
    static constexpr Color RED{255, 0, 0};
    static constexpr Color YELLOW{255, 255, 0};
    static constexpr Color BROWN{153, 97, 0};
    static constexpr Color ORANGE{255, 165, 0};
    static constexpr Color WHITE{255, 255, 255};
    static constexpr QLatin1String OUT_PREFIX{"OUT - "};
    static constexpr QLatin1String IN_PREFIX{"IN     - "};

    // Far above any lab's single exchange (hundreds of thousands of rows).
    static constexpr std::size_t kMaxRows = 1'000'000;

    PacketTableModel();
    PacketTableModel(const PacketTableModel&) = delete;
    PacketTableModel& operator=(const PacketTableModel&) = delete;

    void addRow(const PacketEvent& event);
    // The row of an event whose type the caller looked up (typeIndexOf), on
    // the owning thread: names are looked up by device and network, not as text.
    void addRow(const PacketEvent& event, std::uint8_t type);
    void addRow(const PacketRowValues& values);
    // A separator, only below a row.
    void addRow();
    // The rows of a run of reports (PacketListener::updateAll) of one packet
    // type: a marker becomes a separator below a row that is not one; a port's
    // report a row of `type` at `time`, only when `rows`.
    void addRun(const PortReportRun& reports, std::uint8_t type, bool rows, qint64 time);
    // The bound on the rows kept (kMaxRows unless set).
    // A smaller bound than the rows held drops the oldest at once.
    void setMaxRows(std::size_t max);
    // The rows dropped from the top since the table was made.
    std::uint64_t getDroppedRows() const { return dropped_; }

    int getRowCount() const { return static_cast<int>(count_); }
    static int getColumnCount() { return numCols; }
    // The header texts of the UI bundle, read once.
    static QString getColumnName(int column);
    bool isSeparator(int row) const { return rowAt(std::size_t(row)).type == kSeparator; }
    // Columns 0, 1, 2 and 4 as the table shows them (column 3 is a colour).
    QString getText(int row, int column) const;
    Color getColor(int row) const;

    // The index of a type name in monitoredTypes(); their count for any other name.
    static std::uint8_t typeIndexOf(QStringView type);
    // The colour of a type name, white for any other text.
    static Color getColor(const QString& type);
    // The type name of one of the eight colours, else the empty text.
    static QString getType(Color color);

    // The fixed-width export: one CRLF line per row, no header.
    QString toString() const;
    // Streams the export to `out` in UTF-8, line by line; false when a write failed.
    bool write(QIODevice& out) const;

    // Writes the export to the file at `path` through a temporary file beside
    // it, which then takes the file's place: a failed save leaves an existing
    // file as it was. A read-only file is not replaced.
    enum class SaveResult { Saved, ReadOnly, Undeletable, UnableToCreate };
    SaveResult save(const QString& path, QString* error = nullptr) const;

    // Called after every appended row (the window gathers its insert notices).
    void setAppendHook(std::function<void()> hook) { appendHook_ = std::move(hook); }

    // Bytes a row takes in the table (the names it shares aside).
    static constexpr std::size_t bytesPerRow();

private:
    static constexpr std::uint8_t kOther = 8;
    static constexpr std::uint8_t kSeparator = 0xff;

    // Where a row was seen: the indexes of its network, device and port names.
    struct Place {
        std::uint32_t network;
        std::uint32_t device;
        std::uint32_t port;
        bool operator==(const Place&) const = default;
    };
    struct PlaceHash {
        std::size_t operator()(const Place& p) const noexcept
        {
            return std::hash<std::uint64_t>()((std::uint64_t(p.network) << 42) ^ (std::uint64_t(p.device) << 21) ^ p.port);
        }
    };
    struct Row {
        qint64 time;
        std::uint32_t place;  // index into places_
        std::uint8_t type;    // index into monitoredTypes, kOther or kSeparator
        bool transmit;
    };

    std::uint32_t intern(const QString& name);
    std::uint32_t placeOf(const Place& place);
    std::uint32_t networkIndex(const Network* network);
    // The place of a device's port, named as now.
    std::uint32_t devicePlace(const Node* node, const QString& port);
    const Place& placeOf(const Row& row) const { return places_[row.place]; }
    // Row `i` from the oldest kept.
    const Row& rowAt(std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
    bool lastIsSeparator() const { return count_ == 0 || rowAt(count_ - 1).type == kSeparator; }
    // Room for `rows` rows (never beyond the bound) without growing again.
    void reserveRows(std::size_t rows);
    // A row at the end, the oldest dropped beyond the bound; no notice.
    void push(Row row);
    // push() inlined into a run's loop of up to the whole bound of rows, where the ring has room.
    void pushRunRow(const Row& row);
    // `count` rows that the bound would drop as soon as they came: counted, never kept.
    void dropUnkept(std::uint64_t count);
    void noteDropped();
    void logDropping() const;
    void append(const Row& row);
    QString interfaceText(const Row& row) const;
    struct LocalTime {
        int month;
        int day;
        int second;  // of the day
        int millisecond;
    };
    LocalTime localTime(qint64 millis) const;
    int timeWidth(qint64 millis) const;
    void appendTime(QString& out, qint64 millis) const;
    QString timeText(qint64 millis) const;
    // Calls `line` with each export line, CRLF included.
    void forEachLine(const std::function<void(const QString&)>& line) const;

    // Rows left unwritten where they are made: a ring made large is given
    // memory by the system only as rows reach it.
    class RowStore {
    public:
        RowStore() = default;
        explicit RowStore(std::size_t size) : rows_(size ? new Row[size] : nullptr), size_(size) {}
        std::size_t size() const { return size_; }
        Row& operator[](std::size_t i) { return rows_[i]; }
        const Row& operator[](std::size_t i) const { return rows_[i]; }

    private:
        std::unique_ptr<Row[]> rows_;
        std::size_t size_ = 0;
    };
    // The kept rows, oldest at head_, in a ring that grows up to the bound.
    RowStore ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t maxRows_ = kMaxRows;
    std::uint64_t dropped_ = 0;
    // Index 0 is the empty name.
    QStringList names_;
    QHash<QString, std::uint32_t> nameIndex_;
    std::vector<Place> places_;
    std::unordered_map<Place, std::uint32_t, PlaceHash> placeIndex_;
    std::function<void()> appendHook_;
    // The names of the devices seen so far and of their ports; a device's
    // entry is checked against its name, which may change.
    struct DeviceNames {
        QString name;
        std::uint32_t network = 0;
        std::uint32_t device = 0;
        std::uint32_t place = 0;  // the device without a port
        std::vector<std::pair<QString, std::uint32_t>> ports;  // name, place
    };
    QHash<const Node*, DeviceNames> devices_;
    const Network* lastNetwork_ = nullptr;
    QString lastNetworkName_;
    std::uint32_t lastNetworkIndex_ = 0;
    // The local offset of the last quarter hour a time text was made for:
    // time-zone lookups are slow, and a table holds mostly close times.
    mutable qint64 offsetQuarter_ = -1;
    mutable qint64 offsetMillis_ = 0;
    mutable qint64 dateDay_ = std::numeric_limits<qint64>::min();
    mutable QDate date_;
};

constexpr std::size_t PacketTableModel::bytesPerRow() { return sizeof(Row); }

}  // namespace kv
