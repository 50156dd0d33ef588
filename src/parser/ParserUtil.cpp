/*
 * Builds one HTML page that lists the commands found in the map files, and writes it to
 * CMD_LIST_FILE. run sets the order of the device and mode sections; for each one process gets the
 * matching files from getMaps, turns their key lines into readable text and appends table rows to
 * a shared buffer. A map file's path, not its content, decides its device, mode and sub mode,
 * through the tables below. Anchors join device and mode, so the menu links and the section
 * headings must use the same spelling.
 */
#include "parser/ParserUtil.h"

#include "PlexavianException.h"
#include "parser/GrammarText.h"
#include "parser/PlexavianParser.h"
#include "parser/router/RouterModeParser.h"
#include "util/Logging.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace kv {

namespace {
auto logger = logging::getLogger("ParserUtil");

// Ties a piece of a map file's path to the device name shown on the page. getMaps compares that
// name exactly with the one run asks for, so the two spellings must agree.
struct Label {
    const char* token;
    const char* label;
};
const Label kDevices[] = {
    {"Host", "Host"},
    {"Router2600", "2600 Router"},
    {"Switch1900", "1900 Switch"},
    {"Switch2950", "2950 Switch"},
    {"Switch3550", "3550 Switch"},
};

// Describes a map file by the end of its name: mode picks the page section that lists its
// commands, subMode fills the Sub Mode column.
struct ModeLabel {
    const char* ending;
    const char* mode;
    const char* subMode;
};
// No ending here is the tail of another, so the order of the rows does not matter. A map file
// without a row gets the mode "NA", which run never asks for, so its commands appear in no
// section.
const ModeLabel kModes[] = {
    {"HostMap.txt", "Host", "Host"},
    {"Router2600ConfigMap.txt", "Global Config", "Global Config"},
    {"Router2600DhcpMap.txt", "Global Config", "DHCP"},
    {"Router2600ExtendedNaclMap.txt", "Global Config", "Extended NACL"},
    {"Router2600InterfaceF0Map.txt", "Interface", "FastEthernet Interface"},
    {"Router2600InterfaceLMap.txt", "Interface", "Loopback Interface"},
    {"Router2600InterfaceS0Map.txt", "Interface", "Serial Interface"},
    {"Router2600LineMap.txt", "Global Config", "Line"},
    {"Router2600PrivilegedMap.txt", "Privileged", "Privileged"},
    {"Router2600RomMonitorMap.txt", "Global Config", "Rom Monitor"},
    {"Router2600RouterBGPMap.txt", "Global Config", "Router BGP"},
    {"Router2600RouterIGRPMap.txt", "Global Config", "Router IGRP"},
    {"Router2600RouterISISMap.txt", "Global Config", "Router ISIS"},
    {"Router2600RouterOSPFMap.txt", "Global Config", "Router OSPF"},
    {"Router2600RouterRIPMap.txt", "Global Config", "Router RIP"},
    {"Router2600StandardNaclMap.txt", "Global Config", "Standard NACL"},
    {"Router2600SubInterfaceF0Map.txt", "Interface", "FastEthernet SubInterface"},
    {"Router2600SubInterfaceS0Map.txt", "Interface", "Serial SubInterface"},
    {"Router2600UserMap.txt", "User", "User"},
    {"Switch1900ConfigMap.txt", "Global Config", "Global Config"},
    {"Switch1900InterfaceE0Map.txt", "Interface", "Ethernet Interface"},
    {"Switch1900InterfaceF0Map.txt", "Interface", "FastEthernet Interface"},
    {"Switch1900PrivilegedMap.txt", "Privileged", "Privileged"},
    {"Switch1900UserMap.txt", "User", "User"},
    {"Switch2950ConfigMap.txt", "Global Config", "Global Config"},
    {"Switch2950InterfaceF0Map.txt", "Interface", "FastEthernet Interface"},
    {"Switch2950InterfaceVlanMap.txt", "Interface", "Vlan Interface"},
    {"Switch2950LineMap.txt", "Global Config", "Line"},
    {"Switch2950PrivilegedMap.txt", "Privileged", "Privileged"},
    {"Switch2950UserMap.txt", "User", "User"},
    {"Switch2950VlanDatabaseMap.txt", "Global Config", "Vlan Database"},
    {"Switch3550ConfigMap.txt", "Global Config", "Global Config"},
    {"Switch3550InterfaceF0Map.txt", "Interface", "FastEthernet Interface"},
    {"Switch3550InterfaceVlanMap.txt", "Interface", "Vlan Interface"},
    {"Switch3550LineMap.txt", "Global Config", "Line"},
    {"Switch3550ConfigVlanMap.txt", "Global Config", "Config Vlan"},
};

// Returns a pointer into the static table, so the caller frees nothing; null means no row matches,
// which getMode and getSubMode turn into "NA".
const ModeLabel* modeOf(const QString& path)
{
    for (const ModeLabel& m : kModes) {
        if (path.endsWith(QLatin1String(m.ending)))
            return &m;
    }
    return nullptr;
}

// Commands kept off the page. They are written as process compares them, after colons have become
// blanks: the key "telnet:variable" is caught by "telnet variable".
const char* const kFiltered[] = {"variance number", "no variance",     "debug eigrp neighbors", "debug eigrp packets",
                                 "debug ip eigrp",  "telnet variable", "ping variable",         "tracert variable",
                                 "disconnect variable", "show"};

// Makes one menu cell with links to the four mode sections of a device. The targets must equal the
// anchor names that process writes, such as "2600 RouterGlobal Config", blanks included.
QString deviceBlock(const QString& device)
{
    const QString anchor = u'#' + device;
    return QStringLiteral("<td><b><a style=\"font-size: 12pt\" href=\"") + anchor + QStringLiteral("User\">") + device
        + QStringLiteral(" Commands</a></b><br>") + QStringLiteral("<a href=\"") + anchor
        + QStringLiteral("User\">User Mode</a><br>") + QStringLiteral("<a href=\"") + anchor
        + QStringLiteral("Privileged\">Privileged Mode</a><br>") + QStringLiteral("<a href=\"") + anchor
        + QStringLiteral("Global Config\">Global Configuration Mode</a><br>") + QStringLiteral("<a href=\"") + anchor
        + QStringLiteral("Interface\">Interface Mode</a>") + QStringLiteral("</td>");
}
}  // namespace

