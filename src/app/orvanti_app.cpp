#include "app/orvanti_app.h"

#include "app/app_icon.h"
#include "native/audio/native_audio.h"
#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/palette.h"
#include "ui/screens/board_view.h"
#include "ui/screens/game_screen.h"
#include "ui/theme/game_fonts.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <algorithm>

namespace orvanti {

void OrvantiApp::applyLook(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    app.setApplicationName("Orvanti");
    app.setApplicationDisplayName(kTitle);
    // Lets the desktop shell pair the window with its launcher entry and icon.
    app.setDesktopFileName(QString::fromLatin1(kDesktopId));
    useGameFonts();
    app.setFont(orvantiFont(14, QFont::Normal));
    QPalette palette = darkPaletteFromSeed(QColor::fromRgba(0xFFF59E0B));
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF1E130B));
    app.setPalette(palette);
    app.setWindowIcon(makeAppIcon());
}

std::unique_ptr<QWidget> OrvantiApp::createWindow()
{
    auto screen = std::make_unique<GameScreen>();
    screen->setWindowTitle(kTitle);
    screen->setMinimumSize(640, 360);
    // A comfortable landscape size that never exceeds the screen it opens on.
    QSize size(1280, 720);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QSize avail = s->availableSize();
        if (avail.width() > 0 && avail.height() > 0) {
            size = size.boundedTo(
                QSize(std::max(640, avail.width() * 95 / 100), std::max(360, avail.height() * 92 / 100)));
        }
    }
    screen->resize(size);
    return screen;
}

int OrvantiApp::run(QApplication& app)
{
    applyLook(app);
    requestLandscapeOrientation();
    // The far side of the sound channel: synthesises and plays the effects on its own thread.
    native_audio::startNativeAudio(&app);
    BoardView::setRehearsesByDefault(true);
    auto window = createWindow();
    window->show();
    return app.exec();
}

} // namespace orvanti
