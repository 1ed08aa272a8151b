/*
 * Forwards the endpoint's calls to the process-wide CExtAppManager, which GetInstance creates on
 * first use. After StopInterface any other call, even IsListenerRunning, creates a fresh manager
 * with no listener started and no media manager set.
 */
#include "external/extapp/ExtAppEndpointBinding.h"

#include "external/extapp/ExtAppManager.h"

namespace ExtAppAPI {

void CExtAppEndpointBinding::StopInterface()
{
    CExtAppManager::DestroyInstance();
}

bool CExtAppEndpointBinding::IsListenerRunning()
{
    return CExtAppManager::GetInstance()->IsListenerRunning();
}

bool CExtAppEndpointBinding::StartListener()
{
    return CExtAppManager::GetInstance()->StartListener();
}

void CExtAppEndpointBinding::SetMediaManager(Media::CMediaManager* mediaManager)
{
    CExtAppManager::GetInstance()->SetMediaManager(mediaManager);
}

int CExtAppEndpointBinding::StartInterface()
{
    return CExtAppManager::GetInstance()->StartInterface() ? 1 : 0;
}

} // namespace ExtAppAPI