// GEN_PROGRAM is recognized in any letter case, and every other type falls back to GEN_WEBSITE. A
// null folder means the one that mapDir finds.
ParserUtil::ParserUtil(const QString& type, const QString& mapFolder)
    : genType_(type.compare(GEN_PROGRAM, Qt::CaseInsensitive) == 0 ? GEN_PROGRAM : GEN_WEBSITE),
      mapFolder_(mapFolder.isNull() ? mapDir() : mapFolder)
{
}

QString ParserUtil::mapDir()
{
    // The map files are generated from the grammar sources into the build's
    // grammars folder: run there, the tool reads them from disk; anywhere else
    // it reads the copies built into the program, which nothing has opened
    // yet in a process that builds no parser.
    RouterModeParser::registerGrammarResources();
    QString path = PlexavianParser::MAP_PATH();
    // Drops the last character, the closing slash: "/parser/brevo/map/" becomes
    // "./parser/brevo/map" on disk or ":/parser/brevo/map" in the resources. The disk form is
    // relative to the working directory.
    path.chop(1);
    const QString onDisk = u'.' + path;
    return QDir(onDisk).exists() ? onDisk : u':' + path;
}

// The first token found in table order wins. A token at position 0 does not count, so the path
// needs something before the file name, as the folder that getMaps puts there.
QString ParserUtil::getDevice(const QString& path)
{
    for (const Label& d : kDevices) {
        if (path.indexOf(QLatin1String(d.token)) > 0)
            return QString::fromLatin1(d.label);
    }
    return QStringLiteral("NA");
}

QString ParserUtil::getMode(const QString& path)
{
    const ModeLabel* m = modeOf(path);
    return m ? QString::fromLatin1(m->mode) : QStringLiteral("NA");
}

QString ParserUtil::getSubMode(const QString& path)
{
    const ModeLabel* m = modeOf(path);
    return m ? QString::fromLatin1(m->subMode) : QStringLiteral("NA");
}

