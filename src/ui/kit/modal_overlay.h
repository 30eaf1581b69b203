#pragma once

#include "ui/kit/palette.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace orvanti::kit {

// A modal dialog drawn inside the game window: a dimming barrier over the whole window
// with a rounded card in the middle. It takes every mouse and key event while open (so the
// game behind it cannot be tapped), a press outside the card closes it, Escape closes it,
// and the game's own timers keep running behind it. Living inside the window (rather than
// as a second top-level window) keeps it on the game's screen on every platform and lets
// screenshots of the window show it.
//
// Content goes into contentLayout(); with scrollable(true) the content scrolls inside the
// card when the window is too low for it, so the card never overflows the window.
class ModalOverlay : public QWidget
{
    Q_OBJECT

  public:
    struct Style
    {
        int maxCardWidth = 420;
        int maxCardHeight = 0; // 0: as high as the window allows

        int cardMargin = 16;  // space kept between the card and the window edge
        int cardPadding = 20; // inner padding of the card
        QColor cardColor = colors::cardBrown;
        QColor cardBorder = colors::withAlpha(colors::amber, 110);
        QColor barrierColor = QColor(0, 0, 0, 138);
        double cornerRadius = 18;
        bool scrollable = true;
        QColor focusRing = colors::focusWhite; // drawn around the control the keyboard is on
        // Valid: the content shows the card through it and scrolls with a slim bar whose handle
        // has this colour. Invalid: the platform's scroll bar.
        QColor scrollHandle;
    };

    // `anchor` is any widget of the game window; the overlay covers its top-level window.
    explicit ModalOverlay(QWidget* anchor, Style style);
    explicit ModalOverlay(QWidget* anchor) : ModalOverlay(anchor, Style{}) {}
    ~ModalOverlay() override;

    // Fixed header above the scrolling content, scrolling content, and fixed footer below.
    QVBoxLayout* headerLayout() const { return _header; }
    QVBoxLayout* contentLayout() const { return _content; }
    QVBoxLayout* footerLayout() const { return _footer; }
    QWidget* card() const { return _card; }
    QScrollArea* scrollArea() const { return _scroll; }

    // What a screen reader says as the dialog opens: its title (the dialog's accessible name) and
    // its first text (its description). Unset, the accessible name and description stand.
    void setSpokenTitle(const QString& title, const QString& firstText = {});
    const QString& spokenTitle() const { return _spokenTitle; }
    const QString& spokenText() const { return _spokenText; }

    // Shows the overlay above everything in the window and puts the keyboard on `firstFocus`, or
    // else on the dialog's first control (on the overlay itself when it has none). From then on
    // the mouse wheel over any slider of the card scrolls the card's content and never moves the
    // slider: a value changes only when its slider is dragged, clicked or keyed.
    void open(QWidget* firstFocus = nullptr);
    // Enter (or Return) then presses the button the keyboard is on, and any other time this one.
    // Without one, Enter does nothing of the dialog's own.
    void setDefaultButton(QAbstractButton* button);

    // Closes and schedules deletion; emits closed() once.
    void dismiss();
    bool isDismissed() const { return _dismissed; }

    // The open overlay of a window, if any (the topmost).
    static ModalOverlay* topmostIn(QWidget* anyWidgetOfWindow);

  signals:
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab stay among the dialog's own controls.
    bool focusNextPrevChild(bool next) override;

  private:
    void _layoutCard();
    void _useSlimScrollBar();
    // Moves the focus ring to the focused control (hidden when none of ours has focus).
    void _followFocus();
    void _speakTextsOnce();
    // The dialog's own controls in Tab order.
    std::vector<QWidget*> _focusChain();

    Style _style;
    QPointer<QWidget> _window;
    QWidget* _card = nullptr;
    QVBoxLayout* _header = nullptr;
    QVBoxLayout* _content = nullptr;
    QVBoxLayout* _footer = nullptr;
    QScrollArea* _scroll = nullptr;
    QObject* _wheelFilter = nullptr; // makes the wheel over sliders scroll the content
    bool _dismissed = false;
    bool _pressOutside = false;
    QWidget* _focusRing = nullptr;
    // The ring shows only while the keyboard moves about the dialog; a click puts it away.
    bool _keyboardFocus = false;
    QPointer<QWidget> _focusBefore; // where the keyboard was before the dialog opened
    QPointer<QAbstractButton> _defaultButton;
    QString _spokenTitle;
    QString _spokenText;
};

} // namespace orvanti::kit
