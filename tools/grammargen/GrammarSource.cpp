/*
 * Reads one grammar file with its includes and turns it into two texts, an argument list and a key
 * map. The constructor runs the steps in a fixed order: readLines flattens the includes and keeps
 * the lines of the chosen edition, parse sorts them into entries and keys, and generateHelp adds
 * the keys and help rows that the source leaves out. argListText and mapText then format the
 * stored result. A key is a command's words joined by ":", and a key ending in "?" holds the
 * answer to a "?" typed right after its last word. Bad input ends the work with a GrammarError
 * that names the place.
 */
#include "GrammarSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kvgen {

namespace {

const QString kCommandPackage = QStringLiteral("com.plexavian.commands.");

QString levelComment(int level)
{
    static const char* const suffixes[] = {"th", "st", "nd", "rd"};
    const int mod = level % 10;
    // The tens digit is checked because 11, 12 and 13 take "th": 21 gives "21st", but 11 and 112
    // give "11th" and "112th".
    const char* suffix = (mod >= 1 && mod <= 3 && (level / 10) % 10 != 1) ? suffixes[mod] : suffixes[0];
    return QStringLiteral("!%1%2 level").arg(level).arg(QLatin1String(suffix));
}

// How a listing shows a placeholder word when the source gives no description.
QString placeholderDisplay(const QString& word)
{
    static const QMap<QString, QString> shown = {
        {QStringLiteral("var"), QStringLiteral("WORD")},
        {QStringLiteral("variable"), QStringLiteral("LINE")},
        {QStringLiteral("ipa"), QStringLiteral("A.B.C.D")},
        {QStringLiteral("macaddress"), QStringLiteral("H.H.H")},
        {QStringLiteral("number1-99"), QStringLiteral("<1-99>")},
        {QStringLiteral("number1-199"), QStringLiteral("<1-199>")},
        {QStringLiteral("number100-199"), QStringLiteral("<100-199>")},
        {QStringLiteral("number1300-2699"), QStringLiteral("<1300-2699>")},
        {QStringLiteral("loopbacknumber"), QStringLiteral("<0-2147483647>")},
    };
    // A sub-interface number typed after its port ("0/0.5").
    if (word.endsWith(QStringLiteral(".number")))
        return QStringLiteral("<0-4294967295>");
    return shown.value(word, word);
}

// Empty pieces are dropped, so a trailing or doubled separator adds nothing: "a, b,," gives "a"
// and "b".
QStringList splitTrimmed(const QString& text, QChar sep)
{
    QStringList out;
    for (const QString& part : text.split(sep)) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

}  // namespace

GrammarSource::GrammarSource(const QString& grammarRoot, const QString& edition, const QString& file)
    : root_(grammarRoot), edition_(edition)
{
    // The output names come from the file name, so "exec.txt" gives "execArgList.txt" and
    // "execMap.txt". They are set before parse(), which lets an "arglist" or "map" line replace
    // them.
    const QString mode = QFileInfo(file).completeBaseName();
    argListFile_ = mode + QStringLiteral("ArgList.txt");
    mapFile_ = mode + QStringLiteral("Map.txt");
    readLines(file, 0);
    parse();
    generateHelp();
}

// Appends the file's lines to lines_, with an included file's lines standing exactly where its
// "include" line was, so a section opened before the include goes on inside it. Each line keeps
// its own file name and number for error messages.
void GrammarSource::readLines(const QString& path, int depth)
{
    // The first file has depth 0, so includes may nest eight deep. This is also what ends a file
    // that includes itself.
    if (depth > 8)
        throw GrammarError(path, QStringLiteral("includes nested too deeply"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw GrammarError(path, QStringLiteral("cannot be read"));
    const QStringList raw = QString::fromUtf8(f.readAll()).split(u'\n');
    const QString name = QFileInfo(path).fileName();
    for (int i = 0; i < raw.size(); ++i) {
        QString text = raw.at(i);
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString where = name + u':' + QString::number(i + 1);
        // A tag must stand in the first column. "@altum include x" has its blank at 6, so mid(1,
        // 5) gives "altum" and the text left is "include x". Tags are handled before includes, so
        // an include can belong to one edition. A misspelt tag is an error, since skipping it
        // would silently lose the line.
        if (text.startsWith(u'@')) {
            const qsizetype blank = text.indexOf(u' ');
            const QString tag = text.mid(1, blank < 0 ? -1 : blank - 1);
            if (tag != QStringLiteral("altum") && tag != QStringLiteral("brevo"))
                throw GrammarError(where, QStringLiteral("unknown edition tag @") + tag);
            if (tag != edition_)
                continue;
            text = blank < 0 ? QString() : text.mid(blank + 1);
        }
        if (text.startsWith(QStringLiteral("include "))) {
            // The path is taken from the grammar root, not from the folder of the including file.
            readLines(QDir(root_).filePath(text.mid(8).trimmed()), depth + 1);
            continue;
        }
        lines_.append({text, where});
    }
}

// Walks the flattened lines with the current section as its state. The "arglist", "map" and
// "define" lines are tested before the section's own content, so they work in any section.
// Expansion happens while parsing, so a define must stand before the first line that uses it.
void GrammarSource::parse()
{
    enum class Section { None, Args, QArgs, Map } section = Section::None;
    for (int i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_.at(i);
        const QString t = line.text.trimmed();
        // This applies to lines that start an item. Lines that parseMapLine takes itself, in a
        // help block or a continued key list, do not pass here, so a "#" line there is part of the
        // text.
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        if (t == QStringLiteral("[args]")) {
            section = Section::Args;
        } else if (t == QStringLiteral("[qargs]") || t.startsWith(QStringLiteral("[qargs] "))) {
            section = Section::QArgs;
            if (t.size() > 8)
                questionHeading_ = t.mid(8).trimmed();
        } else if (t == QStringLiteral("[map]")) {
            section = Section::Map;
        } else if (t.startsWith(QStringLiteral("arglist "))) {
            argListFile_ = t.mid(8).trimmed();
        } else if (t.startsWith(QStringLiteral("map "))) {
            mapFile_ = t.mid(4).trimmed();
        } else if (t.startsWith(QStringLiteral("define "))) {
            const QStringList parts = t.mid(7).trimmed().split(u' ', Qt::SkipEmptyParts);
            // The choices are one word, such as "a|b|c". A blank inside them would make a third
            // part and is refused.
            if (parts.size() != 2)
                throw GrammarError(line.where, QStringLiteral("define needs a name and choices"));
            defines_.insert(parts.at(0), parts.at(1));
        } else if (section == Section::Args || section == Section::QArgs) {
            parseArg(line, section == Section::QArgs);
        } else if (section == Section::Map) {
            // Passes the loop index by reference, because one map item may use up several lines.
            parseMapLine(i);
        } else {
            throw GrammarError(line.where, QStringLiteral("text outside a section"));
        }
    }
}

// Turns "1-3,5" into 1, 2, 3, 5, in the order written. Levels run from 1 to 9. An empty part, a
// reversed range such as "3-1" and a double range such as "1-2-3" are refused.
QList<int> GrammarSource::levelsOf(const QString& text, const QString& where)
{
    QList<int> levels;
    for (const QString& part : text.split(u',')) {
        const QStringList range = part.split(u'-');
        bool ok1 = false;
        bool ok2 = true;
        const int from = range.at(0).toInt(&ok1);
        const int to = range.size() == 2 ? range.at(1).toInt(&ok2) : from;
        if (!ok1 || !ok2 || range.size() > 2 || from < 1 || to < from || to > 9)
            throw GrammarError(where, QStringLiteral("bad levels '") + text + u'\'');
        for (int l = from; l <= to; ++l)
            levels << l;
    }
    return levels;
}

// Gives the full word first, then its abbreviations from long to short, then extra spellings.
// "enable(2)+on" gives enable, enabl, enab, ena, en, on. The order matters: hasTwin, listing and
// generateHelp know a keyword by its first spelling. A leading "=" takes the list as written,
// without abbreviations.
QStringList GrammarSource::spellingsOf(const QString& written, const QString& where) const
{
    if (written.startsWith(u'='))
        return splitTrimmed(written.mid(1), u',');
    static const QRegularExpression form(QStringLiteral(R"(^([^()+]+)(?:\((\d+)\))?(?:\+(.+))?$)"));
    const QRegularExpressionMatch m = form.match(written);
    if (!m.hasMatch())
        throw GrammarError(where, QStringLiteral("bad spelling '") + written + u'\'');
    const QString word = m.captured(1);
    QStringList out{word};
    if (!m.captured(2).isEmpty()) {
        const int shortest = m.captured(2).toInt();
        // A port word keeps its number and shortens its name only.
        static const QRegularExpression port(QStringLiteral(R"(^([a-z]+)(0(?:/\d*)?)$)"));
        const QRegularExpressionMatch pm = port.match(word);
        const QString name = pm.hasMatch() ? pm.captured(1) : word;
        const QString tail = pm.hasMatch() ? pm.captured(2) : QString();
        // A length equal to the whole name is allowed and adds no abbreviation. Digits too large
        // for an int convert to 0 and are refused here as well.
        if (shortest < 1 || shortest > name.size())
            throw GrammarError(where, QStringLiteral("bad shortest length in '") + written + u'\'');
        // The tail goes back on after the cut: "ethernet0/1(7)" has the name "ethernet" and the
        // tail "0/1", so it adds "etherne0/1".
        for (qsizetype len = name.size() - 1; len >= shortest; --len)
            out << name.left(len) + tail;
    }
    if (!m.captured(3).isEmpty())
        out << splitTrimmed(m.captured(3), u',');
    return out;
}

// Reads "spellings levels [flags]" into plain_ or questions_. A "!" line is stored as an entry of
// its own so that it comes out at the same place in the written list; code that goes through these
// lists must therefore test the comment flag before it uses spellings as words.
void GrammarSource::parseArg(const Line& line, bool questionSection)
{
    const QString t = line.text.trimmed();
    if (t.startsWith(u'!')) {
        ArgEntry comment;
        comment.comment = true;
        comment.spellings << t;
        (questionSection ? questions_ : plain_).append(comment);
        return;
    }
    const QStringList parts = t.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        throw GrammarError(line.where, QStringLiteral("an entry needs spellings and levels"));
    ArgEntry entry;
    entry.levels = levelsOf(parts.at(1), line.where);
    if (questionSection) {
        if (parts.at(0) == QStringLiteral("?")) {
            entry.spellings << QStringLiteral("?");
        } else {
            // The source writes the word without its "?", which is added to every spelling here. A
            // lone "?" is kept as it is.
            for (const QString& s : spellingsOf(parts.at(0), line.where))
                entry.spellings << s + u'?';
        }
        if (parts.size() > 2)
            throw GrammarError(line.where, QStringLiteral("a \"?\" entry takes no flags"));
        questions_.append(entry);
        return;
    }
    entry.spellings = spellingsOf(parts.at(0), line.where);
    plain_.append(entry);
    for (int p = 2; p < parts.size(); ++p) {
        const QString& flag = parts.at(p);
        if (!flag.startsWith(u'?'))
            throw GrammarError(line.where, QStringLiteral("unknown flag '") + flag + u'\'');
        ArgEntry twin;
        for (const QString& s : entry.spellings)
            twin.spellings << s + u'?';
        // A bare "?" flag copies the entry's levels, while "?2-3" sets its own. "show(2) 1 ?2"
        // gives show, sho, sh at level 1 and show?, sho?, sh? at level 2.
        twin.levels = flag.size() == 1 ? entry.levels : levelsOf(flag.mid(1), line.where);
        questions_.append(twin);
    }
}

// Expands the choices in a comma-separated key list, one brace group at a time, until no key has
// any left. "show:{ip|arp}:{a|b}" gives show:ip:a, show:ip:b, show:arp:a, show:arp:b. The list is
// split at commas first, so a comma cannot stand inside braces.
QStringList GrammarSource::expandKeys(const QString& list, const QString& where) const
{
    QStringList pending = splitTrimmed(list, u',');
    QStringList out;
    while (!pending.isEmpty()) {
        const QString key = pending.takeFirst();
        const qsizetype open = key.indexOf(u'{');
        if (open < 0) {
            // A "$" is refused because mapText writes it between the key and its class.
            if (key.contains(u'}') || key.contains(u' ') || key.contains(u'$'))
                throw GrammarError(where, QStringLiteral("bad key '") + key + u'\'');
            out << key;
            continue;
        }
        const qsizetype close = key.indexOf(u'}', open);
        if (close < 0)
            throw GrammarError(where, QStringLiteral("unclosed { in '") + key + u'\'');
        QString body = key.mid(open + 1, close - open - 1);
        // Without a "|" the braces hold the name of a define, whose choices may name further
        // defines, since the results go through the loop again.
        if (!body.contains(u'|')) {
            if (!defines_.contains(body))
                throw GrammarError(where, QStringLiteral("unknown name {") + body + u'}');
            body = defines_.value(body);
        }
        QStringList expanded;
        // An empty choice is kept, so "show{|?}" stands for both "show" and "show?".
        for (const QString& choice : body.split(u'|'))
            expanded << key.left(open) + choice + key.mid(close + 1);
        // The results go to the front, so the keys come out in reading order. That order decides
        // the order of new entries in keys_ and so of the written map.
        pending = expanded + pending;
    }
    return out;
}

// Finds the key or appends an empty one. index_ holds positions in keys_, so keys must not be
// removed or reordered. The reference is good only until the next call that adds a key, because
// appending may move the list.
MapKey& GrammarSource::entry(const QString& key)
{
    const auto it = index_.constFind(key);
    if (it != index_.constEnd())
        return keys_[it.value()];
    index_.insert(key, static_cast<int>(keys_.size()));
    keys_.append(MapKey{key, {}, {}, false, false});
    return keys_.last();
}

void GrammarSource::addCommand(const QString& key, const QString& cls, const QString& where)
{
    MapKey& e = entry(key);
    // Naming a key again with the same class is harmless; a second class is an error, since a key
    // line has room for one.
    if (!e.commandClass.isEmpty() && e.commandClass != cls)
        throw GrammarError(where, QStringLiteral("key '") + key + QStringLiteral("' has two classes"));
    e.commandClass = cls;
}

// Reads one item of the map section. For an item of several lines, index is left on the last line
// used, and the caller's loop steps on from there. Errors name the first line of the item, because
// line is bound before index moves.
void GrammarSource::parseMapLine(int& index)
{
    const Line& line = lines_.at(index);
    const QString t = line.text.trimmed();
    if (t.startsWith(u'=')) {
        const qsizetype colon = t.indexOf(u':');
        if (colon < 0)
            throw GrammarError(line.where, QStringLiteral("a command line needs \"Class:\""));
        const QString cls = t.mid(1, colon - 1).trimmed();
        static const QRegularExpression className(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
        if (!className.match(cls).hasMatch())
            throw GrammarError(line.where, QStringLiteral("bad class name '") + cls + u'\'');
        QString list = t.mid(colon + 1);
        // A key list goes on to the next line while it ends in a comma. A comma at the very end of
        // the input just stops the loop, and the empty piece after it is dropped.
        while (list.trimmed().endsWith(u',') && index + 1 < lines_.size())
            list += lines_.at(++index).text;
        for (const QString& key : expandKeys(list, line.where))
            addCommand(key, kCommandPackage + cls, line.where);
        return;
    }
    if (t.startsWith(QStringLiteral("ambiguous "))) {
        for (const QString& key : expandKeys(t.mid(10), line.where)) {
            MapKey& e = entry(key);
            // This exact single row is the mark that listing and generateHelp look for when they
            // pass over ambiguous keys, so the text must stay the same in all three places.
            e.help = QStringList{QStringLiteral("ambiguous")};
            e.explicitHelp = true;
        }
        return;
    }
    if (t.startsWith(QStringLiteral("nogen "))) {
        // Keys named here get no entry when they are merely the beginning of a longer key.
        noGenerated_ << expandKeys(t.mid(6), line.where);
        return;
    }
    if (t.startsWith(QStringLiteral("notwin "))) {
        noTwins_ << expandKeys(t.mid(7), line.where);
        return;
    }
    if (t.startsWith(QStringLiteral("twin-depth "))) {
        bool ok = false;
        twinDepth_ = t.mid(11).trimmed().toInt(&ok);
        if (!ok || twinDepth_ < 1)
            throw GrammarError(line.where, QStringLiteral("twin-depth needs a number of words"));
        return;
    }
    if (t.startsWith(QStringLiteral("section "))) {
        const qsizetype colon = t.indexOf(u':');
        if (colon < 0)
            throw GrammarError(line.where, QStringLiteral("section needs a name and a colon"));
        const QString keys = t.mid(colon + 1).trimmed();
        // A section without keys is allowed and gives just its heading in the map.
        sections_.append({t.mid(8, colon - 8).trimmed(), keys.isEmpty() ? QStringList() : expandKeys(keys, line.where)});
        return;
    }
    if (t.startsWith(QStringLiteral("twins "))) {
        twinPrefixes_ << expandKeys(t.mid(6), line.where);
        return;
    }
    if (t.startsWith(QStringLiteral("desc-scope"))) {
        // Holds for the "desc" lines that follow, until the next "desc-scope". A bare "desc-scope"
        // gives an empty list, which makes later descriptions general again.
        descScope_ = expandKeys(t.mid(10), line.where);
        return;
    }
    if (t.startsWith(QStringLiteral("desc "))) {
        const QString rest = t.mid(5);
        // The blank after the colon is what ends the word, so a full key such as "show:ip" can be
        // described too.
        const qsizetype colon = rest.indexOf(QStringLiteral(": "));
        if (colon < 0)
            throw GrammarError(line.where, QStringLiteral("desc needs \"word: text\""));
        const QString written = rest.left(colon).trimmed();
        const QString text = rest.mid(colon + 2);
        // A key with choices describes every key it stands for.
        const QStringList words = written.contains(u'{') ? expandKeys(written, line.where) : QStringList{written};
        for (const QString& word : words) {
            // Repeats behave differently: a later general description replaces the earlier one,
            // while scoped ones are collected and describe() takes the first that fits.
            if (descScope_.isEmpty())
                descs_.insert(word, text);
            else
                scopedDescs_.append({descScope_, word, text});
        }
        return;
    }
    if (t.startsWith(QStringLiteral("help "))) {
        const QString rest = t.mid(5);
        // The key list ends at the first ": " or at a final ":".
        qsizetype colon = rest.indexOf(QStringLiteral(": "));
        QStringList help;
        QString keyList;
        // "help show:" opens a block whose rows are taken as written, blanks included, up to a
        // line with a single ".". With a ": " in the line, the text stands on the same line.
        if (colon < 0 && rest.endsWith(u':')) {
            keyList = rest.chopped(1);
            bool closed = false;
            while (index + 1 < lines_.size()) {
                const QString text = lines_.at(++index).text;
                if (text.trimmed() == QStringLiteral(".")) {
                    closed = true;
                    break;
                }
                help << text;
            }
            if (!closed)
                throw GrammarError(line.where, QStringLiteral("help block without a closing \".\""));
        } else if (colon >= 0) {
            keyList = rest.left(colon);
            const QString text = rest.mid(colon + 2);
            // The text "" in quotes leaves the help empty on purpose. The key still counts as
            // having explicit help, so no listing is generated for it. Otherwise a written
            // backslash and "n" separate the rows.
            if (text != QStringLiteral("\"\""))
                help = text.split(QStringLiteral("\\n"));
        } else {
            throw GrammarError(line.where, QStringLiteral("help needs \"keys: text\""));
        }
        for (const QString& key : expandKeys(keyList, line.where)) {
            MapKey& e = entry(key);
            e.help = help;
            // "?" after a blank answers with listing rows, which the router indents by
            // two blanks ("  WORD  This system's network name"); "?" right after a
            // word answers unindented ("enable  exit").
            if (!key.endsWith(u'?')) {
                for (QString& row : e.help) {
                    // Rows that already start with a blank, and rows without a two-blank gap such
                    // as plain messages, stay as they are.
                    if (!row.startsWith(u' ') && row.contains(QStringLiteral("  ")))
                        row.prepend(QStringLiteral("  "));
                }
            }
            e.explicitHelp = true;
        }
        return;
    }
    throw GrammarError(line.where, QStringLiteral("unknown map line"));
}

// Tells whether the word has a "?" entry at that level, where the level is the word's position in
// the key, counted from 1. Only the first spelling is compared, so an abbreviation does not count.
bool GrammarSource::hasTwin(const QString& keyword, int level) const
{
    const QString twin = keyword + u'?';
    for (const ArgEntry& e : questions_) {
        if (!e.comment && e.spellings.first() == twin && e.levels.contains(level))
            return true;
    }
    return false;
}

// Looks from the most exact description to the most general: the full key, then the first scoped
// one that fits, then the bare word. Gives an empty string when there is none.
QString GrammarSource::describe(const QString& parent, const QString& child) const
{
    const QString full = parent.isEmpty() ? child : parent + u':' + child;
    if (descs_.contains(full))
        return descs_.value(full);
    for (const ScopedDesc& d : scopedDescs_) {
        if (d.word != child && d.word != full)
            continue;
        for (const QString& scope : d.scopes) {
            // The added ":" makes the scope end at a whole word, so the scope "show:ip" covers
            // "show:ip:route" but not "show:ipx:route".
            if (full.startsWith(scope + u':'))
                return d.text;
        }
    }
    return descs_.value(child);
}

// Builds the help rows of a key from the words that follow it in longer keys. With
// "show:ip:route", "show:ip" and "show:arp" in the map, the key "show" lists "ip" once and "arp"
// once. Keys ending in "?" are answers, not words, and are left out.
QStringList GrammarSource::listing(const QString& key) const
{
    const QString prefix = key + u':';
    QStringList children;
    for (const MapKey& k : keys_) {
        if (k.key.endsWith(u'?') || !k.key.startsWith(prefix))
            continue;
        // An ambiguous abbreviation is no word of its own: it never shows in a listing.
        if (k.explicitHelp && k.help == QStringList{QStringLiteral("ambiguous")})
            continue;
        const QString next = k.key.mid(prefix.size()).section(u':', 0, 0);
        if (!children.contains(next))
            children << next;
    }
    // Values first, then keywords in alphabetical order, as the router lists them.
    QSet<QString> keywords;
    for (const ArgEntry& e : plain_) {
        if (!e.comment)
            keywords.insert(e.spellings.first());
    }
    // Two values compare as equal, so the stable sort keeps them in map order; a plain sort could
    // swap them.
    std::stable_sort(children.begin(), children.end(), [&keywords](const QString& a, const QString& b) {
        const bool ka = keywords.contains(a);
        const bool kb = keywords.contains(b);
        if (ka != kb)
            return !ka;
        return ka && a < b;
    });
    QList<QPair<QString, QString>> rows;
    for (const QString& child : children) {
        const QString desc = describe(key, child);
        // The description "-" hides the word from the listing, while its keys stay in the map.
        if (desc == QStringLiteral("-"))
            continue;
        static const QRegularExpression gap(QStringLiteral(" {2,}"));
        const QRegularExpressionMatch m = gap.match(desc);
        // A description may bring its own left column: "<1-99>  Access list" shows "<1-99>" in
        // place of the word. Otherwise a keyword shows itself and a value shows its placeholder
        // form.
        if (m.hasMatch())
            rows.append({desc.left(m.capturedStart()), desc.mid(m.capturedEnd())});
        else
            rows.append({keywords.contains(child) ? child : placeholderDisplay(child), desc});
        // Port numbers typed alike (0/0, 0/1) make one row.
        if (rows.size() > 1 && rows.indexOf(rows.last()) < rows.size() - 1)
            rows.removeLast();
    }
    // A key with a class can be run as it stands, so the listing ends with <cr>. It is added after
    // sorting to stay last.
    if (index_.contains(key) && !keys_.at(index_.value(key)).commandClass.isEmpty())
        rows.append({QStringLiteral("<cr>"), QString()});
    // Rows without a description do not widen the column. With "ip" and "<1-99>" described, the
    // width is 6 and both are padded to 8, so the descriptions line up.
    int width = 0;
    for (const auto& row : rows) {
        if (!row.second.isEmpty())
            width = std::max(width, static_cast<int>(row.first.size()));
    }
    QStringList out;
    for (const auto& row : rows) {
        if (row.second.isEmpty())
            out << QStringLiteral("  ") + row.first;
        else
            out << QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second;
    }
    return out;
}

// Finds what to show for a value, trying in turn: the left column of a description made for this
// key or scope, the one value row in the parent's written help, the left column of a general
// description, and the standard placeholder. The parent must not be empty, since full is joined
// without the check that describe() makes.
QString GrammarSource::valueForm(const QString& parent, const QString& child) const
{
    const auto formOf = [](const QString& text) { return text.trimmed().section(QStringLiteral("  "), 0, 0); };
    const QString full = parent + u':' + child;
    // Repeats the matching of describe() to learn whether its answer is specific or just the bare
    // word's. A change to the scope rules must be made in both places.
    const bool ownDesc = descs_.contains(full)
        || std::any_of(scopedDescs_.cbegin(), scopedDescs_.cend(), [&](const ScopedDesc& d) {
               return (d.word == child || d.word == full)
                   && std::any_of(d.scopes.cbegin(), d.scopes.cend(),
                                  [&full](const QString& scope) { return full.startsWith(scope + u':'); });
           });
    const QString desc = describe(parent, child);
    if (ownDesc && desc.contains(QStringLiteral("  ")))
        return formOf(desc);
    // The row the parent's own help gives its one value ("  <1-65535>  Process ID").
    const auto it = index_.constFind(parent);
    if (it != index_.constEnd() && keys_.at(it.value()).explicitHelp) {
        QStringList values;
        for (const QString& row : keys_.at(it.value()).help) {
            const QString form = formOf(row);
            // Keeps rows with two columns that are neither a keyword with a "?" entry at this
            // level nor <cr>. The level is the number of words in the full key.
            if (row.trimmed().contains(QStringLiteral("  ")) && !hasTwin(form, static_cast<int>(full.count(u':')) + 1)
                && form != QStringLiteral("<cr>"))
                values << form;
        }
        // With two or more values there is no telling which row belongs to this one, so the search
        // goes on below.
        if (values.size() == 1)
            return values.first();
    }
    return desc.contains(QStringLiteral("  ")) ? formOf(desc) : placeholderDisplay(child);
}

// Fills the gaps in three passes whose order matters: first the missing beginnings of keys, then
// the "?" keys, which the new beginnings need too, and last the listings, which read the finished
// set of keys.
void GrammarSource::generateHelp()
{
    // The loop runs over a copy because entry() appends to keys_.
    const QList<MapKey> base = keys_;
    for (const MapKey& k : base) {
        if (k.key.endsWith(u'?') || (k.explicitHelp && k.help == QStringList{QStringLiteral("ambiguous")}))
            continue;
        const QStringList parts = k.key.split(u':');
        // "show:ip:route" makes sure that "show" and "show:ip" exist, so that each can answer with
        // a listing.
        for (int n = 1; n < parts.size(); ++n) {
            const QString prefix = parts.mid(0, n).join(u':');
            if (!index_.contains(prefix) && !noGenerated_.contains(prefix))
                entry(prefix).generated = true;
        }
    }
    QSet<QString> keywords;
    for (const ArgEntry& e : plain_) {
        if (!e.comment)
            keywords.insert(e.spellings.first());
    }
    const QList<MapKey> withPrefixes = keys_;
    for (const MapKey& k : withPrefixes) {
        if (k.key.endsWith(u'?') || (k.explicitHelp && k.help == QStringList{QStringLiteral("ambiguous")}))
            continue;
        const QStringList parts = k.key.split(u':');
        const QString twin = k.key + u'?';
        // A "?" key written in the source wins over a generated one.
        if (index_.contains(twin) || noTwins_.contains(k.key))
            continue;
        // A value's "?" key is the only answer to a "?" typed right after the
        // value: the normalisers put the "?" behind the value's placeholder.
        const bool value = parts.size() > 1 && !keywords.contains(parts.last());
        // The depth limit counts words and applies to keywords only. With a depth of 2,
        // "show:ip:route" gets no "?" key, but a key of any length that ends in a value can. A
        // depth of 0 means no limit.
        if (!value && twinDepth_ > 0 && parts.size() > twinDepth_)
            continue;
        const bool byPrefix = std::any_of(twinPrefixes_.cbegin(), twinPrefixes_.cend(),
                                          [&k](const QString& p) { return k.key.startsWith(p + u':'); });
        // A "?" key is made for three reasons: the key lies under a "twins" prefix, it ends in a
        // value, or its last word has a "?" entry at that level.
        if (byPrefix || value || hasTwin(parts.last(), static_cast<int>(parts.size()))) {
            // The word itself for a keyword, the value's form for a placeholder.
            QString shown = parts.last();
            if (!hasTwin(shown, static_cast<int>(parts.size())))
                shown = valueForm(parts.mid(0, parts.size() - 1).join(u':'), shown);
            MapKey& e = entry(twin);
            e.generated = true;
            e.help = QStringList{shown};
            // Marks the row as settled, or the last loop would replace it with a listing, which is
            // empty for a "?" key.
            e.explicitHelp = true;
        }
    }
    for (MapKey& k : keys_) {
        // Written help and "?" rows stay as they are; the lone "?" key also keeps what the source
        // gave it.
        if (!k.explicitHelp && k.key != QStringLiteral("?"))
            k.help = listing(k.key);
    }
}

// Writes one line for each entry, the spellings and then the levels, such as "show,sho,sh:1", with
// the "?" entries after their heading. The source is read as UTF-8 but written as Latin-1, so its
// text must keep to characters that Latin-1 has.
QByteArray GrammarSource::argListText() const
{
    QStringList out;
    out << QStringLiteral("!1st level");
    auto write = [&out](const ArgEntry& e) {
        if (e.comment) {
            out << e.spellings.first();
            return;
        }
        QStringList levels;
        for (int l : e.levels)
            levels << QString::number(l);
        out << e.spellings.join(u',') + u':' + levels.join(u',');
    };
    for (const ArgEntry& e : plain_)
        write(e);
    out << u'!' + questionHeading_;
    for (const ArgEntry& e : questions_)
        write(e);
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Writes each key as "K:key$class", without the "$" part when it has no class, followed by its
// help rows. The lone "?" comes first, then the keys grouped by number of words, then the named
// sections, then the end line. Within a group the keys keep the order in which they were first
// added.
QByteArray GrammarSource::mapText() const
{
    QStringList out;
    auto write = [&out](const MapKey& k) {
        out << QStringLiteral("K:") + k.key + (k.commandClass.isEmpty() ? QString() : u'$' + k.commandClass);
        for (const QString& line : k.help) {
            // A help line must not read as a key line, the end line or a comment.
            if (line.startsWith(QStringLiteral("K:")) || line.startsWith(QStringLiteral("EOF")) || line.startsWith(u'!'))
                out << u' ' + line;
            else if (line.trimmed().isEmpty())
                continue;
            else
                out << line;
        }
    };
    // Keys named in a section stand there, after the groups by word count.
    QSet<QString> inSection;
    for (const MapSection& section : sections_)
        inSection.unite(QSet<QString>(section.keys.cbegin(), section.keys.cend()));
    int maxWords = 0;
    for (const MapKey& k : keys_)
        maxWords = std::max(maxWords, static_cast<int>(k.key.count(u':')) + 1);
    out << levelComment(1);
    if (index_.contains(QStringLiteral("?")))
        write(keys_.at(index_.value(QStringLiteral("?"))));
    for (int words = 1; words <= maxWords; ++words) {
        if (words > 1)
            out << levelComment(words);
        for (const MapKey& k : keys_) {
            // The lone "?" has one word too, but it was written above, so it is left out of the
            // first group.
            if (k.key != QStringLiteral("?") && k.key.count(u':') + 1 == words && !inSection.contains(k.key))
                write(k);
        }
    }
    for (const MapSection& section : sections_) {
        out << u'!' + section.name;
        for (const QString& key : section.keys) {
            // A section may name a key that has no entry; it is passed over, as naming it does not
            // create one.
            if (index_.contains(key))
                write(keys_.at(index_.value(key)));
        }
    }
    out << QStringLiteral("!END of the file") << QStringLiteral("EOF");
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

}  // namespace kvgen
