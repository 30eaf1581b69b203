/*
 * Keeps one shared haptics object behind a mutex, silent from first use until replaced.
 */
#include "platform/haptics.h"

#include <mutex>

namespace orvanti {

namespace {
std::mutex gMutex;
// Callers hold gMutex while they read or replace the pointer through this reference.
std::shared_ptr<Haptics>& slot()
{
    static std::shared_ptr<Haptics> instance = std::make_shared<SilentHaptics>();
    return instance;
}
} // namespace

Haptics& Haptics::instance()
{
    std::lock_guard lock(gMutex);
    // The lock ends here; the reference stays valid only while the object has an owner, which
    // setInstance() may end.
    return *slot();
}

void Haptics::setInstance(std::shared_ptr<Haptics> haptics)
{
    std::lock_guard lock(gMutex);
    slot() = haptics ? std::move(haptics) : std::make_shared<SilentHaptics>();
}

} // namespace orvanti
