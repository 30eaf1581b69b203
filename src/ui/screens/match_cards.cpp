/*
 * Builds the cards that sum up a finished round and a finished match from the controller's
 * summaries. Each show() returns null when there is no summary; otherwise it fills an overlay's
 * header, content and footer, connects its closing actions, opens it and then announces it to
 * assistive technology. The wording comes from static helpers that take just the mode and the
 * summary, and lines() joins it into the accessible description, so the spoken and drawn texts
 * share their sources. Closing the round card reports back to the controller, while the match card
 * calls it only for a new game.
 */
#include "ui/screens/match_cards.h"

#include "ui/kit/dialog_frame.h"
#include "ui/kit/icons.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"

#include <QAccessible>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace orvanti {

using namespace kit;

namespace {

// Against the computer, player1 is the person at the screen. In other modes both names come from
// label().
QString sideName(GameMode mode, PlayerIndex player)
{
    if (mode == GameMode::vsAI)
        return player == PlayerIndex::player1 ? QStringLiteral("You") : QStringLiteral("Computer");
    return QString::fromStdString(label(player));
}

// Zero takes the plural: 0 gives "0 seeds", 1 gives "1 seed".
QString seeds(int n)
{
    return n == 1 ? QStringLiteral("1 seed") : QStringLiteral("%1 seeds").arg(n);
}

QColor sideColor(int side)
{
    return side == 0 ? colors::gold : colors::skyBlue;
}

// The 18px radius is half the fixed 36px side, which makes the background a circle; the two sizes
// have to change together.
QLabel* badge(char16_t glyph)
{
    auto* b = iconLabel(glyph, 20, colors::amber);
    b->setFixedSize(36, 36);
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 18px;")
                         .arg(colors::css(colors::amber), colors::css(colors::withAlpha(colors::amber, 45))));
    return b;
}

void addTitle(ModalOverlay* card, char16_t glyph, const QString& text, const char* name)
{
    auto* row = new QHBoxLayout;
    auto* title = dialogTitle(text);
    title->setObjectName(name);
    title->setWordWrap(true);
    row->addWidget(badge(glyph));
    row->addSpacing(6);
    row->addWidget(title, 1);
    card->headerLayout()->addLayout(row);
}

// A framed table: a row per figure, a column per side, as the close-round preview frames its rows.
QWidget* figuresTable(GameMode mode, const std::vector<std::pair<QString, std::array<QString, 2>>>& rows,
                      const char* name)
{
    auto* table = new QWidget;
    table->setObjectName(name);
    // Makes a plain QWidget paint the background and border its style sheet describes.
    table->setAttribute(Qt::WA_StyledBackground);
    // The "#name" selector keeps the frame on this widget; a rule without it would also reach the
    // labels inside. The name therefore has to equal the object name set above and be usable as a
    // style sheet id.
    table->setStyleSheet(
        QStringLiteral("#%1 { background: rgba(0,0,0,0.32); border: 1px solid %2; "
                       "border-radius: 12px; }")
            .arg(QString::fromLatin1(name), colors::css(colors::withAlpha(colors::amber, 89))));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    for (int side = 0; side < 2; ++side) {
        const auto player = side == 0 ? PlayerIndex::player1 : PlayerIndex::player2;
        auto* head = textLabel(sideName(mode, player), sideColor(side), 13, QFont::Bold, false);
        head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(head, 0, side + 1);
    }
    // Row 0 holds the side names, so figures start at row 1. Column 0 holds the wording and takes
    // the spare width; side 0 goes to column 1 and side 1 to column 2.
    int r = 1;
    for (const auto& [what, figures] : rows) {
        grid->addWidget(textLabel(what, QColor(255, 255, 255, 209), 13, QFont::Normal, false), r, 0);
        for (int side = 0; side < 2; ++side) {
            auto* fig =
                textLabel(figures[static_cast<std::size_t>(side)], sideColor(side), 14, QFont::Bold, false);
            fig->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(fig, r, side + 1);
        }
        ++r;
    }
    grid->setColumnStretch(0, 1);
    return table;
}

