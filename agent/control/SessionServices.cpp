/*
 * Keeps one process-wide, unowned pointer to the registered services and answers with a shared
 * neutral object while it is null.
 */
#include "agent/control/SessionServices.h"

namespace {

ISessionServices*& Registered()
{
    static ISessionServices* services = nullptr;
    return services;
}

} // namespace

ISessionServices& SessionServices()
{
    static ISessionServices neutral;
    ISessionServices* services = Registered();
    return services ? *services : neutral;
}

void SetSessionServices(ISessionServices* services)
{
    Registered() = services;
}
