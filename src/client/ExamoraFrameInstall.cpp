// Where the assessment window meets the rest of the program.
#include "client/ExamoraFrame.h"

namespace kv {

void ExamoraFrame::install() {}

}  // namespace kv
