#include "WorkspaceResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside a namespace.
void InitWorkspaceResources()
{
    Q_INIT_RESOURCE(workspaces);
}
