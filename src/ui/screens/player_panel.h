#pragma once

#include "platform/layer_paint.h"

#include <QWidget>

namespace orvanti {

// One player's pill: icon, name, active dot and stash badge.
class PlayerPanel : public QWidget
{
    Q_OBJECT
  public:
    enum class Kind { player1, player2Ai, player2Human };
    struct Look
    {
        QColor color; // C: outline, icon, dot, glow, stash outline
        char16_t glyph = 0;
        QString name;
        QColor nameColor;
        QColor fill;
        QColor stashTextColor;
        bool active = false;
        int stash = 0;
    };
    static Look lookFor(Kind kind, bool active, int stash, const QString& aiDifficultyCaps,
                        const BoardThemeData& theme);

    explicit PlayerPanel(QWidget* parent);
    void setLook(const Look& look, bool compact);
    const Look& look() const { return _look; }
    QSize sizeHint() const override;
    // The pill inside the widget's glow room, and the point on its centre line right after the
    // name (the active dot follows 6 further on); both in the widget's coordinates.
    QRectF pillRect() const;
    QPointF nameEnd() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Everything the panel shows; it may run on a pool thread while the GUI thread waits.
    void _paintPanel(QPainter& p) const;
    Look _look;
    bool _compact = false;
    // The pill and its glow reach over the board's edge: a pulse beneath them repaints them on
    // every frame, and they are copied from here then.
    KeptPicture _picture;
    quint64 _lookChanges = 0;
};

} // namespace orvanti
