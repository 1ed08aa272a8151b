#pragma once
// A sound device over WAV files in place of a sound card, for the demo
// and for machines without one: QELTO_AGENT_WAV_AUDIO names the file the
// device "wav:qelto-agent" writes what it plays; its microphone is silent,
// or plays the WAV file QELTO_AGENT_WAV_MICROPHONE names, in a loop.
// Registered before the core makes its audio engines; select it as the
// output (725) and microphone (726) device.

// True when the variable named a file and the device was registered.
bool registerAudioFileDevice();