// Compares the whole text, ignoring case: "show" alone is filtered, "show version" is not.
bool ParserUtil::isFilteredCommand(const QString& text)
{
    for (const char* filtered : kFiltered) {
        if (text.compare(QLatin1String(filtered), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Lists the full paths of the map files for a device and a mode; a null argument sets no limit.
// Throws when the folder does not exist, which run catches and logs.
QStringList ParserUtil::getMaps(const QString& device, const QString& mode) const
{
    const QDir dir(mapFolder_);
    if (!dir.exists())
        throw PlexavianException(QStringLiteral("no map folder ") + dir.path());
    QStringList kept;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QStringLiteral("Map.txt")))
            continue;
        const QString path = dir.filePath(name);
        const QString fileDevice = getDevice(path);
        const QString fileMode = getMode(path);
        const bool deviceOk = device.isNull() || fileDevice == device;
        const bool modeOk = mode.isNull() || fileMode == mode;
        // The 3550 switch's user and privileged modes use the 2950 switch's grammar.
        const bool shared = device == QStringLiteral("3550 Switch") && fileDevice == QStringLiteral("2950 Switch")
            && (fileMode == QStringLiteral("User") || fileMode == QStringLiteral("Privileged")) && fileMode == mode;
        // For "3550 Switch" and "User", Switch2950UserMap.txt fails deviceOk but is kept as
        // shared. Since a shared file must also have the mode asked for, a null mode brings in
        // none.
        if ((deviceOk && modeOk) || shared)
            kept.append(path);
    }
    // The order of the paths is the order in which the sub modes follow each other in a section:
    // for the router's Interface mode FastEthernet comes before Loopback, then Serial, then the
    // subinterfaces.
    kept.sort();
    kept.removeDuplicates();
    KV_LOG_INFO(logger, QStringLiteral("Found ") + QString::number(kept.size()) + QStringLiteral(" maps where device=")
                            + device + QStringLiteral("   mode=") + mode);
    return kept;
}

// Starts the page, from the document type to the menus. It leaves the body element open for run to
// close, so it has to come first in the buffer.
void ParserUtil::prepend(QString& buffer) const
{
    const QString banner = isGeneratedForProgram() ? QStringLiteral("suppcmdstop.gif") : QStringLiteral("Images/bluetop.gif");
    const QStringList head = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Supported Commands</title>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<table width=\"89%\" height=\"29\" border=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"11%\" height=\"35\"><img src=\"") + banner
            + QStringLiteral("\" width=\"957\" height=\"110\"></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<p>"),
    };
    for (const QString& line : head)
        buffer += line + u'\n';
    // The program's page has no site menu: it only closes the paragraph opened by the last line of
    // the head and stops here.
    if (isGeneratedForProgram()) {
        buffer += QStringLiteral("</p>\n");
        return;
    }
    // The grammar folder in use decides which overview and labs pages the second menu links to.
    const bool altum = PlexavianParser::MAP_PATH().contains(QStringLiteral("/altum/"));
    buffer += QStringLiteral("<div class=\"menu\"><a href=\"index.html\">Home</a> | <a href=\"products.html\">Products</a>"
                             " | <a href=\"support.html\">Support</a></div>\n");
    buffer += QStringLiteral("</p>\n");
    buffer += QStringLiteral("<p>\n");
    buffer += QStringLiteral("<style type=\"text/css\">a.menu {text-decoration: none}</style>\n");
    if (altum)
        buffer += QStringLiteral("<div class=\"menu\"><a class=\"menu\" href=\"altum.html\">Overview</a> | "
                                 "<a class=\"menu\" href=\"altum_labs.html\">Labs</a></div>\n");
    else
        buffer += QStringLiteral("<div class=\"menu\"><a class=\"menu\" href=\"brevo.html\">Overview</a> | "
                                 "<a class=\"menu\" href=\"brevo_labs.html\">Labs</a></div>\n");
    buffer += QStringLiteral("</p>\n");
}

