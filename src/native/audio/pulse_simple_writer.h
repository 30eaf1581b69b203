#pragma once

#include "native/audio/audio_mixer.h"

#include <atomic>
#include <thread>

namespace orvanti::native_audio {

// Plays the mixer straight through PulseAudio's simple API on a thread of its own.
//
// Why: Qt Multimedia 6.4 keeps one PulseAudio connection for the whole process; when the
// server stays away for more than a few seconds it stops reconnecting for good, and every
// later QAudioSink fails to open although a server answers again. This writer is used
// only then, so sound comes back without restarting the game.
//
// The library is loaded at run time. Connecting and writing both block, so they happen
// on the writer's thread only; the owner merely starts it, asks it to stop and polls it.
class PulseSimpleWriter
{
  public:
    static constexpr int kSampleRate = 44100;

    // Whether the client library could be loaded.
    static bool available();

    // Starts the thread at once; it connects to the default server (if one answers) and
    // streams the mixer, silence included, until asked to stop or the server is lost.
    explicit PulseSimpleWriter(AudioMixer& mixer);
    // Asks the thread to stop and joins it. A write in flight returns within one short
    // period while the server runs, or at once with an error when it has gone.
    ~PulseSimpleWriter();
    PulseSimpleWriter(const PulseSimpleWriter&) = delete;
    PulseSimpleWriter& operator=(const PulseSimpleWriter&) = delete;

    void requestStop() { _stop = true; }
    // No server answered, the connection could not be made, or it was lost.
    bool failed() const { return _failed; }
    // The thread has left its loop; destroying the writer now does not wait.
    bool finished() const { return _finished; }

  private:
    void run();
    void fail();

    AudioMixer& _mixer;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _failed{false};
    std::atomic<bool> _finished{false};
    std::thread _thread;
};

} // namespace orvanti::native_audio
