/*
 * Turns engine values into the English sentences shown and read out during a match. The functions
 * keep no state, and the larger sentences are built from the smaller: playerName feeds whoseTurn
 * and storesLine, which in turn feed roundBegins, matchOver and moveSummary. Engine pits count
 * from 0, so each place that writes one adds 1 exactly once. stepStatus names players by the
 * engine's own label, while the functions that take a GameMode can say "You" and "Computer".
 */
#include "ui/controllers/spoken_texts.h"

#include "ui/controllers/game_controller.h"

#include <QStringList>

namespace orvanti::spoken {

namespace {

// Index 8 reads "9". A step without a pit reads as pit "1" rather than leaving a gap in the
// sentence.
QString pitNumber(std::optional<int> pit)
{
    return QString::number(pit.value_or(0) + 1);
}

// Takes no GameMode, so the wording is the same against the computer; a step without a player
// counts as player 1's.
QString playerLabel(std::optional<PlayerIndex> player)
{
    return QString::fromStdString(label(player.value_or(PlayerIndex::player1)));
}

// "5", "5 and 12", "3, 5 and 12".
QString listed(const QStringList& items)
{
    // One item stands alone and none gives an empty text. Past this point back() needs an item,
    // and a single one would read " and 5".
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.back();
}

} // namespace

QString withoutEmoji(const QString& text)
{
    qsizetype start = 0;
    // Goes by UTF-16 unit: the surrogate halves of an emoji are neither letter nor number, so they
    // are skipped along with spaces and punctuation. A text with no letter or digit comes back
    // empty.
    while (start < text.size() && !text[start].isLetterOrNumber())
        ++start;
    return text.mid(start);
}

QString seeds(int count)
{
    return count == 1 ? QStringLiteral("1 seed") : QStringLiteral("%1 seeds").arg(count);
}

QString playerName(GameMode mode, PlayerIndex player)
{
    // Against the computer, player 1 is the person at the screen.
    if (mode == GameMode::vsAI)
        return player == PlayerIndex::player1 ? QStringLiteral("You") : QStringLiteral("Computer");
    return QString::fromStdString(label(player));
}

QString whoseTurn(GameMode mode, PlayerIndex player)
{
    // Handled apart because the general form below would give "You's turn."
    if (mode == GameMode::vsAI && player == PlayerIndex::player1)
        return QStringLiteral("Your turn.");
    return QStringLiteral("%1's turn.").arg(playerName(mode, player));
}

QString storesLine(GameMode mode, const BoardState::Stores& stores)
{
    // stores[0] belongs to player 1 and stores[1] to player 2. The second name falls mid-sentence,
    // hence the lower case: "Player 1 19, player 2 23 in stores."
    return QStringLiteral("%1 %2, %3 %4 in stores.")
        .arg(playerName(mode, PlayerIndex::player1))
        .arg(stores[0])
        .arg(playerName(mode, PlayerIndex::player2).toLower())
        .arg(stores[1]);
}

QString blockedPits(const BoardState& state)
{
    QStringList pits;
    for (const int pit : state.rubbishPits())
        pits << QString::number(pit + 1);
    if (pits.isEmpty())
        return QStringLiteral("No pit is blocked.");
    if (pits.size() == 1)
        return QStringLiteral("Pit %1 is blocked.").arg(pits.front());
    return QStringLiteral("Pits %1 are blocked.").arg(listed(pits));
}

QString stepStatus(const MoveStep& step)
{
    // A step that carries no count reads as 0 seeds.
    const int count = step.count.value_or(0);
    switch (step.type) {
    case StepType::pickup:
        return QStringLiteral("%1 picked up %2 from pit %3")
            .arg(playerLabel(step.player), seeds(count), pitNumber(step.pit));
    // A drop is one seed, so the count here is what remains in the hand, not what was dropped.
    case StepType::drop:
        return QStringLiteral("Dropped 1 seed into pit %1 (%2 left in hand)")
            .arg(pitNumber(step.pit))
            .arg(count);
    case StepType::pasuClaimed:
        return QStringLiteral("Pasu! %1 claimed from pit %2 by %3")
            .arg(seeds(count), pitNumber(step.pit), playerLabel(step.player));
    case StepType::chainScoop:
        return QStringLiteral("Chaining! Scooped %1 from pit %2").arg(seeds(count), pitNumber(step.pit));
    // The seeds come from targetPit; pit is the empty one passed just before it. With pit 4 and
    // targetPit 5 this reads "from pit 6 after empty pit 5".
    case StepType::capture:
        return QStringLiteral("%1 captured %2 from pit %3 after empty pit %4")
            .arg(playerLabel(step.player), seeds(count), pitNumber(step.targetPit), pitNumber(step.pit));
    case StepType::emptyTurnEnd:
        return QStringLiteral("Turn ended with no capture: consecutive empty pits %1 and %2")
            .arg(pitNumber(step.pit), pitNumber(step.targetPit));
    // Leaves the switch for the engine's description below, as would a type that has no case here.
    case StepType::turnSwitched:
    case StepType::roundEnded:
        break;
    }
    // These name no pit: the engine's words stand.
    return QString::fromStdString(step.description);
}

// Builds the text in three parts: who sowed, the Pasus and captures in step order, then what
// follows. Steps of other types are passed over. `after` must be the state once the move has fully
// settled, since the turn, round and stores are read from it.
QString moveSummary(GameMode mode, int pit, PlayerIndex mover, const std::vector<MoveStep>& steps,
                    const BoardState& after, bool roundEnded)
{
    QStringList events;
    for (const MoveStep& step : steps) {
        if (step.type == StepType::pasuClaimed) {
            // A Pasu may fall to the player who did not sow; only then is the claimant named, as
            // in "a Pasu on pit 9 for computer".
            const PlayerIndex claimant = step.player.value_or(mover);
            QString pasu = QStringLiteral("a Pasu on pit %1").arg(pitNumber(step.pit));
            if (claimant != mover)
                pasu += QStringLiteral(" for %1").arg(playerName(mode, claimant).toLower());
            events << pasu;
        } else if (step.type == StepType::capture) {
            events << QStringLiteral("captured %1 from pit %2")
                          .arg(step.count.value_or(0))
                          .arg(pitNumber(step.targetPit));
        }
    }
    QString text = QStringLiteral("%1 sowed pit %2").arg(playerName(mode, mover)).arg(pit + 1);
    if (!events.isEmpty())
        text += QStringLiteral(": ") + events.join(QStringLiteral(", "));
    text += QStringLiteral(". ");
    // Tested before roundEnded, so a move that ends both the round and the match announces only
    // the match.
    if (after.isGameOver())
        return text + matchOver(mode, after);
    // `after` already stands in the new round, so the one that ended is its number less one: at
    // round 2 this reads "Round 1 over. Round 2 begins."
    if (roundEnded)
        return text + QStringLiteral("Round %1 over. ").arg(after.roundNumber() - 1) +
               roundBegins(mode, after);
    return text + whoseTurn(mode, after.currentPlayer()) + QLatin1Char(' ') +
           storesLine(mode, after.stores());
}

QString matchOver(GameMode mode, const BoardState& state)
{
    QString result;
    // No winner means a tie. This test comes first because the branches below dereference the
    // winner.
    if (!state.winner())
        result = QStringLiteral("Match over: a tie.");
    else if (mode == GameMode::vsAI)
        result = *state.winner() == PlayerIndex::player1 ? QStringLiteral("Match over: you win.")
                                                         : QStringLiteral("Match over: the computer wins.");
    else
        result = QStringLiteral("Match over: %1 wins.").arg(playerName(mode, *state.winner()));
    return result + QLatin1Char(' ') + storesLine(mode, state.stores());
}

QString roundBegins(GameMode mode, const BoardState& state)
{
    // The inserted sentences bring their own full stops, so the template puts only spaces between
    // them.
    return QStringLiteral("Round %1 begins. %2 %3 %4")
        .arg(state.roundNumber())
        .arg(blockedPits(state), whoseTurn(mode, state.currentPlayer()), storesLine(mode, state.stores()));
}

} // namespace orvanti::spoken
