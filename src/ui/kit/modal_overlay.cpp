#include "ui/kit/modal_overlay.h"

#include "ui/kit/spoken_structure.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace orvanti::kit {

namespace {

// The card paints its own rounded, outlined background.
class OverlayCard : public QWidget
{
    Q_OBJECT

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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                const auto* wheel = static_cast<QWheelEvent*>(event);
                const QPointF at = area->viewport()->mapFromGlobal(control->mapToGlobal(wheel->position()));
                QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                      wheel->buttons(), wheel->modifiers(), wheel->phase(),
                                      wheel->inverted());
                QCoreApplication::sendEvent(area->viewport(), &forwarded);
                break;
            }
        }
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
        setObjectName("focusRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        // A dark band outside a light line: it stands out on amber chips and dark cards alike.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const QRectF outer = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
        const double radius = std::min(12.0, outer.height() / 2);
        p.setPen(QPen(QColor(0, 0, 0, 200), 2.5));
        p.drawRoundedRect(outer, radius, radius);
        const QRectF inner = outer.adjusted(1.75, 1.75, -1.75, -1.75);
        p.setPen(QPen(_color, 2));
        p.drawRoundedRect(inner, std::max(0.0, radius - 1.75), std::max(0.0, radius - 1.75));
    }

  private:
    QColor _color;
};

constexpr int kRingGap = 3;

// Whether the player's latest press anywhere in the application was a key rather than a click or
// a touch: a dialog opened from the keyboard rings the control it starts on.
class KeyboardUse : public QObject
{
  public:
    using QObject::QObject;
    bool lastPressWasKey = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            lastPressWasKey = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            lastPressWasKey = false;
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<KeyboardUse> keyboardUse;

void watchKeyboardUse()
{
    keyboardUse = new KeyboardUse(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keyboardUse);
}
Q_COREAPP_STARTUP_FUNCTION(watchKeyboardUse)

// The overlay is the dialog a screen reader finds (the card inside it is plain layout, so the
// dialog is read once): named by its title, described by its first text, modal.
class OverlayAccessible : public QAccessibleWidget
{
  public:
    explicit OverlayAccessible(ModalOverlay* overlay) : QAccessibleWidget(overlay, QAccessible::Dialog) {}
    const ModalOverlay* overlay() const { return static_cast<const ModalOverlay*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !overlay()->spokenTitle().isEmpty())
            return overlay()->spokenTitle();
        if (t == QAccessible::Description && !overlay()->spokenText().isEmpty())
            return overlay()->spokenText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }
};

QAccessibleInterface* overlayFactory(const QString&, QObject* object)
{
    if (auto* overlay = qobject_cast<ModalOverlay*>(object))
        return new OverlayAccessible(overlay);
    return nullptr;
}

} // namespace

ModalOverlay::ModalOverlay(QWidget* anchor, Style style)
    : QWidget(anchor ? anchor->window() : nullptr), _style(style),
      _window(anchor ? anchor->window() : nullptr)
{
    setObjectName("modalOverlay");
    static const bool installed = [] {
        QAccessible::installFactory(overlayFactory);
        return true;
    }();
    (void)installed;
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
    cardLayout->setContentsMargins(_style.cardPadding, _style.cardPadding, _style.cardPadding,
                                   _style.cardPadding);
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
        // The list is no control of its own: a click on it focuses nothing, Tab passes it by,
        // and the dialog scrolls it from the keys.
        _scroll->setFocusPolicy(Qt::NoFocus);
        _scroll->setWidget(contentHost);
        // The scroll area turns its widget's background on; the card's colour must show through.
        contentHost->setAutoFillBackground(false);
        _scroll->viewport()->setAutoFillBackground(false);
        _scroll->setStyleSheet("QScrollArea { background: transparent; }");
        cardLayout->addWidget(_scroll, 1);
        connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _followFocus(); });
        if (_style.scrollHandle.isValid())
            _useSlimScrollBar();
    } else {
        cardLayout->addWidget(contentHost, 1);
    }

    _footer = new QVBoxLayout;
    _footer->setSpacing(8);
    cardLayout->addLayout(_footer);

    if (_window)
        _window->installEventFilter(this);
    hide();
}

ModalOverlay::~ModalOverlay()
{
    if (_window)
        _window->removeEventFilter(this);
    qApp->removeEventFilter(this);
    // Children losing focus as they go must not reach a half-destroyed overlay.
    disconnect(qApp, nullptr, this, nullptr);
}

void ModalOverlay::setSpokenTitle(const QString& title, const QString& firstText)
{
    _spokenTitle = title;
    _spokenText = firstText;
}

