#include "ui/screens/board_parts.h"

#include "platform/assets.h"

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

void BoardPhoto::setAsset(const std::optional<QString>& asset)
{
    if (asset == _asset)
        return;
    _asset = asset;
    _image = asset ? loadImageAsset(*asset) : QImage();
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
