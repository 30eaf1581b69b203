#include "app/orvanti_app.h"

#include "native/audio/native_audio.h"
#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/palette.h"
#include "ui/screens/game_screen.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QRadialGradient>

#include <algorithm>

namespace orvanti {

namespace {

// The window icon: an amber cowrie shell on a dark carved-wood disc, drawn here so the
// program ships no bitmap of its own.
QIcon makeAppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = size;
        QRadialGradient disc(QPointF(s * 0.4, s * 0.35), s * 0.7);
        disc.setColorAt(0, QColor(0x7A, 0x4A, 0x22));
        disc.setColorAt(1, QColor(0x2A, 0x17, 0x0B));
        p.setBrush(disc);
        p.setPen(QPen(QColor(0xF5, 0x9E, 0x0B), std::max(1.0, s * 0.045)));
        p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
        // Cowrie: an ivory oval with a toothed slit down its middle.
        p.translate(s / 2, s / 2);
        p.rotate(-30);
        QRadialGradient shell(QPointF(-s * 0.08, -s * 0.1), s * 0.4);
        shell.setColorAt(0, QColor(0xFF, 0xF8, 0xE7));
        shell.setColorAt(1, QColor(0xE0, 0xC0, 0x8A));
        p.setBrush(shell);
        p.setPen(QPen(QColor(0x8A, 0x5A, 0x2B), std::max(0.8, s * 0.02)));
        p.drawEllipse(QRectF(-s * 0.22, -s * 0.32, s * 0.44, s * 0.64));
        QPainterPath slit;
        slit.moveTo(0, -s * 0.24);
        slit.cubicTo(s * 0.05, -s * 0.08, -s * 0.05, s * 0.08, 0, s * 0.24);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x5A, 0x36, 0x16), std::max(1.0, s * 0.04), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(slit);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

void OrvantiApp::applyLook(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    app.setApplicationName("Orvanti");
    app.setApplicationDisplayName(kTitle);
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
            size = size.boundedTo(QSize(std::max(640, avail.width() * 95 / 100),
                                        std::max(360, avail.height() * 92 / 100)));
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
    auto window = createWindow();
    window->show();
    return app.exec();
}

} // namespace orvanti