void ModalOverlay::open(QWidget* firstFocus)
{
    if (!_wheelFilter)
        _wheelFilter = new WheelScrollsPast(this);
    for (QSlider* slider : _card->findChildren<QSlider*>())
        slider->installEventFilter(_wheelFilter);
    if (_window)
        setGeometry(_window->rect());
    _layoutCard();
    _focusBefore = QApplication::focusWidget();
    // Clicks and keys anywhere in the dialog tell whether the keyboard is in use.
    qApp->installEventFilter(this);
    show();
    raise();
    // A screen reader reads the dialog (its title and first text) as the focus enters it, then the
    // control the focus lands on. The focus rests on the dialog itself only when it has no control:
    // a reader whose focus is a dialog takes whatever is focused when the next key reaches it as
    // already read, so the control a quick Tab moved to would go unsaid.
    _keyboardFocus = keyboardUse && keyboardUse->lastPressWasKey;
    if (!firstFocus) {
        const std::vector<QWidget*> chain = _focusChain();
        firstFocus = chain.empty() ? this : chain.front();
    }
    if (firstFocus == this)
        _speakTextsOnce();
    firstFocus->setFocus(Qt::OtherFocusReason);
    _followFocus();
}

void ModalOverlay::_speakTextsOnce()
{
    // A reader says the dialog it is focused on by its name and loose texts, then its description:
    // a text the name or description already says is left out of the loose ones, so it is heard
    // once. (Entering a dialog through one of its controls, a reader says the loose texts and, only
    // when there are none, the description: all of them are needed then.)
    const QString title = _spokenTitle.isEmpty() ? accessibleName() : _spokenTitle;
    const QString first = _spokenText.isEmpty() ? accessibleDescription() : _spokenText;
    for (QLabel* label : _card->findChildren<QLabel*>()) {
        const QString text = label->text().simplified();
        if (text.count(QLatin1Char(' ')) >= 1 &&
            (text == title.simplified() || first.simplified().contains(text)))
            speakElsewhere(label);
    }
}

std::vector<QWidget*> ModalOverlay::_focusChain()
{
    std::vector<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            chain.push_back(w);
    }
    return chain;
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    const std::vector<QWidget*> chain = _focusChain();
    if (chain.empty())
        return true;
    _keyboardFocus = true;
    const auto at = std::find(chain.begin(), chain.end(), QApplication::focusWidget());
    QWidget* target = nullptr;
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
    if (!_keyboardFocus || _dismissed || !focused || focused == this || !isAncestorOf(focused) ||
        !focused->isVisible()) {
        _focusRing->hide();
        return;
    }
    if (focused->visibleRegion().isEmpty()) {
        _focusRing->hide();
        return;
    }
    const QRect r(focused->mapTo(this, QPoint(0, 0)), focused->size());
    _focusRing->setGeometry(r.adjusted(-kRingGap, -kRingGap, kRingGap, kRingGap));
    _focusRing->show();
    _focusRing->raise();
}

void ModalOverlay::setDefaultButton(QAbstractButton* button)
{
    _defaultButton = button;
}

void ModalOverlay::dismiss()
{
    if (_dismissed)
        return;
    _dismissed = true;
    qApp->removeEventFilter(this);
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
    const auto overlays =
        anyWidgetOfWindow->window()->findChildren<ModalOverlay*>(Qt::FindDirectChildrenOnly);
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
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        const bool keyboard = type == QEvent::KeyPress;
        if (w && (w == this || isAncestorOf(w)) && keyboard != _keyboardFocus) {
            _keyboardFocus = keyboard;
            _followFocus();
        }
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
    if (_defaultButton && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        (focused ? focused : _defaultButton.data())->click();
        return;
    }
    // Keys no control took scroll the list.
    if (_scroll) {
        QScrollBar* bar = _scroll->verticalScrollBar();
        switch (event->key()) {
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_Down:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Up:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Home:
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            break;
        case Qt::Key_End:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
        default:
            break;
        }
    }
    event->accept();
}

void ModalOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _layoutCard();
    _followFocus();
}

void ModalOverlay::_layoutCard()
{
    const int margin = _style.cardMargin;
    const int availW = std::max(120, width() - 2 * margin);
    const int availH = std::max(80, height() - 2 * margin);
    const int w = std::min(_style.maxCardWidth, availW);
    _card->setFixedWidth(w);
    // Height: what the content wants, but never more than the window offers; the scroll
    // area absorbs the rest.
    int wanted = _card->layout()->sizeHint().height();
    if (_scroll && _scroll->widget()) {
        const int contentH = _scroll->widget()->sizeHint().height();
        const int scrollH = _scroll->sizeHint().height();
        wanted += std::max(0, contentH - scrollH);
    }
    int h = std::min(wanted, availH);
    if (_style.maxCardHeight > 0)
        h = std::min(h, _style.maxCardHeight);
    _card->setFixedHeight(h);
    _card->move((width() - w) / 2, (height() - h) / 2);
}

void ModalOverlay::_useSlimScrollBar()
{
    _scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    _scroll->widget()->setAutoFillBackground(false);
    const QColor& handle = _style.scrollHandle;
    _scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: rgba(0,0,0,50); width: 8px; margin: 0; border-radius: "
            "4px; }"
            "QScrollBar::handle:vertical { background: rgba(%1,%2,%3,150); border-radius: 4px;"
            " min-height: 32px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue()));
}

} // namespace orvanti::kit

#include "modal_overlay.moc"
