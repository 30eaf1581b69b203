// Renders the application icon into the files an install lays out in the hicolor theme:
//
//   app_icons OUTDIR    writes OUTDIR/orvanti-<size>.png for every icon file size and
//                       OUTDIR/orvanti.svg
//
// The pictures come from paintAppIcon, the drawing of the window icon, so the launcher and the
// window show the same icon.
#include "app/app_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

using orvanti::paintAppIcon;

// The drawing's own coordinate square for the scalable picture; its proportional pen widths make
// every size the same picture.
constexpr int kSvgSize = 256;

bool writePng(const QString& path, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintAppIcon(p, size);
    p.end();
    return image.save(path);
}

bool writeSvg(const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    // 96 dpi makes the stated width and height kSvgSize CSS pixels.
    svg.setResolution(96);
    svg.setTitle(QStringLiteral("Orvanti"));
    svg.setDescription(QStringLiteral("An amber cowrie shell on a dark carved-wood disc"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    paintAppIcon(p, kSvgSize);
    return p.end();
}

} // namespace

int main(int argc, char** argv)
{
    // A developer tool that never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: app_icons OUTDIR\n");
        return 2;
    }
    const QString dir = args[0];
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    int failed = 0;
    auto report = [&failed](bool ok, const QString& path) {
        std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
        failed += ok ? 0 : 1;
    };
    for (int size : orvanti::kAppIconFileSizes) {
        const QString path = QStringLiteral("%1/orvanti-%2.png").arg(dir).arg(size);
        report(writePng(path, size), path);
    }
    const QString svgPath = dir + QStringLiteral("/orvanti.svg");
    report(writeSvg(svgPath), svgPath);
    return failed == 0 ? 0 : 1;
}
