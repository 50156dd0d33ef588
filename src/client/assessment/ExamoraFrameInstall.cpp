// Where the assessment window meets the rest of the program.
#include "client/assessment/AssessmentCriteriaDialog.h"
#include "client/assessment/AssessmentReportDialog.h"
#include "client/assessment/ExamoraFrame.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NetworkWindows.h"

namespace kv {

void ExamoraFrame::install()
{
    // Ctrl+A and the toolbar button of every topology window bring the one window forward.
    MeshdraftFrame::setExamoraOpener([](MeshdraftFrame&) {
        ExamoraFrame& frame = getInstance();
        frame.show();
        frame.getOnTop();
    });
    // New opens a topology window on the session's master network itself.
    setMeshdraftOpener([](const std::shared_ptr<Network>& network) {
        NetworkWindows* windows = NetworkWindows::get();
        if (network && windows)
            windows->openMeshdraft(network);
    });
    // View shows the chosen reports in the report viewer.
    setReportViewer([](ExamoraFrame& owner, const Reports& reports) {
        AssessmentReportDialog::show(&owner, QList<std::shared_ptr<AssessmentReport>>(reports.begin(), reports.end()));
    });
    // Create test in the values dialog saves the generated network through the window that opened it.
    AssessmentCriteriaDialog::setTestNetworkSaver([](QWidget* owner) {
        auto* frame = dynamic_cast<ExamoraFrame*>(owner);
        return (frame ? *frame : getInstance()).saveNetwork(false) == SaveResult::Saved;
    });
}

}  // namespace kv
