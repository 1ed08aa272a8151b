#pragma once
// The controls an administrator locks through the control manager's
// documents: per document element whose "ReadOnly" is true, the Qt object
// names of the login and configuration dialogs' controls it locks, in order.
#include <QString>
#include <QStringList>

namespace Brexn {

// The object names the element locks; empty for an element that locks none.
const QStringList& LockedControls(const QString& element);

} // namespace Brexn
