/*
 * Looks up the default criteria name by its text key.
 */
#include "client/TemplateEditorSession.h"

#include "client/PXAction.h"

namespace kv {

QString TemplateEditorSession::defaultCriteriaName()
{
    return uiText(QStringLiteral("jqDefaultCriteriaName"));
}

}  // namespace kv
