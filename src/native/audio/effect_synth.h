#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvanti::native_audio {

// Every effect is synthesised as mono float samples at this rate.
inline constexpr int kSampleRate = 44100;

// The fifteen effect names the game may ask for, in a fixed order.
const QStringList& effectNames();
bool isEffectName(const QString& name);

// Synthesises one named effect procedurally (oscillators, damped modes, seeded noise and
// formant filters; no recorded samples). Deterministic: the same name always gives the
// same buffer. The peak stays well below full scale. Unknown names give an empty buffer.
// Takes a few milliseconds per effect: call it off the GUI thread.
std::vector<float> synthesizeEffect(const QString& name);

} // namespace orvanti::native_audio
