#include "app/app_icon.h"
#include "app/orvanti_app.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace orvanti {
namespace {

QString iconDir()
{
    return QDir(qEnvironmentVariable("ORVANTI_SOURCE_DIR")).filePath(QStringLiteral("assets/icons"));
}

QImage drawnIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintAppIcon(p, size);
    p.end();
    return image;
}

struct ImageDifference
{
    int largest = 0;      // the largest difference of one channel of one pixel
    double meanAbs = 0.0; // the mean absolute difference over every channel of every pixel
};

ImageDifference compare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    ImageDifference d;
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* px = x.constScanLine(row);
        const uchar* py = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i) {
            const int delta = std::abs(int(px[i]) - int(py[i]));
            d.largest = std::max(d.largest, delta);
            sum += delta;
        }
    }
    d.meanAbs = sum / (double(x.width()) * x.height() * 4);
    return d;
}

// The committed icon files are what `make icons` renders from the window icon's drawing today: a
// change to the drawing without regenerating them fails here.
TEST(AppIconFilesTest, CommittedPngsMatchTheWindowIconDrawing)
{
    for (int size : kAppIconFileSizes) {
        SCOPED_TRACE(size);
        const QImage file(iconDir() + QStringLiteral("/orvanti-%1.png").arg(size));
        ASSERT_FALSE(file.isNull()) << "missing orvanti-" << size << ".png";
        ASSERT_EQ(file.size(), QSize(size, size));
        const ImageDifference d = compare(file, drawnIcon(size));
        EXPECT_LE(d.largest, 2);
    }
}

// The scalable icon, as the desktop's SVG loader sees it, is the same picture: at its own size to the
// pixel, scaled with no more than the edge differences of anti-aliasing.
TEST(AppIconFilesTest, ScalableIconRendersAsTheDrawing)
{
    const QString path = iconDir() + QStringLiteral("/orvanti.svg");
    const QSize own = QImageReader(path).size();
    ASSERT_TRUE(own.isValid() && own.width() == own.height()) << own.width() << "x" << own.height();
    for (int size : {own.width(), 48, 512}) {
        SCOPED_TRACE(size);
        QImageReader reader(path);
        reader.setScaledSize(QSize(size, size));
        const QImage svg = reader.read();
        ASSERT_FALSE(svg.isNull()) << qPrintable(reader.errorString());
        ASSERT_EQ(svg.size(), QSize(size, size));
        const ImageDifference d = compare(svg, drawnIcon(size));
        if (size == own.width())
            EXPECT_LE(d.largest, 2);
        else
            EXPECT_LT(d.meanAbs, 1.5); // a changed shape or colour moves the mean well past this
    }
}

// main.cpp of this test program applies the application look, as the game does at its start.
TEST(AppIdentityTest, WindowCarriesTheLauncherIdAndIcon)
{
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(OrvantiApp::kDesktopId));
    const QIcon windowIcon = QGuiApplication::windowIcon();
    for (int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage shown = windowIcon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(shown.size(), QSize(size, size));
        EXPECT_LE(compare(shown, drawnIcon(size)).largest, 2);
    }
}

} // namespace
} // namespace orvanti
