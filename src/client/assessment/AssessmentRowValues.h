#pragma once

#include "assessment/AssessmentValue.h"

#include <QString>

namespace kv {

class AssessmentTreeNode;

// A template row's value editors, apart from the dialog that holds the rows.
namespace assessmentrow {

// The network entity title check of the IS-IS title field: five or more
// dot-separated fields, the first and fifth decimal, the middle three an
// address after "0000.".
bool isNetworkEntityTitle(const QString& net);
// Whether a row of this data type writes nothing into the network (its value
// is taken as it stands).
bool writesNothing(int dataType);
// The value the editors hold, checked; a failed check marks the row in error
// and throws AssessmentValueException.
AssessmentValue editorValue(AssessmentTreeNode& node);
// The value a random change starts from: the editors' own where they make one.
AssessmentValue randomPattern(AssessmentTreeNode& node);
// Puts the master's value back into the row's editors.
void fillEditors(AssessmentTreeNode& node, const AssessmentValue& value);

}  // namespace assessmentrow

}  // namespace kv
