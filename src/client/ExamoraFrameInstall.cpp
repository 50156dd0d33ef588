// Where the assessment window meets the rest of the program.
#include "client/AssessmentCriteriaDialog.h"
#include "client/ExamoraFrame.h"

namespace kv {

void ExamoraFrame::install()
{
    // Create test in the values dialog saves the generated network through the window that opened it.
    AssessmentCriteriaDialog::setTestNetworkSaver([](QWidget* owner) {
        auto* frame = dynamic_cast<ExamoraFrame*>(owner);
        return (frame ? *frame : getInstance()).saveNetwork(false) == SaveResult::Saved;
    });
}

}  // namespace kv
