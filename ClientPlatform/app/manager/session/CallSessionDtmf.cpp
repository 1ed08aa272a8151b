// Stub definitions so that the library links until DTMF and the dial tone
// of the call session are written here.
#include "manager/session/CallSession.h"

namespace Control {

bool CCallSession::OnEventDigitPressed(int32_t, bool) { return false; }
int32_t CCallSession::OnEventDigitReleased(int32_t) { return 0; }
int32_t CCallSession::SendBufferedDTMF() { return 0; }
void CCallSession::PlayDialTone() {}
etTONE_TYPE CCallSession::DigitToTone(wchar_t) { return -1; }

} // namespace Control
