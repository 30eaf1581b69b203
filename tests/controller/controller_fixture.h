/*
 * Puts a real GameController on a clock that moves only when a test moves it, and records what it
 * emits: change notifications, haptics and the play messages on the audio channel. A test loads a
 * board, taps pits, advances the clock and then reads the controller or takes the recordings,
 * which empties them. Haptics and AudioService are reached through process-wide instances, so the
 * setup puts them in a known state before the controller is built and the teardown detaches the
 * recorder and the handler.
 */
#pragma once

#include "board_state_fixture.h"
#include "engine/game_engine.h"
#include "platform/haptics.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/services/audio_service.h"
#include "ui/services/audio_service_native.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orvanti::testing {

// One "play" message heard on the audio channel.
struct Sound
{
    QString name;
    double rate = 1.0;
    // Rates are compared exactly, so an expected rate must come out as the very same double.
    bool operator==(const Sound&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sound& s)
{
    return os << s.name.toStdString() << "@" << s.rate;
}

inline Sound S(const char* name, double rate = 1.0)
{
    return {QString::fromUtf8(name), rate};
}

// Rate of the drop sound at `pit`.
inline Sound drop(int pit)
{
    // The rate depends on the place within a row: pits 0 and 7 both give 0.95, pits 6 and 13 both
    // give 1.13.
    return {QStringLiteral("choli_drop"), 0.95 + 0.03 * (pit % 7)};
}

// A controller on fake time, with a haptics recorder and a listener on the audio channel.
class ControllerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        haptics = std::make_shared<RecordingHaptics>();
        Haptics::setInstance(haptics);
        AudioService::instance().setMuted(false);
        AudioService::instance().setVolume(0.85);
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), &context,
                                     [this](const QByteArray& bytes) {
                                         const auto call = channel_codec::decodeMethodCall(bytes);
                                         if (call && call->method == QLatin1String("play"))
                                             heard.push_back({call->arguments.value("name").toString(),
                                                              call->arguments.value("rate").toDouble()});
                                     });
        // Delivers what is still queued and then drops it, so a test hears only its own sounds.
        QCoreApplication::processEvents();
        heard.clear();
        controller = std::make_unique<GameController>(clock);
        QObject::connect(controller.get(), &GameController::changed, &context, [this] { ++notifications; });
    }

    void TearDown() override
    {
        // The controller goes first; what is still scheduled then runs out while the handler and
        // the recorder are in place.
        controller.reset();
        clock->runUntilIdle();
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        Haptics::setInstance(nullptr);
    }

    // Sounds sent since the last call.
    std::vector<Sound> takeSounds()
    {
        // Messages still in the event queue have to reach the handler before the list is handed
        // over.
        QCoreApplication::processEvents();
        return std::exchange(heard, {});
    }
    std::vector<QString> takeSoundNames()
    {
        std::vector<QString> names;
        for (const auto& s : takeSounds())
            names.push_back(s.name);
        return names;
    }
    std::vector<HapticKind> takeHaptics() { return std::exchange(haptics->events, {}); }

    void tap(int pit) { controller->onPitTapped(pit); }
    // Runs what the last commands released (their waiters resume on a later turn), without
    // moving time.
    void settle() { clock->advance(0); }
    void load(const BoardState& state) { controller->loadStateForTesting(state); }
    // Call this before load(): changing the mode puts the board back to the initial state.
    void passAndPlay() { controller->setGameMode(GameMode::passAndPlay); }

    std::shared_ptr<FakeScheduler> clock = std::make_shared<FakeScheduler>();
    std::shared_ptr<RecordingHaptics> haptics;
    QObject context;
    std::vector<Sound> heard;
    std::unique_ptr<GameController> controller;
    int notifications = 0;
};

} // namespace orvanti::testing
