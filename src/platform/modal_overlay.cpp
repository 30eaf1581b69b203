/*
 * Covers a window with a dimming barrier and a centred card, and keeps keyboard focus inside the
 * card until it is dismissed. The overlay is a child of the anchor's window and watches that
 * window's resize events, so a new size leads to a new card layout. Focus changes, scrolling and
 * resizing all end in _followFocus, which moves a single ring over the focused control. Sliders
 * must be in the card before open(), which is where their wheel handling is hooked up. Escape and
 * a click outside the card both end in dismiss(), which is final because it schedules the
 * overlay's deletion.
 */
#include "platform/modal_overlay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace orvanti {

namespace {

// The card paints its own rounded, outlined background.
class OverlayCard : public QWidget
{
public:
    OverlayCard(QWidget* parent, const ModalOverlay::Style& style) : QWidget(parent), _style(style)
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The inset is half the 1.5 pen width, so the outline stays inside the widget instead of
        // being cut off at its edges.
        path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), _style.cornerRadius,
                            _style.cornerRadius);
        p.fillPath(path, _style.cardColor);
        p.setPen(QPen(_style.cardBorder, 1.5));
        p.drawPath(path);
    }

private:
    ModalOverlay::Style _style;
};

// Turns the wheel over a slider into scrolling of the list around it. The event is handed to
// the nearest scroll area explicitly rather than left to propagate, so it scrolls however it
// was delivered.
class WheelScrollsPast : public QObject
{
  public:
    using QObject::QObject;

  protected:
    // Returning true keeps the slider from seeing the wheel, so its value does not change, even
    // when no scroll area is found above it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                const auto* wheel = static_cast<QWheelEvent*>(event);
                // The position arrives in the slider's coordinates, while the viewport expects its
                // own, so it is converted by way of global ones.
                const QPointF at = area->viewport()->mapFromGlobal(control->mapToGlobal(wheel->position()));
                QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                      wheel->buttons(), wheel->modifiers(), wheel->phase(),
                                      wheel->inverted());
                QCoreApplication::sendEvent(area->viewport(), &forwarded);
                break;
            }
        }
        // Accepting the original stops Qt from passing it on to the parents, which would scroll
        // the list a second time.
        event->accept();
        return true;
    }
};

// A rounded outline laid over the focused control; it takes no mouse events.
class FocusRing : public QWidget
{
public:
    FocusRing(QWidget* parent, QColor color) : QWidget(parent), _color(color)
    {
        // The ring lies on top of the control, so without this it would swallow the clicks meant
        // for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(_color, 2));
        p.setBrush(Qt::NoBrush);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // The radius is capped at half the height, so low controls get round ends. A ring 18 high
        // leaves 16 after the inset and gets radius 8; one 30 high gets 10.
        const double radius = std::min(10.0, r.height() / 2);
        p.drawRoundedRect(r, radius, radius);
    }

private:
    QColor _color;
};

constexpr int kRingGap = 3;

} // namespace

ModalOverlay::ModalOverlay(QWidget* anchor, Style style)
    : QWidget(anchor ? anchor->window() : nullptr), _style(style), _window(anchor ? anchor->window() : nullptr)
{
    setObjectName("modalOverlay");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    _focusRing = new FocusRing(this, _style.focusRing);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A control reached by Tab scrolls into view; the ring then follows it.
        if (now && _scroll && _scroll->widget() && _scroll->widget()->isAncestorOf(now))
            _scroll->ensureWidgetVisible(now);
        _followFocus();
    });

    _card = new OverlayCard(this, _style);
    _card->setObjectName("modalCard");
    auto* cardLayout = new QVBoxLayout(_card);
    cardLayout->setContentsMargins(_style.cardPadding, _style.cardPadding, _style.cardPadding, _style.cardPadding);
    cardLayout->setSpacing(10);

    _header = new QVBoxLayout;
    _header->setSpacing(8);
    cardLayout->addLayout(_header);

    auto* contentHost = new QWidget;
    contentHost->setObjectName("modalContent");
    contentHost->setAutoFillBackground(false);
    _content = new QVBoxLayout(contentHost);
    _content->setContentsMargins(0, 0, 6, 0);
    _content->setSpacing(10);

    if (_style.scrollable) {
        _scroll = new QScrollArea;
        _scroll->setObjectName("modalScroll");
        _scroll->setWidgetResizable(true);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setWidget(contentHost);
        // The scroll area turns its widget's background on; the card's colour must show through.
        contentHost->setAutoFillBackground(false);
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->setStyleSheet("QScrollArea { background: transparent; }");
        cardLayout->addWidget(_scroll, 1);
        // Scrolling moves the focused control without any focus change, so the ring has to be
        // placed again here.
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _followFocus(); });
    } else {
        cardLayout->addWidget(contentHost, 1);
    }

    _footer = new QVBoxLayout;
    _footer->setSpacing(8);
    cardLayout->addLayout(_footer);

    if (_window)
        _window->installEventFilter(this);
    // An explicit hide keeps the overlay from appearing along with its window; it waits for
    // open().
    hide();
}

// The focus connection would otherwise last until the QObject base is destroyed, which is after
// QWidget has deleted the children.
ModalOverlay::~ModalOverlay()
{
    if (_window)
        _window->removeEventFilter(this);
    // Children losing focus as they go must not reach a half-destroyed overlay.
    disconnect(qApp, nullptr, this, nullptr);
}

