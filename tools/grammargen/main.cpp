// kvgrammargen <grammar source root> <output folder>
//
// Reads <root>/<edition>/*.kvg for each edition and writes the argument-list
// and map files under <out>/com/plexavian/parser/<edition>/{arglist,map}/,
// plus <out>/kvgrammars.qrc listing them. Files are rewritten only when their
// content changes.

#include "GrammarSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns true both when the file already holds exactly these bytes and when it has been
// rewritten. An unchanged file is never opened for writing, so its modification time stays and
// build steps that depend on it need not run again. A missing or unreadable file counts as
// changed.
bool writeIfChanged(const QString& path, const QByteArray& data)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    // The read handle is released before the same path is opened again for writing.
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(data) == data.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts, so two arguments make three. Exit code 2 means wrong usage, 1
    // a failed run.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kvgrammargen <grammar source root> <output folder>\n");
        return 2;
    }
    const QString root = args.at(1);
    const QString outRoot = args.at(2);
    QStringList qrcFiles;
    int failures = 0;
    for (const QString& edition : {QStringLiteral("brevo"), QStringLiteral("altum")}) {
        const QDir dir(QDir(root).filePath(edition));
        // Sorting by name fixes the order of the entries in the resource list, so an unchanged set
        // of sources yields identical bytes.
        const QStringList sources = dir.entryList({QStringLiteral("*.kvg")}, QDir::Files, QDir::Name);
        // Starts empty for each edition; paths contain the edition's name, so the two cannot
        // clash.
        QStringList written;
        for (const QString& name : sources) {
            try {
                const kvgen::GrammarSource source(root, edition, dir.filePath(name));
                const QString base = QStringLiteral("com/plexavian/parser/") + edition;
                const QString argPath = base + QStringLiteral("/arglist/") + source.argListFile();
                const QString mapPath = base + QStringLiteral("/map/") + source.mapFile();
                // Both texts are built before the first write: an error thrown while building
                // either leaves both files of this source untouched.
                for (const auto& [path, data] : {std::pair{argPath, source.argListText()},
                                                 std::pair{mapPath, source.mapText()}}) {
                    // Two modes may share a file; they must then generate the same text.
                    if (written.contains(path)) {
                        // The earlier text is read back from disk, where this run has already
                        // written or confirmed it. A match adds no second resource entry.
                        QFile prior(QDir(outRoot).filePath(path));
                        if (!prior.open(QIODevice::ReadOnly) || prior.readAll() != data) {
                            std::fprintf(stderr, "%s: %s is generated twice with different text\n",
                                         qPrintable(name), qPrintable(path));
                            ++failures;
                        }
                        continue;
                    }
                    if (!writeIfChanged(QDir(outRoot).filePath(path), data)) {
                        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                        ++failures;
                        // The path stays out of both lists, so a later source that shares it tries
                        // the write again.
                        continue;
                    }
                    written << path;
                    qrcFiles << path;
                }
            } catch (const kvgen::GrammarError& error) {
                std::fprintf(stderr, "%s/%s\n", qPrintable(edition), qPrintable(error.text()));
                // Only this source is given up; the remaining ones still run, so one run reports
                // errors from several.
                ++failures;
            }
        }
    }
    // After any failure the resource list keeps its previous content, though grammar files already
    // written stay.
    if (failures > 0)
        return 1;
    QByteArray qrc;
    QTextStream ts(&qrc);
    ts << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const QString& path : qrcFiles) {
        // Paths are relative to the list's own folder, the output root. An altum map file X.txt is
        // found at :/com/plexavian/parser/altum/map/X.txt.
        ts << "    <file alias=\"" << path << "\">" << path << "</file>\n";
    }
    ts << "  </qresource>\n</RCC>\n";
    // The stream buffers its text; without the flush, qrc could still be incomplete when it is
    // compared and written.
    ts.flush();
    if (!writeIfChanged(QDir(outRoot).filePath(QStringLiteral("kvgrammars.qrc")), qrc)) {
        std::fprintf(stderr, "cannot write kvgrammars.qrc\n");
        return 1;
    }
    return 0;
}
