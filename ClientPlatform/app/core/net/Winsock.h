#pragma once
// Start and end of the process's use of sockets.

// Prepares the process for sockets: a write to a connection the peer has
// closed must give an error, not end the process, so SIGPIPE is ignored.
// True when that succeeded.
bool InitializeWinsock();

// Ends the use of sockets; true.
bool CleanupWinsock();
