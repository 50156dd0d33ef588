#pragma once

#include "assessment/AssessmentCriteriaItem.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"

#include <memory>

namespace kv {

class Network;

// The assessment templates of a network file and the values their items carry.
class AssessmentFileFormat {
public:
    // Children nested deeper than this end the load.
    static constexpr int MAX_DEPTH = 32;

    // Fills an assessmentCriteria container with the network's templates.
    static void write(XmlElement& container, const Network& network);
    // Adds the container's templates to the network. Throws
    // BuildNetworkException naming what is wrong: text where a number belongs,
    // an index outside its entry, nesting too deep, an unreadable password.
    static void read(const XmlNode& container, Network& network);

    // One item into its aci element, whose "i" the caller has set; a null item
    // is an empty place.
    static void writeItem(XmlElement& aci, const AssessmentCriteriaItem* item);
    // One aci element; null for an empty place. `depth` counts the aci
    // elements above it.
    static std::shared_ptr<AssessmentCriteriaItem> readItem(const XmlNode& aci, int depth = 0);
};

// Lets the network file read and write templates; the program and every tool
// that opens or saves assessed networks call it once at start-up.
void installAssessmentFileFormat();

}  // namespace kv
