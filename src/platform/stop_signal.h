// SIGINT, SIGTERM and SIGHUP as a request to stop: the handler only notes the signal, and the game
// saves and quits cleanly at the next point that asks (the console between lines and frames, the
// window between frames), as World::quitRequested().
#pragma once

namespace engine {

// Installs the handlers (without SA_RESTART, so a blocking wait for input returns).
void InstallStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
// For tests: forget a noted signal.
void ClearStopSignal();

}  // namespace engine
