#pragma once
// The core's asynchronous connects report their completion through a hook
// (Utils::CCoreHooks) because the core sits below the bus. This installs the
// hook that turns a completion into a Msg::CSocketConnectionEvent posted to
// the listener named with the connect, with the connect's target id.
namespace Msg {

// Installs the poster; calling it again replaces it with an equal one.
void InstallSocketConnectionPoster();

} // namespace Msg
