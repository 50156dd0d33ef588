/*
 * Gives the full template's default name, looked up anew each call.
 */
#include "client/assessment/TemplateEditorSession.h"

#include "client/widgets/PXAction.h"

namespace kv {

QString TemplateEditorSession::defaultCriteriaName()
{
    return uiText(QStringLiteral("jqDefaultCriteriaName"));
}

}  // namespace kv
