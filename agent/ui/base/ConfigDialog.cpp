#include "agent/ui/base/ConfigDialog.h"

namespace {

CConfigDialog::Factory& RegisteredFactory()
{
    static CConfigDialog::Factory factory;
    return factory;
}

} // namespace

void CConfigDialog::SetFactory(Factory factory)
{
    RegisteredFactory() = std::move(factory);
}

bool CConfigDialog::HasFactory()
{
    return static_cast<bool>(RegisteredFactory());
}

CConfigDialog* CConfigDialog::Create(CLockManager* lockManager, QWidget* parent)
{
    const Factory& factory = RegisteredFactory();
    return factory ? factory(lockManager, parent) : nullptr;
}
