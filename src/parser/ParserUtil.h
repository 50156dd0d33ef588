#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace kv {

// Developer tool behind the supported-commands page: reads every command map
// of the running edition and writes "supported_commands.html", one table per
// device and mode.
class ParserUtil {
public:
    static inline const QString GEN_PROGRAM = QStringLiteral("program");
    static inline const QString GEN_WEBSITE = QStringLiteral("website");
    static inline const QString CMD_LIST_FILE = QStringLiteral("supported_commands.html");

    // "program" (any letter case) selects the page shipped with the
    // application; anything else, or nothing, the web-site page.
    // `mapFolder` names the folder the maps are read from; null reads mapDir().
    explicit ParserUtil(const QString& type = QString(), const QString& mapFolder = QString());

    // The edition's command maps: the generated folder under the working
    // directory when there is one, else the copies built into the program.
    static QString mapDir();

    // Writes the page; 0, or -1 when it cannot be written.
    int run();

    bool isGeneratedForWebsite() const { return genType_ == GEN_WEBSITE; }
    bool isGeneratedForProgram() const { return genType_ == GEN_PROGRAM; }

    // Map files of a section, sorted; a null device or mode matches every file.
    QStringList getMaps(const QString& device = QString(), const QString& mode = QString()) const;
    static QString getDevice(const QString& path);
    static QString getMode(const QString& path);
    static QString getSubMode(const QString& path);
    static bool isFilteredCommand(const QString& text);

    int count() const { return cnt_; }
    int uniqueCount() const { return static_cast<int>(set_.size()); }

private:
    void prepend(QString& buffer) const;
    void process(QString& buffer, const QString& device, const QString& mode);
    bool writeToFile(const QString& text) const;

    QString genType_;
    QString mapFolder_;
    int cnt_ = 0;
    QSet<QString> set_;
};

}  // namespace kv
