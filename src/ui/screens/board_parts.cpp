#include "ui/screens/board_parts.h"

#include "platform/assets.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace orvanti {

BoardPainterInputs restingInputs(const BoardState& position, const BoardThemeData& theme, bool showPitNumbers)
{
    BoardPainterInputs in;
    in.pitCounts = position.pits();
    in.storeCounts = position.stores();
    in.rubbishPits = position.rubbishPits();
    in.currentPlayer = position.currentPlayer();
    in.themeData = theme;
    in.showPitNumbers = showPitNumbers;
    return in;
}

namespace {

// The photographs some view holds, decoded. Decoding one takes tens of milliseconds, too long for a
// frame: a view opened over the board (the review's) takes the board's image as it is.
QImage sharedPhoto(const QString& asset)
{
    static QHash<QString, QImage> decoded;
    // A photo no view holds any more is let go.
    decoded.removeIf([](const auto& entry) { return entry.value().isDetached(); });
    auto found = decoded.find(asset);
    if (found == decoded.end())
        found = decoded.insert(asset, loadImageAsset(asset));
    return found.value();
}

} // namespace

void BoardPhoto::setAsset(const std::optional<QString>& asset)
{
    if (asset == _asset)
        return;
    _asset = asset;
    _image = QImage();
    _image = asset ? sharedPhoto(*asset) : QImage();
    _scaled = QImage();
}

void BoardPhoto::paint(QPainter& p, const QRectF& board, qreal dpr)
{
    if (_image.isNull())
        return;
    const QSize device = (board.size() * dpr).toSize();
    if (_scaled.isNull() || _scaled.size() != device) {
        _scaled = _image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        _scaled.setDevicePixelRatio(dpr);
    }
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(board, 10, 10);
    p.setClipPath(clip);
    p.drawImage(board.topLeft(), _scaled);
    p.restore();
}

} // namespace orvanti
