#pragma once
// The media engine's voice processing and its own log, as the server's
// settings switch them: through the media engine behind the registered
// audio adaptor; nothing happens when the adaptor is another one. A
// refusal of the engine is logged and changes no setting.
namespace WEQConfigurationModule {

void SetEngineAutoGain(bool enabled);
void SetEngineEchoCancellation(bool enabled);
// 0 switches it off; 1 to 5 are the engine's levels.
void SetEngineNoiseSuppression(int level);
void SetEngineMediaLog(bool enabled);
void SetEngineLogLevel(int level);
// The sound interface the engine uses where it has a choice (-1: its own).
void SetEngineSoundInterface(int choice);

} // namespace WEQConfigurationModule
