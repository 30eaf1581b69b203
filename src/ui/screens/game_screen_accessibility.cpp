#include "ui/screens/game_screen_accessibility.h"

#include "ui/controllers/game_controller.h"
#include "ui/kit/chip.h"
#include "ui/kit/clickable.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/palette.h"
#include "ui/kit/radio_row.h"
#include "ui/kit/switch_row.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player_panel.h"
#include "ui/theme/board_layout_helper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <array>
#include <functional>

namespace orvanti::screen_accessibility {

using namespace kit;

namespace {

QString seeds(int n)
{
    return n == 1 ? QStringLiteral("1 seed") : QStringLiteral("%1 seeds").arg(n);
}

// A painted control: a button unless told otherwise; a disabled one says so and takes no press.
class TapTargetAccessible : public QAccessibleWidget
{
  public:
    explicit TapTargetAccessible(TapTarget* target) : QAccessibleWidget(target, target->accessibleRole()) {}

    TapTarget* target() const { return static_cast<TapTarget*>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!target()->tapEnabled() && target()->accessibleRole() != QAccessible::StaticText)
            s.disabled = true;
        const QVariant checked = target()->property("selected");
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (target()->tapEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            target()->activate();
        else
            QAccessibleWidget::doAction(name);
    }
};

class BoardAccessible;

// One pit or store of the board; it has no widget of its own.
class BoardChildAccessible : public QAccessibleInterface
{
  public:
    BoardChildAccessible(BoardView* view, int index) : _view(view), _index(index) {}

    bool isValid() const override { return _view; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _view ? _view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!_view || t != QAccessible::Name)
            return {};
        return _view->childName(_index);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!_view)
            return {};
        const QRect local = _view->childRect(_index);
        return QRect(_view->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return isPit(_index) ? QAccessible::ListItem : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!_view)
            return s;
        if (isPit(_index)) {
            s.focusable = true;
            s.focused = _view->hasFocus() && _view->focusedPit() == _index;
        }
        if (!_view->isVisible())
            s.invisible = true;
        return s;
    }

  private:
    QPointer<BoardView> _view;
    int _index;
};

// The board: a list of its 14 pits and 2 stores; the focused child is the ring's pit.
class BoardAccessible : public QAccessibleWidget
{
  public:
    explicit BoardAccessible(BoardView* view) : QAccessibleWidget(view, QAccessible::List)
    {
        for (int i = 0; i < kBoardChildren; ++i) {
            auto* child = new BoardChildAccessible(view, i);
            _ids[i] = QAccessible::registerAccessibleInterface(child);
        }
    }
    ~BoardAccessible() override
    {
        for (const auto id : _ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    BoardView* view() const { return static_cast<BoardView*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Board");
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        // Busy while a move plays: the counts read then are seeds in flight. (Qt's AT-SPI bridge
        // sends no event when this turns; a reader asks.)
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = view()->controller().isAnimating();
        return s;
    }
    int childCount() const override { return kBoardChildren; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= kBoardChildren)
            return nullptr;
        return QAccessible::accessibleInterface(_ids[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < kBoardChildren; ++i) {
            if (QAccessible::accessibleInterface(_ids[i]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = view()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < kBoardChildren; ++i) {
            if (view()->childRect(i).contains(local))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return view()->hasFocus() ? child(view()->focusedPit()) : nullptr;
    }

  private:
    std::array<QAccessible::Id, kBoardChildren> _ids{};
};

// A dialog option (radio row, choice chip, switch row): read with its text and whether it is
// chosen, pressed like a click. The owner keeps the state, so it is read from the control.
class DialogOptionAccessible : public QAccessibleWidget
{
  public:
    DialogOptionAccessible(QAbstractButton* button, QAccessible::Role role, std::function<bool()> chosen)
        : QAccessibleWidget(button, role), _chosen(std::move(chosen))
    {
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        if (t == QAccessible::Description) {
            if (auto* row = qobject_cast<kit::SwitchRow*>(button()))
                return row->subtitle();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = _chosen();
        return s;
    }
    // Its texts are its name and description; the labels that paint them are not read again.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

  private:
    std::function<bool()> _chosen;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* row = qobject_cast<kit::RadioRow*>(object))
        return new DialogOptionAccessible(row, QAccessible::RadioButton, [row] { return row->isSelected(); });
    if (auto* chip = qobject_cast<kit::ChipButton*>(object))
        return new DialogOptionAccessible(chip, QAccessible::RadioButton,
                                          [chip] { return chip->isSelected(); });
    if (auto* row = qobject_cast<kit::SwitchRow*>(object))
        return new DialogOptionAccessible(row, QAccessible::CheckBox, [row] { return row->isOn(); });
    if (auto* view = qobject_cast<BoardView*>(object))
        return new BoardAccessible(view);
    if (auto* target = qobject_cast<TapTarget*>(object))
        return new TapTargetAccessible(target);
    if (auto* panel = qobject_cast<PlayerPanel*>(object))
        return new QAccessibleWidget(panel, QAccessible::StaticText);
    if (auto* bar = qobject_cast<BottomBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::StatusBar);
    // The game's window is a frame with its title, so "read title" and "read status bar" work.
    if (auto* screen = qobject_cast<GameScreen*>(object); screen && screen->isWindow())
        return new QAccessibleWidget(screen, QAccessible::Window);

    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

QString boardChildName(const GameController& controller, int child)
{
    if (isStoreChild(child)) {
        const PlayerIndex player = storeChildOwner(child);
        return QStringLiteral("Player %1's store: %2")
            .arg(storeIndex(player) + 1)
            .arg(seeds(controller.visualStores()[static_cast<std::size_t>(storeIndex(player))]));
    }
    // Pits are numbered 1–14 across the board, as the prompts count them.
    if (controller.boardState().isRubbishPit(child))
        return QStringLiteral("Pit %1: blocked").arg(child + 1);
    return QStringLiteral("Player %1, pit %2: %3")
        .arg(rowOf(child) + 1)
        .arg(child + 1)
        .arg(seeds(controller.visualPits()[child]));
}

} // namespace orvanti::screen_accessibility