// Tells screen readers that a dialog has started. Callers set the accessible name and description
// and open the card first, so these are in place when the event arrives.
void announceOpened(QWidget* card)
{
    QAccessibleEvent event(card, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&event);
}

// The round card goes with any click or key; Ctrl and Alt keys still reach their shortcuts.
class RoundOverlay : public ModalOverlay
{
  public:
    using ModalOverlay::ModalOverlay;

  protected:
    bool event(QEvent* e) override
    {
        // Qt sends ShortcutOverride before it tries shortcuts. Accepting it turns the key into an
        // ordinary key press for this card, so a plain letter closes the card instead of also
        // triggering a single-key shortcut of the window.
        if (e->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                e->accept();
                return true;
            }
        }
        return ModalOverlay::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        e->accept();
        const int key = e->key();
        // A modifier pressed alone may be the start of a combination, so it leaves the card up. A
        // combination that no shortcut takes still arrives here with its other key, and closes the
        // card.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
            return;
        dismiss();
    }
    // Accepting the press keeps it from passing to the parent and makes this overlay the receiver
    // of the matching release, which is what dismisses the card.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        dismiss();
    }
};

} // namespace

// ---- Round card ---------------------------------------------------------------------------------

QString RoundCard::starterLine(GameMode mode, const GameController::RoundSummary& s)
{
    // The summary describes the round that ended, while the line speaks of the one to come:
    // endedRound 3 with player1 starting gives "Round 4: you start" against the computer.
    const int next = s.endedRound + 1;
    if (mode == GameMode::vsAI)
        return s.nextStarter == PlayerIndex::player1
                   ? QStringLiteral("Round %1: you start").arg(next)
                   : QStringLiteral("Round %1: the computer starts").arg(next);
    return QStringLiteral("Round %1: %2 starts").arg(next).arg(QString::fromStdString(label(s.nextStarter)));
}

namespace {

// Pits are stored from 0 and shown from 1, and the set yields them in ascending order: {2, 9}
// reads "Blocked pits now: 3, 10".
QString blockedText(const std::set<int>& pits)
{
    if (pits.empty())
        return QStringLiteral("No pit is blocked.");
    QStringList numbers;
    for (int pit : pits)
        numbers << QString::number(pit + 1);
    return pits.size() == 1 ? QStringLiteral("Blocked pit now: %1").arg(numbers.front())
                            : QStringLiteral("Blocked pits now: %1").arg(numbers.join(QStringLiteral(", ")));
}

} // namespace

// One line per side, player1 first, then the blocked pits and the next starter. With 12 gathered
// and 40 stored, the first line against the computer is "You: gathered 12 seeds, store 40". The
// arrays in the summary are indexed by side in the same order.
QStringList RoundCard::lines(GameMode mode, const GameController::RoundSummary& s)
{
    QStringList out;
    for (int side = 0; side < 2; ++side) {
        const auto player = side == 0 ? PlayerIndex::player1 : PlayerIndex::player2;
        out << QStringLiteral("%1: gathered %2, store %3")
                   .arg(sideName(mode, player), seeds(s.gathered[static_cast<std::size_t>(side)]))
                   .arg(s.stores[static_cast<std::size_t>(side)]);
    }
    out << blockedText(s.blockedPits) << starterLine(mode, s);
    return out;
}

