#pragma once

#include <QDate>
#include <QFileInfo>
#include <QString>

class QWidget;

namespace kv {

class PacketTableModel;

// The file chooser's filter of the packet monitor's export.
struct TraceletFileFilter {
    static constexpr QLatin1String EXT{".txt"};
    // "Tracelet Files (.txt)" in the user's language.
    static QString getDescription();
    // Folders, and files whose name ends with ".txt" exactly (A.TXT is not one).
    static bool accept(const QFileInfo& file);
};

// Saves the packet monitor's table as text: the chooser, the overwrite
// question, and the error messages of a failed save.
class SaveTracelet {
public:
    static constexpr QLatin1String DEFAULT_FILE{"Tracelet"};

    static SaveTracelet& getInstance();

    // Saves the monitor's table, with the chooser and messages over `owner`.
    // False after an error message or a declined overwrite; true when the
    // file was written or the chooser cancelled.
    bool save(QWidget& owner, PacketTableModel& table);
    // The folder the next chooser opens in: the working directory at first,
    // then the folder of the last save (for the rest of the process).
    QString getLastDirectoryUsed();

    // "Tracelet" and the date, as "Tracelet Mar  5".
    static QString proposedName(const QDate& date);
    // The chosen path with ".txt" appended unless it ends with it already.
    static QString withExtension(const QString& path);

private:
    SaveTracelet() = default;
    QString lastDirectoryUsed_;
};

}  // namespace kv
