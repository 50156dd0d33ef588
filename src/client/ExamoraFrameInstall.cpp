// Where the assessment window meets the rest of the program.
#include "client/AssessmentCriteriaDialog.h"
#include "client/ExamoraFrame.h"
#include "client/MeshdraftFrame.h"

namespace kv {

void ExamoraFrame::install()
{
    // Ctrl+A and the toolbar button of every topology window bring the one window forward.
    MeshdraftFrame::setExamoraOpener([](MeshdraftFrame&) {
        ExamoraFrame& frame = getInstance();
        frame.show();
        frame.getOnTop();
    });
    // Create test in the values dialog saves the generated network through the window that opened it.
    AssessmentCriteriaDialog::setTestNetworkSaver([](QWidget* owner) {
        auto* frame = dynamic_cast<ExamoraFrame*>(owner);
        return (frame ? *frame : getInstance()).saveNetwork(false) == SaveResult::Saved;
    });
}

}  // namespace kv
