#pragma once

#include "platform/audio_channel.h"

#include <QObject>

namespace orvanti::native_audio {

// Starts the process-wide receiver of the audio channel: it registers on
// kAudioChannelName, synthesises the effects and plays them on its own thread.
// Call once from the GUI thread when the game starts; later calls do nothing while a
// receiver is running. The receiver ends with `parent` (or at application exit when
// parent is null). Never blocks on audio: without an audio device it stays silent.
void startNativeAudio(QObject* parent = nullptr);

// True while a receiver started by startNativeAudio is alive.
bool nativeAudioRunning();

} // namespace orvanti::native_audio
