#pragma once

#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include <functional>

namespace kv {

class Network;

// Where the network file reads and writes its assessmentCriteria container.
// The template model lies in a layer above this one, so it installs its own
// reader and writer here once at start-up, before any file is opened or
// saved. Without them a file's templates are skipped with a warning and a
// save writes none: the network then holds no templates to write, so a
// program that opens assessed labs must always install them.
class TemplateFormat {
public:
    // Reads the container's templates into the network; throws
    // BuildNetworkException for a container it cannot read.
    using Reader = std::function<void(const XmlNode& container, Network& network)>;
    // Fills the (empty) container with the network's templates.
    using Writer = std::function<void(XmlElement& container, const Network& network)>;

    static void install(Reader reader, Writer writer);
    static Reader reader();
    static Writer writer();
};

}  // namespace kv
