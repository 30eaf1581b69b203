#pragma once

#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/modal_overlay.h"
#include "ui/services/audio_service.h"
#include "ui/services/audio_service_native.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orvanti::testing {

using kit::ModalOverlay;

// One message heard on the audio channel.
struct AudioMessage
{
    QString method;
    QVariantMap arguments;
};

// A game window with a controller on fake time and a listener on the audio channel.
class DialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AudioService::instance().setMuted(false);
        AudioService::instance().setVolume(0.85);
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), &context,
                                     [this](const QByteArray& bytes) {
                                         if (const auto call = channel_codec::decodeMethodCall(bytes))
                                             heard.push_back({call->method, call->arguments});
                                     });
        pump();
        heard.clear();
        window = std::make_unique<QWidget>();
        window->setObjectName("gameWindow");
        window->resize(1280, 720);
        window->show();
        controller = std::make_unique<GameController>(clock);
    }

    void TearDown() override
    {
        window.reset();
        controller.reset();
        clock->runUntilIdle();
        pump();
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        AudioService::instance().setMuted(false);
        AudioService::instance().setVolume(0.85);
    }

    static void pump()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Messages heard since the last call.
    std::vector<AudioMessage> takeMessages()
    {
        pump();
        return std::exchange(heard, {});
    }
    // Names of the effects played since the last call.
    std::vector<QString> takePlayed()
    {
        std::vector<QString> names;
        for (const auto& m : takeMessages())
            if (m.method == QLatin1String("play"))
                names.push_back(m.arguments.value("name").toString());
        return names;
    }

    // The button of `root` whose text is exactly `text`; fails the test when there is none or several.
    template <typename T = QAbstractButton> static T* button(QWidget* root, const QString& text)
    {
        T* found = nullptr;
        int count = 0;
        for (T* b : root->findChildren<T*>())
            if (b->text() == text) {
                found = b;
                ++count;
            }
        EXPECT_EQ(count, 1) << "button " << text.toStdString();
        return count == 1 ? found : nullptr;
    }

    template <typename T = QWidget> static T* named(QWidget* root, const char* name)
    {
        T* w = root->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "widget " << name;
        return w;
    }

    static void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        pump(); // lets layouts settle after sections were shown or hidden
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(10, w->width() / 2), w->height() / 2));
    }

    // A press and release on the dimmed barrier, outside the card.
    static void tapOutside(ModalOverlay* overlay)
    {
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
    }

    std::shared_ptr<FakeScheduler> clock = std::make_shared<FakeScheduler>();
    QObject context;
    std::vector<AudioMessage> heard;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<GameController> controller;
};

} // namespace orvanti::testing