// Appends one section: heading, table head, then the rows of each matching map file in turn. A
// missing folder or an unreadable file throws with the section half written to the buffer.
void ParserUtil::process(QString& buffer, const QString& device, const QString& mode)
{
    // The host has a single mode, so its heading is just "Host". Its anchor still joins device and
    // mode into "HostHost", the target that the menu in run uses.
    const QString title = device == QStringLiteral("Host") ? QString() : u' ' + mode + QStringLiteral(" Mode");
    buffer += QStringLiteral("<h3><a name=\"") + device + mode + QStringLiteral("\">") + device + title
        + QStringLiteral("</a></h3>");
    buffer += QStringLiteral("<table border=\"0\"  cellpadding=\"3\" class=\"cmds\">");
    buffer += QStringLiteral("<tr>") + QStringLiteral("<th>Commands</th>") + QStringLiteral("<th>Mode</th>")
        + QStringLiteral("<th>Sub Mode</th>") + QStringLiteral("<th>Device</th>") + QStringLiteral("</tr>");

    static const QRegularExpression anyNumber(QStringLiteral(".number"));
    for (const QString& path : getMaps(device, mode)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw PlexavianException(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
        // Collected per file, so sorting and removing duplicates work within one sub mode; a
        // command found in two sub modes gets a row under each.
        QStringList texts;
        for (const QString& line : grammar::splitLines(QString::fromLocal8Bit(file.readAll()))) {
            const qsizetype dollar = line.indexOf(u'$');
            // Only key lines that name a command class are listed; help lines and keys without a
            // class are passed over.
            if (!line.startsWith(QStringLiteral("K:")) || dollar <= 0)
                continue;
            // Takes the text between "K:" and the first "$". In "K:ping:ipa$X" the "$" is at 10,
            // so eight characters from 2 give "ping:ipa", then "ping ipa", and below "ping
            // A.B.C.D".
            QString text = line.mid(2, dollar - 2).replace(u':', u' ');
            if (text.contains(QStringLiteral("ipa")))
                text.replace(QStringLiteral("ipa"), QStringLiteral("A.B.C.D"));
            if (text.contains(QStringLiteral("number1-99")))
                text.replace(QStringLiteral("number1-99"), QStringLiteral("<1-99>"));
            if (text.contains(QStringLiteral("number100-199")))
                text.replace(QStringLiteral("number100-199"), QStringLiteral("<100-199>"));
            if (text.contains(u'?'))
                continue;
            if (text.contains(QStringLiteral(".number")))
                text.replace(anyNumber, QStringLiteral(".<0-4294967295>"));
            if (isFilteredCommand(text))
                continue;
            texts.append(text);
        }
        texts.sort();
        texts.removeDuplicates();
        const QString subMode = getSubMode(path);
        // A sub mode equal to its mode would say nothing new, so the cell stays blank: blank for
        // "User" in "User", but "Line" in "Global Config".
        const QString subModeCell = subMode == mode ? QStringLiteral("&nbsp;") : subMode;
        for (const QString& text : texts) {
            // cnt_ counts rows, set_ distinct texts over all sections. A 2950 user command listed
            // again for the 3550 adds two to cnt_ but one to set_. Neither is reset here or in
            // run, so a second run on the same object goes on counting.
            ++cnt_;
            set_.insert(text);
            buffer += QStringLiteral("<tr>") + QStringLiteral("<td>") + text + QStringLiteral("</td>")
                + QStringLiteral("<td>") + mode + QStringLiteral("</td>") + QStringLiteral("<td>") + subModeCell
                + QStringLiteral("</td>") + QStringLiteral("<td>") + device + QStringLiteral("</td>")
                + QStringLiteral("</tr>");
        }
    }
    buffer += QStringLiteral("<caption align=\"bottom\"><br><a href=#top>top of page</a></caption>")
        + QStringLiteral("</table>") + QStringLiteral("<br>") + QStringLiteral("<br>\n");
}

// Replaces any earlier content of the file and ends the text with a line feed. The result is false
// when opening, writing or flushing fails.
bool ParserUtil::writeToFile(const QString& text) const
{
    QFile file(CMD_LIST_FILE);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = (text + u'\n').toLocal8Bit();
    // The length is compared in bytes, after conversion. QFile buffers its output, so an error
    // such as a full disk may show only at the flush.
    return file.write(bytes) == bytes.size() && file.flush();
}

// Writes the whole page and returns 0, or -1 when the file cannot be written.
int ParserUtil::run()
{
    QString buffer;
    prepend(buffer);
    const QString spacer = QStringLiteral("<td>&nbsp;&nbsp;&nbsp;</td>");
    const QString spacerRow = QStringLiteral("<tr><td>&nbsp;</td></tr>");
    buffer += QStringLiteral("\n<style type=\"text/css\">") + QStringLiteral("<!--")
        + QStringLiteral("table.cmds {border: 1px solid black; border-collapse: collapse; font-size:9pt}")
        + QStringLiteral("table.cmds th {\tborder: 1px solid black; }")
        + QStringLiteral("table.cmds td {\tborder: 1px solid black; }") + QStringLiteral("-->")
        + QStringLiteral("</style>")
        + QStringLiteral("<table name=\"main\" border=\"0\" cellpadding=\"0\" style=\"font-family: Arial,Helvetica, "
                         "sans-serif; font-size:10pt\">")
        + QStringLiteral("<tr>") + QStringLiteral("<td width=\"165\">&nbsp;</td>") + QStringLiteral("<td>")
        + QStringLiteral("<table border=\"0\" cellpadding=\"0\" >");
    buffer += QStringLiteral("<tr>") + deviceBlock(QStringLiteral("2600 Router")) + spacer
        + deviceBlock(QStringLiteral("2950 Switch")) + QStringLiteral("</tr>") + spacerRow;
    // The host has one section only, so its cell is written out here instead of by deviceBlock,
    // which links to four modes.
    buffer += QStringLiteral("<tr>") + deviceBlock(QStringLiteral("1900 Switch")) + spacer
        + QStringLiteral("<td><b><a style=\"font-size: 12pt;\" href=\"#HostHost\">Host Commands</a></b><br><br><br><br><br>")
        + QStringLiteral("</td>") + QStringLiteral("</tr>") + spacerRow;
    buffer += QStringLiteral("<tr>") + deviceBlock(QStringLiteral("3550 Switch")) + spacer + spacer + QStringLiteral("</tr>");
    // Closes the menu table only. The outer table's cell stays open, so the sections land inside
    // it, until the closing tags after the loop.
    buffer += QStringLiteral("</table>") + QStringLiteral("<br><br>\n");

    // These names are compared with the mode column of kModes and become part of the anchors, so a
    // change here must be made there and in deviceBlock too.
    const QStringList modes = {QStringLiteral("User"), QStringLiteral("Privileged"), QStringLiteral("Global Config"),
                               QStringLiteral("Interface")};
    // Sets the order on the page: three devices with four modes, the host, then the 3550 with four
    // modes, 17 sections in all.
    QList<QPair<QString, QString>> sections;
    for (const char* device : {"2600 Router", "2950 Switch", "1900 Switch"})
        for (const QString& mode : modes)
            sections.append({QString::fromLatin1(device), mode});
    sections.append({QStringLiteral("Host"), QStringLiteral("Host")});
    for (const QString& mode : modes)
        sections.append({QStringLiteral("3550 Switch"), mode});
    // One try surrounds the whole loop, so the first failure skips the sections still to come. The
    // buffer keeps what it has, the page is still closed and written, and the result depends on
    // the write alone.
    try {
        for (const auto& [device, mode] : sections)
            process(buffer, device, mode);
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Exception processing -") + QString::fromUtf8(e.what()));
    }
    buffer += QStringLiteral("</td>") + QStringLiteral("</tr>") + QStringLiteral("</table>") + QStringLiteral("</body>")
        + QStringLiteral("</html>");
    if (!writeToFile(buffer)) {
        std::fputs("Unable to write to file\n", stderr);
        return -1;
    }
    // Totals are logged only once the page has been written.
    KV_LOG_INFO(logger, QStringLiteral("Command Total -") + QString::number(cnt_));
    KV_LOG_INFO(logger, QStringLiteral("Unique Command Total -") + QString::number(set_.size()));
    return 0;
}

}  // namespace kv
