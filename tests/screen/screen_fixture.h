#pragma once

#include "platform/animation.h"
#include "platform/audio_channel.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/game_screen.h"
#include "ui/services/audio_service.h"

#include <QApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace orvanti {

// The real game screen at 1280×720 on fake time: its controller's pauses on a FakeScheduler, its
// animations on a FakeFrameClock. Muted, or heard: then `sounds` collects the names of the effects
// the sound channel is asked to play.
class ScreenOnFakeTime : public ::testing::Test
{
  protected:
    enum class Sound { muted, heard };
    explicit ScreenOnFakeTime(Sound sound = Sound::muted) : _sound(sound) {}

    void SetUp() override
    {
        AudioService::instance().setMuted(_sound == Sound::muted);
        if (_sound == Sound::heard)
            ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), &context,
                                         [this](const QByteArray& b) {
                                             const auto call = channel_codec::decodeMethodCall(b);
                                             if (call && call->method == QLatin1String("play"))
                                                 sounds.push_back(call->arguments.value("name").toString());
                                         });
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->resize(1280, 720);
        screen->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        screen.reset();
        scheduler->runUntilIdle();
        if (_sound == Sound::heard)
            ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        AudioService::instance().setMuted(false);
    }

    GameController& ctl() { return screen->controller(); }

    std::vector<QString> takeSounds()
    {
        QCoreApplication::processEvents();
        return std::exchange(sounds, {});
    }
    // Keys go where the window sends them: to its focus widget.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : screen.get();
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    // Steps fake time until `done` holds (or nothing is left to run); returns whether it holds.
    template <typename Pred> bool stepUntil(Pred done)
    {
        for (int i = 0; i < 20000 && !done(); ++i) {
            if (!scheduler->step())
                break;
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        return done();
    }

    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    QObject context;
    std::vector<QString> sounds;
    std::unique_ptr<GameScreen> screen;

  private:
    Sound _sound;
};

} // namespace orvanti
