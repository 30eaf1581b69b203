#pragma once

#include "engine/models/board_state.h"
#include "engine/models/move_step.h"

#include <QString>

#include <vector>

namespace orvanti {

enum class GameMode;

// What the game says and shows in words about moves and the standing. Pits are counted 1–14
// here, as on the board, whatever the engine's own indices.
namespace spoken {

// The text without the emoji that lead it ("👇 Tap Pit 9 …" → "Tap Pit 9 …"): a screen reader
// would read out their names.
QString withoutEmoji(const QString& text);
// "1 seed", "5 seeds".
QString seeds(int count);
// Who a player is to the person at the screen: "You" / "Computer" against the computer,
// "Player 1" / "Player 2" in pass-and-play.
QString playerName(GameMode mode, PlayerIndex player);
// "Your turn." / "Computer's turn." / "Player 2's turn."
QString whoseTurn(GameMode mode, PlayerIndex player);
// "You 19, computer 23 in stores."
QString storesLine(GameMode mode, const BoardState::Stores& stores);
// "Pits 5 and 12 are blocked." / "Pit 5 is blocked." / "No pit is blocked."
QString blockedPits(const BoardState& state);
// The status line for one step of a move: "Player 1 picked up 5 seeds from pit 3".
QString stepStatus(const MoveStep& step);
// One sentence for a whole move once it has come to rest: who sowed which pit, its Pasus and
// captures, then what comes next (whose turn, the round's or match's end) and the stores.
// "You sowed pit 3: a Pasu on pit 9, captured 7 from pit 10. Computer's turn. You 19, computer
// 23 in stores."
QString moveSummary(GameMode mode, int pit, PlayerIndex mover, const std::vector<MoveStep>& steps,
                    const BoardState& after, bool roundEnded);
// The match's end: "Match over: you win. You 80, computer 60 in stores."
QString matchOver(GameMode mode, const BoardState& state);
// A new round: "Round 2 begins. Pits 5 and 12 are blocked. Your turn."
QString roundBegins(GameMode mode, const BoardState& state);

} // namespace spoken
} // namespace orvanti
