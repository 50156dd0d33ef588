#pragma once

#include "xml/NetworkFormat.h"

#include <QString>

namespace kv {

class Meshdraft;
class TopologyWindow;
class Network;

// Open: the chooser of network files, then the read on a worker; the window
// shows the network read in place of its own only when every check passed.
class LoadNetworkUI {
public:
    // The open chooser in the remembered folder; an approved file is read.
    static void showDialog(TopologyWindow* window);
    // Starts the read of `file` into the window on a blocking worker and
    // returns none; for a file that does not exist nothing starts and the
    // text of load_fileNotExist comes back.
    static QString loadFromFile(const QString& file, TopologyWindow* window);
};

// Save: the chooser, the checks and the write. A save changes the network
// (its name, its assessment templates) only when the file was written.
class SaveNetworkUI {
public:
    // True when the network was written.
    static bool showDialog(TopologyWindow* window);

    struct Result {
        bool written = false;
        // The error to show; empty when written or when the user refused to overwrite.
        QString message;
    };
    // Writes the window's network to `file` (its extension settled) in the
    // format of `type` (XMLConstants): when that format cannot hold all of
    // the network, the question whether to save without it; the overwrite
    // question; then the write on a blocking worker, which replaces an old
    // file only once the new text is complete.
    static Result saveToFile(const QString& file, TopologyWindow* window,
                             int type = XMLConstants::KV5_DOM_NETWORK_CONVERTER);

private:
    static void makeSafeToSave(Network& network, Meshdraft& canvas);
};

}  // namespace kv
