#pragma once

#include "engine/models/board_state.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QImage>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace orvanti {

// What every view of the board shares.

// `position` as the board shows it at rest: its counts, blocked pits and player to move.
BoardPainterInputs restingInputs(const BoardState& position, const BoardThemeData& theme,
                                 bool showPitNumbers);

// A photo board's photograph, as every view of the board draws it: decoded once while any view
// shows it (views of the same look share one image), scaled once per device size, clipped to the
// board's rounded corners.
class BoardPhoto
{
  public:
    // The look's photograph (none for a painted board; a photo that cannot be loaded stays empty).
    void setAsset(const std::optional<QString>& asset);
    bool isNull() const { return _image.isNull(); }
    void paint(QPainter& p, const QRectF& board, qreal dpr);
    // Lets the scaled copy go once a composed picture holds it.
    void releaseScaled() { _scaled = QImage(); }

  private:
    std::optional<QString> _asset;
    QImage _image;
    QImage _scaled;
};

} // namespace orvanti
