#include "manager/session/ContactDirectory.h"

namespace Control {

namespace {

// Set by the endpoint when the contact manager starts and cleared at its
// teardown; read on the master signaling manager's thread.
IContactDirectory* g_contactDirectory = nullptr;

} // namespace

void SetContactDirectory(IContactDirectory* directory)
{
    g_contactDirectory = directory;
}

IContactDirectory* GetContactDirectory()
{
    return g_contactDirectory;
}

} // namespace Control
