#pragma once

#include <memory>
#include <vector>

namespace orvanti {

enum class HapticKind { selectionClick, lightImpact, mediumImpact, heavyImpact };

// Haptic feedback. A desktop has no actuator, so the default does nothing;
// tests install a recorder.
class Haptics
{
  public:
    virtual ~Haptics() = default;
    virtual void perform(HapticKind kind) = 0;

    void selectionClick() { perform(HapticKind::selectionClick); }
    void lightImpact() { perform(HapticKind::lightImpact); }
    void mediumImpact() { perform(HapticKind::mediumImpact); }
    void heavyImpact() { perform(HapticKind::heavyImpact); }

    // The process-wide instance (never null; the silent default unless replaced).
    static Haptics& instance();
    // Replaces the instance; nullptr restores the silent default.
    static void setInstance(std::shared_ptr<Haptics> haptics);
};

class SilentHaptics : public Haptics
{
  public:
    void perform(HapticKind) override {}
};

class RecordingHaptics : public Haptics
{
  public:
    void perform(HapticKind kind) override { events.push_back(kind); }
    std::vector<HapticKind> events;
};

} // namespace orvanti
