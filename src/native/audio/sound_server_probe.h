#pragma once

namespace orvanti::native_audio {

// Asks whether a PulseAudio-compatible sound server (PulseAudio or PipeWire's pulse
// server) answers right now, waiting at most timeoutMs. Blocks the calling thread: call it
// on an audio or writer thread, never on the GUI thread.
//
// Why: Qt Multimedia connects to the server once, the first time any audio API is used,
// and never retries when that first connection fails. Touching it only after the server
// answers lets a server that starts after the game be picked up for the next sound.
// Returns true when the client library is unavailable (another backend may serve Qt).
bool soundServerReachable(int timeoutMs);

} // namespace orvanti::native_audio