ModalOverlay* RoundCard::show(QWidget* anchor, GameController& controller)
{
    const auto& summary = controller.roundSummary();
    if (!summary)
        return nullptr;
    // A copy, so the texts below do not depend on the controller keeping its summary unchanged
    // while the card is built.
    const GameController::RoundSummary s = *summary;
    const GameMode mode = controller.gameMode();

    ModalOverlay::Style style;
    style.maxCardWidth = 360;
    style.cardPadding = 16;
    // Lighter than a question's barrier: the board it sums up stays readable around it.
    style.barrierColor = QColor(0, 0, 0, 70);
    auto* card = new RoundOverlay(anchor, style);
    card->setObjectName("roundCard");
    const QString title = QStringLiteral("Round %1 is over").arg(s.endedRound);
    card->setAccessibleName(title);
    card->setAccessibleDescription(lines(mode, s).join(QStringLiteral(". ")));
    addTitle(card, icon::archive, title, "roundCardTitle");

    std::vector<std::pair<QString, std::array<QString, 2>>> rows;
    rows.push_back({QStringLiteral("Gathered this round"),
                    {QStringLiteral("+%1").arg(s.gathered[0]), QStringLiteral("+%1").arg(s.gathered[1])}});
    rows.push_back({QStringLiteral("Store"), {QString::number(s.stores[0]), QString::number(s.stores[1])}});
    card->contentLayout()->addWidget(figuresTable(mode, rows, "roundCardFigures"));

    auto* blocked = textLabel(blockedText(s.blockedPits), QColor(255, 255, 255, 179), 12.5);
    blocked->setObjectName("roundCardBlocked");
    card->contentLayout()->addWidget(blocked);

    auto* starter = textLabel(starterLine(mode, s), colors::paleGold, 15, QFont::Bold);
    starter->setObjectName("roundCardStarter");
    card->footerLayout()->addWidget(starter);
    auto* hint = textLabel(QStringLiteral("Click or press a key to go on"), QColor(255, 255, 255, 130), 11);
    card->footerLayout()->addWidget(hint);

    // Listening to closed covers a click and a key alike, and connecting before open() means no
    // closing is missed. With the controller as context, Qt drops the connection if the controller
    // is destroyed first, so the captured reference is not used after that.
    QObject::connect(card, &ModalOverlay::closed, &controller,
                     [&controller] { controller.dismissRoundSummary(); });
    card->open();
    announceOpened(card);
    return card;
}

// ---- Match card ---------------------------------------------------------------------------------

QString MatchCard::headline(GameMode mode, const GameController::MatchSummary& s)
{
    // An absent winner means a draw, and this has to be settled before *s.winner is read below.
    if (!s.winner)
        return QStringLiteral("A draw!");
    if (mode == GameMode::vsAI)
        return *s.winner == PlayerIndex::player1 ? QStringLiteral("You win!")
                                                 : QStringLiteral("The computer wins!");
    return QStringLiteral("%1 wins!").arg(QString::fromStdString(label(*s.winner)));
}

namespace {

// Without a biggest move the line says so instead of showing zeros. Otherwise the pit is shifted
// to count from 1 while the round is printed as stored: player1, pit 4, round 2 and 11 seeds give
// "Biggest move: You, pit 5 in round 2 (+11 seeds)" against the computer.
QString biggestText(GameMode mode, const GameController::MatchSummary& s)
{
    if (!s.biggestMove)
        return QStringLiteral("Biggest move: none brought seeds");
    const auto& m = *s.biggestMove;
    return QStringLiteral("Biggest move: %1, pit %2 in round %3 (+%4)")
        .arg(sideName(mode, m.player))
        .arg(m.pit + 1)
        .arg(m.round)
        .arg(seeds(m.seeds));
}

} // namespace

QStringList MatchCard::lines(GameMode mode, const GameController::MatchSummary& s)
{
    QStringList out;
    // show() repeats this sentence in a label of its own, so a change of wording has to be made in
    // both places.
    if (s.byRepetition)
        out << QStringLiteral("The rounds repeat — the match ends.");
    for (int side = 0; side < 2; ++side) {
        const auto i = static_cast<std::size_t>(side);
        const auto player = side == 0 ? PlayerIndex::player1 : PlayerIndex::player2;
        // The two-argument arg() fills %1 and %2 together, and the later calls fill %3 to %5 in
        // turn, for example "You: 48 seeds, 5 captures (30 seeds), 2 Pasus".
        out << QStringLiteral("%1: %2, %3 captures (%4), %5 Pasus")
                   .arg(sideName(mode, player), seeds(s.finalSeeds[i]))
                   .arg(s.captures[i])
                   .arg(seeds(s.capturedSeeds[i]))
                   .arg(s.pasus[i]);
    }
    out << QStringLiteral("Rounds played: %1").arg(s.roundsPlayed) << biggestText(mode, s);
    return out;
}

