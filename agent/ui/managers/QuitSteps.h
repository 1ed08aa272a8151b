#pragma once
// The steps of the quit sequence that both UI managers take alike, before
// the bridge shuts down. GUI thread.
#include <QString>

namespace QuitSteps {

// A signed-in control manager is signed out locally (its session data is
// dropped; the upload is the bridge's shutdown's).
void EndControlManagerSession();

// A running bridge's close state becomes "quit requested"; a closing one
// keeps its state.
void MarkQuitRequested();

// The directory password: setting 761 goes back to its default when the
// storage mode came from the command line or is "Security Storage only"
// (786 = 0); the stored password is deleted unless 795 saves it.
void ForgetDirectoryPassword();

// Whether a link may go to a browser; a refused one is logged at WRN.
bool AcceptLink(const QString& url);

} // namespace QuitSteps
