/*
 * Builds the fixed table of lesson chapters: each row ties a prepared position to the pit to play,
 * the step type that move yields and the words around it. The table is made once, on the first
 * call of lessonChapters(), while positions and closing texts are computed on request by the row's
 * two functions, which take the Pasu rule. A row's position, pit, step type and texts describe one
 * and the same move, so changing a seed count means tracing that move again.
 */
#include "ui/models/lesson.h"

namespace orvanti {

namespace {

// Player 1 to move in the first round, five seeds a pit, the match's Pasu rule.
BoardState at(const BoardState::Pits& pits, const BoardState::Stores& stores, PasuRule rule)
{
    return BoardState(pits, stores, PlayerIndex::player1, {}, GameConfig{5, rule, FirstMove::player1}, 1,
                      false, std::nullopt);
}

// Takes the 0-based pit and prints the board's number: tryPit(2) says "Pit 3". Each row passes the
// same index here as for its pit to play.
QString tryPit(int pit)
{
    return QStringLiteral("Almost! This time tap Pit %1, the ringed one.").arg(pit + 1);
}

} // namespace

const std::vector<LessonChapter>& lessonChapters()
{
    // Lives until the program ends, so the returned reference stays valid. The lambdas capture
    // nothing, as they must to convert to plain function pointers.
    static const std::vector<LessonChapter> chapters = {
        {QStringLiteral("Sowing goes round"),
         QStringLiteral("Your row is the near one, Pits 1–7 from left to right.\n"
                        "Tap Pit 3: its seeds are scooped up and dropped one by one into the pits after it, "
                        "counter-clockwise."),
         2, StepType::drop, tryPit(2),
         [](PasuRule rule) {
             // The pits hold 43 seeds and the stores 27, seventy in all. Pits 7 and 8 are empty,
             // so the move stops after its three drops without a chain or a capture.
             return at({5, 5, 3, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5}, {14, 13}, rule);
         },
         [](PasuRule) {
             return QStringLiteral(
                 "One seed each into Pits 4, 5 and 6: sowing always runs counter-clockwise, "
                 "along your row and back along the far one.");
         }},
        {QStringLiteral("The chain"),
         QStringLiteral("When your last seed drops, look at the very next pit.\n"
                        "If it holds seeds you scoop them all up and sow on: the chain. Tap Pit 2."),
         1, StepType::chainScoop, tryPit(1),
         [](PasuRule rule) {
             // The 2 seeds go to Pits 3 and 4, then Pit 5's 3 seeds go to Pits 6, 7 and 8. Pits 9
             // and 10 are empty, so the chain ends there.
             return at({5, 2, 0, 0, 3, 0, 0, 0, 0, 0, 5, 5, 5, 5}, {20, 20}, rule);
         },
         [](PasuRule) {
             return QStringLiteral(
                 "Your hand ran out in Pit 4, so the 3 seeds of Pit 5 were scooped and sown on "
                 "into the far row.");
         }},
        {QStringLiteral("A capture"),
         QStringLiteral("If the pit after your last seed is empty, look one pit further:\n"
                        "its seeds are yours, captured across the empty pit. Tap Pit 6."),
         5, StepType::capture, tryPit(5),
         [](PasuRule rule) {
             return at({5, 5, 5, 5, 5, 1, 0, 0, 6, 5, 5, 5, 5, 5}, {7, 6}, rule);
         },
         [](PasuRule) {
             return QStringLiteral(
                 "Your seed landed in Pit 7, Pit 8 was empty, so the 6 seeds of Pit 9 went to "
                 "your Stash.");
         }},
        {QStringLiteral("Pasu, the cow"),
         QStringLiteral("A pit that reaches exactly 4 seeds while you sow is a Pasu: its 4 seeds are claimed "
                        "at once.\nPit 8 holds 3. Tap Pit 7 to drop the fourth."),
         6, StepType::pasuClaimed, tryPit(6),
         [](PasuRule rule) {
             // The single seed takes Pit 8 from 3 to 4. Pits 9 and 10 are empty, so no capture
             // follows the claim.
             return at({5, 5, 5, 5, 5, 5, 1, 3, 0, 0, 5, 5, 5, 5}, {8, 8}, rule);
         },
         [](PasuRule rule) {
             // The only closing words that depend on the rule, since the rule decides who gets the
             // 4 seeds.
             return rule == PasuRule::pitOwner
                        ? QStringLiteral("A Pasu! Under the Pit Owner rule it goes to the row's owner: your "
                                         "opponent, as Pit 8 is theirs.")
                        : QStringLiteral(
                              "A Pasu! Under the Active Mover rule the sower claims it: the 4 seeds "
                              "are yours, though Pit 8 is in the far row.");
         }},
        {QStringLiteral("The turn ends"),
         QStringLiteral("If the pit after your last seed is empty and the one after it is empty too,\n"
                        "nothing is captured and your turn simply ends. Tap Pit 1."),
         0, StepType::emptyTurnEnd, tryPit(0),
         [](PasuRule rule) {
             return at({2, 5, 5, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {7, 6}, rule);
         },
         [](PasuRule) {
             return QStringLiteral("Your last seed fell in Pit 3; Pits 4 and 5 were both empty, so the turn "
                                   "passed with no capture.");
         }},
        {QStringLiteral("A round ends"),
         QStringLiteral("A round ends when the player to move has nothing to sow, and the far row is bare.\n"
                        "Tap Pit 1, then watch the rows go home and the pits refill."),
         0, StepType::roundEnded, tryPit(0),
         [](PasuRule rule) {
             // Pit 1's seed lands in Pit 2; Pits 3 and 4 are empty, so the turn passes to a bare
             // far row. The near row's 16 seeds raise 32 to 48, enough for all seven pits, while
             // 22 fills four pits with 2 left over.
             return at({1, 0, 0, 0, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, {32, 22}, rule);
         },
         [](PasuRule) {
             return QStringLiteral(
                 "Each row went to its owner's Stash and refilled five a pit. Your opponent had "
                 "22 seeds: four pits, so Pits 12–14 are blocked this round.");
         }},
        {QStringLiteral("Winning the match"),
         QStringLiteral("The match is won when your opponent cannot fill a single pit at a refill.\n"
                        "Their Stash holds 3 seeds, less than one pit needs. Tap Pit 1 to end the round."),
         0, StepType::roundEnded, tryPit(0),
         [](PasuRule rule) {
             // The same row as in the chapter before, with other stores: 51 grows to 67, while 3
             // stays below the five seeds of one pit.
             return at({1, 0, 0, 0, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, {51, 3}, rule);
         },
         [](PasuRule) {
             return QStringLiteral(
                 "Your opponent could not fill a pit: the match is yours! That is the whole "
                 "game. Leave the lesson to play on.");
         }},
    };
    return chapters;
}

} // namespace orvanti