ModalOverlay* MatchCard::show(QWidget* anchor, GameController& controller, std::function<void()> review)
{
    const auto summary = controller.matchSummary();
    if (!summary)
        return nullptr;
    const GameController::MatchSummary& s = *summary;
    const GameMode mode = controller.gameMode();

    ModalOverlay::Style style = gameDialogStyle(420, 0);
    auto* card = new ModalOverlay(anchor, style);
    card->setObjectName("matchCard");
    const QString title = headline(mode, s);
    card->setAccessibleName(title);
    card->setAccessibleDescription(lines(mode, s).join(QStringLiteral(". ")));
    addTitle(card, icon::check, title, "matchCardTitle");
    if (s.byRepetition) {
        auto* why =
            textLabel(QStringLiteral("The rounds repeat — the match ends."), QColor(255, 255, 255, 190), 13);
        why->setObjectName("matchCardReason");
        card->headerLayout()->addWidget(why);
    }

    const auto pair = [](const std::array<int, 2>& v) {
        return std::array<QString, 2>{QString::number(v[0]), QString::number(v[1])};
    };
    std::vector<std::pair<QString, std::array<QString, 2>>> rows;
    rows.push_back({QStringLiteral("Final seeds"), pair(s.finalSeeds)});
    // The count comes first and the seeds taken stand in brackets: 5 captures worth 30 seeds show
    // as "5 (30)".
    rows.push_back({QStringLiteral("Captures"),
                    {QStringLiteral("%1 (%2)").arg(s.captures[0]).arg(s.capturedSeeds[0]),
                     QStringLiteral("%1 (%2)").arg(s.captures[1]).arg(s.capturedSeeds[1])}});
    rows.push_back({QStringLiteral("Pasus"), pair(s.pasus)});
    card->contentLayout()->addWidget(figuresTable(mode, rows, "matchCardFigures"));

    auto* rounds =
        textLabel(QStringLiteral("Rounds played: %1").arg(s.roundsPlayed), QColor(255, 255, 255, 209), 13);
    rounds->setObjectName("matchCardRounds");
    card->contentLayout()->addWidget(rounds);
    auto* biggest = textLabel(biggestText(mode, s), QColor(255, 255, 255, 209), 13);
    biggest->setObjectName("matchCardBiggest");
    card->contentLayout()->addWidget(biggest);

    auto* close = new DialogButton(QStringLiteral("Close"), DialogButton::Kind::text, colors::amber);
    close->setObjectName("matchCardClose");
    auto* again = new DialogButton(QStringLiteral("Play Again"), DialogButton::Kind::filled, colors::amber);
    again->setObjectName("matchCardPlayAgain");
    again->setAccessibleDescription(QStringLiteral("Enter"));
    again->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Enter presses the button the keyboard is on ("Close", "Review"), otherwise plays again.
    card->setDefaultButton(again);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);
    // An empty function means the caller offers no review, and the button is then left out. The
    // test has to come before review is moved into the handler.
    if (review) {
        auto* reviewButton =
            new DialogButton(QStringLiteral("Review"), DialogButton::Kind::text, colors::amber);
        reviewButton->setObjectName("matchCardReview");
        actions->addWidget(reviewButton);
        // The card goes first, so the review opens on the board and not under the card.
        QObject::connect(reviewButton, &QAbstractButton::clicked, card, [card, review = std::move(review)] {
            // A click that arrives once the card is already dismissed must not start the review a
            // second time.
            if (card->isDismissed())
                return;
            card->dismiss();
            review();
        });
    }
    actions->addWidget(again);
    card->footerLayout()->addLayout(actions);

    // Closing just dismisses the card; unlike "Play Again", it does not reset the game.
    QObject::connect(close, &QAbstractButton::clicked, card, &ModalOverlay::dismiss);
    // The card is dismissed before the reset, so the new game does not begin beneath a summary of
    // the old one, and the guard keeps a repeated click from resetting twice. The connection's
    // context is the card, not the controller, so the controller has to outlive the card for the
    // captured reference to stay valid.
    QObject::connect(again, &QAbstractButton::clicked, card, [card, &controller] {
        if (card->isDismissed())
            return;
        card->dismiss();
        controller.resetGame();
    });
    card->open(again);
    announceOpened(card);
    return card;
}

} // namespace orvanti
