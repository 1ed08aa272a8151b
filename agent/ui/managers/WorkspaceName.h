#pragma once
// Whether a name the agent typed can name a workspace file ("<name>.xml" in
// the workspaces folder): one non-empty path component of printable
// characters. Refused: the empty name, "." and "..", and names holding "/",
// "\" or a control character. Other names are used exactly as typed.
#include <QString>

bool IsAcceptableWorkspaceName(const QString& name);