void ModalOverlay::open()
{
    if (!_wheelFilter)
        _wheelFilter = new WheelScrollsPast(this);
    for (QSlider* slider : _card->findChildren<QSlider*>())
        slider->installEventFilter(_wheelFilter);
    // The window may have been resized since construction. The card is laid out explicitly below
    // because an unchanged geometry brings no resize event.
    if (_window)
        setGeometry(_window->rect());
    _layoutCard();
    // This must be read before setFocus below, or the overlay would remember itself and dismiss()
    // could not give the focus back.
    _focusBefore = QApplication::focusWidget();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

// Qt hands Tab from a focused child up through its parents, so the overlay can keep it in a closed
// loop over its own controls. It returns true even with nothing to focus; otherwise the focus
// would move on to the window behind.
bool ModalOverlay::focusNextPrevChild(bool next)
{
    std::vector<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // isVisibleTo ignores clipping, so controls scrolled out of view remain reachable by Tab.
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            chain.push_back(w);
    }
    if (chain.empty())
        return true;
    const auto at = std::find(chain.begin(), chain.end(), QApplication::focusWidget());
    QWidget* target = nullptr;
    // Right after open() the overlay itself has the focus and is not in the chain, so Tab starts
    // at the first control and Shift+Tab at the last.
    if (at == chain.end())
        target = next ? chain.front() : chain.back();
    else if (next)
        target = std::next(at) == chain.end() ? chain.front() : *std::next(at);
    else
        target = at == chain.begin() ? chain.back() : *std::prev(at);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalOverlay::_followFocus()
{
    QWidget* focused = QApplication::focusWidget();
    if (_dismissed || !focused || focused == this || !isAncestorOf(focused) || !focused->isVisible()) {
        _focusRing->hide();
        return;
    }
    // A control scrolled fully out of the viewport still counts as visible, but its visible region
    // is empty; a ring there would float over the header or footer.
    if (focused->visibleRegion().isEmpty()) {
        _focusRing->hide();
        return;
    }
    const QRect r(focused->mapTo(this, QPoint(0, 0)), focused->size());
    _focusRing->setGeometry(r.adjusted(-kRingGap, -kRingGap, kRingGap, kRingGap));
    _focusRing->show();
    // The ring was created before the card and would otherwise be drawn beneath it.
    _focusRing->raise();
}

void ModalOverlay::dismiss()
{
    if (_dismissed)
        return;
    // Set before hide() and closed(), so a second call made while they run returns at once, and
    // focus changes no longer show the ring.
    _dismissed = true;
    hide();
    // The keyboard goes back where it was.
    if (_focusBefore && _focusBefore->isVisible())
        _focusBefore->setFocus(Qt::OtherFocusReason);
    emit closed();
    deleteLater();
}

ModalOverlay* ModalOverlay::topmostIn(QWidget* anyWidgetOfWindow)
{
    if (!anyWidgetOfWindow)
        return nullptr;
    const auto overlays = anyWidgetOfWindow->window()->findChildren<ModalOverlay*>(Qt::FindDirectChildrenOnly);
    // Qt keeps siblings in stacking order and raise() moves a widget to the end, so the search
    // from the back meets the topmost overlay first.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if (!(*it)->isDismissed() && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && event->type() == QEvent::Resize && !_dismissed) {
        setGeometry(_window->rect());
        _layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), _style.barrierColor);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event)
{
    // A press on the barrier (outside the card) closes on release, like a tap.
    _pressOutside = !_card->geometry().contains(event->position().toPoint());
    event->accept();
}

void ModalOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    const bool outside = !_card->geometry().contains(event->position().toPoint());
    event->accept();
    if (_pressOutside && outside)
        dismiss();
    _pressOutside = false;
}

void ModalOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    // Keys the controls did not use stop here and do not reach the window behind.
    event->accept();
}

void ModalOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _layoutCard();
    _followFocus();
}

// Example: in a 1000x700 overlay with margin 40 and a maximum width of 480, the card is 480 wide.
// If the layout asks for 300, with 200 of it for a scroll area whose content needs 500, wanted
// becomes 600; that fits the 620 available, and the card lands at (260, 50).
void ModalOverlay::_layoutCard()
{
    const int margin = _style.cardMargin;
    // The lower bounds keep the size positive in a tiny window, where the card may then reach past
    // the edges.
    const int availW = std::max(120, width() - 2 * margin);
    const int availH = std::max(80, height() - 2 * margin);
    const int w = std::min(_style.maxCardWidth, availW);
    _card->setFixedWidth(w);
    // Height: what the content wants, but never more than the window offers; the scroll
    // area absorbs the rest.
    int wanted = _card->layout()->sizeHint().height();
    if (_scroll && _scroll->widget()) {
        // The scroll area's own hint can be smaller than its content, so the difference is added
        // to let the card grow before it scrolls.
        const int contentH = _scroll->widget()->sizeHint().height();
        const int scrollH = _scroll->sizeHint().height();
        wanted += std::max(0, contentH - scrollH);
    }
    const int h = std::min(wanted, availH);
    _card->setFixedHeight(h);
    _card->move((width() - w) / 2, (height() - h) / 2);
}

} // namespace orvanti
