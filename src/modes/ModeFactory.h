#pragma once

#include <QHash>
#include <QList>

#include <memory>

namespace kv {

class Mode;
class Parser;

// The process-wide maker and keeper of the command modes: one mode object per
// type code, made with a new parser of its grammar on the first request and
// shared by every console and telnet session from then on.
class ModeFactory {
public:
    static ModeFactory& getInstance();

    // The mode of the type code; null for a code outside the table.
    Mode* getMode(int code);
    // A new parser of the mode's grammar in the edition set now, owned by the
    // caller and kept nowhere; null for a code outside the table.
    static std::unique_ptr<Parser> makeParser(int code);
    // Every type code of the table.
    static QList<int> codes();

private:
    ModeFactory();
    ~ModeFactory();

    QHash<int, Mode*> cache_;
};

}  // namespace kv
