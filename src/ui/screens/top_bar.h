#pragma once

#include "ui/kit/clickable.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace orvanti {

class GameController;
namespace kit {
class ModalOverlay;
}

// The first row: title, round badge, mode chip, pace chip, the take-back, replay, hint and
// review buttons and the four icon buttons. The review button only reports its tap: the screen
// opens the review.
class TopBar : public QWidget
{
    Q_OBJECT
  public:
    TopBar(GameController& controller, QWidget* parent);
    void refresh(bool compact);

    kit::TapTarget* modeChip() const { return _modeChip; }
    kit::TapTarget* paceChip() const { return _paceChip; }
    kit::TapTarget* rulesButton() const { return _rulesButton; }
    kit::TapTarget* settingsButton() const { return _settingsButton; }
    kit::TapTarget* soundButton() const { return _soundButton; }
    kit::TapTarget* newMatchButton() const { return _newMatchButton; }
    kit::TapTarget* takeBackButton() const { return _takeBackButton; }
    kit::TapTarget* replayButton() const { return _replayButton; }
    kit::TapTarget* hintButton() const { return _hintButton; }
    kit::TapTarget* reviewButton() const { return _reviewButton; }
    // The bar's controls use the small metrics (compact layout, or a window too narrow for the
    // regular ones).
    bool usesSmallMetrics() const { return _small; }

    // The pace dialog: slider 150–1200 in steps of 50, read-out, pace name and preset chips.
    kit::ModalOverlay* _showSpeedSliderDialog();

  signals:
    // The rules dialog's "Learn to Play" was chosen.
    void learnToPlayRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Everything the bar's controls show: a refresh that finds it unchanged touches nothing, so
    // a move's playback repaints no part of the bar.
    struct Shown
    {
        bool compact = false;
        int available = 0;
        int round = 0;
        QColor text, accent, trim;
        bool manual = false;
        int paceMs = 0;
        bool muted = false;
        bool canTakeBack = false;
        bool canReplay = false;
        bool canHint = false;
        bool operator==(const Shown&) const = default;
    };

    void _applyMetrics(bool small);
    // The buttons whose use depends on the move (take back, replay, hint), each only where its
    // state differs from `before` (all of them without it).
    void _applyMoveButtons(const Shown* before);

    GameController& _controller;
    std::optional<Shown> _shown;
    bool _compact = false;
    bool _small = false;
    QHBoxLayout* _row = nullptr;
    QWidget* _titleBlock = nullptr;
    kit::TapTarget* _modeChip = nullptr;
    kit::TapTarget* _paceChip = nullptr;
    kit::TapTarget* _rulesButton = nullptr;
    kit::TapTarget* _settingsButton = nullptr;
    kit::TapTarget* _soundButton = nullptr;
    kit::TapTarget* _newMatchButton = nullptr;
    kit::TapTarget* _takeBackButton = nullptr;
    kit::TapTarget* _replayButton = nullptr;
    kit::TapTarget* _hintButton = nullptr;
    kit::TapTarget* _reviewButton = nullptr;
};

} // namespace orvanti
