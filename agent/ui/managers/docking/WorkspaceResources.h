// The built-in layouts "Basic", "Extended" and "Shared Control", saved dock
// states under ":/Workspaces/Resources/workspaces/<name>.xml".
#pragma once

// Registers the layouts' resources (once is enough; again does no harm).
void InitWorkspaceResources();
