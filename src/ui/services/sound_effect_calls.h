#pragma once

#include "engine/models/board_geometry.h"
#include "platform/audio_channel.h"

namespace orvanti {

// Playback rate of the choli drop at a pit: it rises along each row of seven pits,
// 0.95 + 0.03 * (pit mod 7), the remainder taken non-negative.
inline double choliDropRate(int pit)
{
    const int step = ((pit % kPitsPerRow) + kPitsPerRow) % kPitsPerRow;
    return 0.95 + 0.03 * step;
}

// The fifteen named play operations that AudioService and its backend both offer, written once.
// Each hands its effect to the service's private `_play(effect, rate)`, which the service
// declares with this class as a friend.
template <class Service> class SoundEffectCalls
{
  public:
    void playWoodTap() { play(SoundEffect::woodTap); }
    void playInvalidMove() { play(SoundEffect::invalidMove); }
    void playWheelPickup() { play(SoundEffect::wheelPickup); }
    void playCholiDrop(int pit) { play(SoundEffect::choliDrop, choliDropRate(pit)); }
    void playPitCapture() { play(SoundEffect::pitCapture); }
    void playPasuWin() { play(SoundEffect::pasuWin); }
    void playRoundClose() { play(SoundEffect::roundClose); }
    void playRobotBeep() { play(SoundEffect::robotBeep); }
    void playRobotCalculate() { play(SoundEffect::robotCalculate); }
    void playRobotStretch() { play(SoundEffect::robotStretch); }
    void playGhungrooJingle() { play(SoundEffect::ghungrooJingle); }
    void playKittenMeow() { play(SoundEffect::kittenMeow); }
    void playPuppyBark() { play(SoundEffect::puppyBark); }
    void playCowMoo() { play(SoundEffect::cowMoo); }
    void playElephantTrumpet() { play(SoundEffect::elephantTrumpet); }

  protected:
    SoundEffectCalls() = default;
    ~SoundEffectCalls() = default;

  private:
    void play(SoundEffect effect, double rate = 1.0) { static_cast<Service&>(*this)._play(effect, rate); }
};

} // namespace orvanti
