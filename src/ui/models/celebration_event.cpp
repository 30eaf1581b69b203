/*
 * Turns a board occasion into a dance request and supplies the texts for dancers and dances.
 * autoEvent first picks the dancer from player, preference, occasion, seeds and pit parity, then
 * picks the dance and banner to suit that dancer, and hands all of it to the constructor. The
 * constructor stamps each new event from a counter shared by the process, which is what keeps two
 * otherwise equal requests apart.
 */
#include "ui/models/celebration_event.h"

#include "platform/clock.h"

#include <algorithm>

namespace orvanti {

QString label(AvatarCharacter character)
{
    switch (character) {
    case AvatarCharacter::veera:
        return QStringLiteral("Veera (Heritage Folk Dancer 🕺)");
    case AvatarCharacter::meena:
        return QStringLiteral("Meena (Silk Saree & Jasmine Dancer 💃)");
    case AvatarCharacter::roboChitti:
        return QStringLiteral("Robo-Chitti (Clockwork Brass Automaton 🤖)");
    case AvatarCharacter::elephant:
        return QStringLiteral("Gajendra (Decorated Temple Elephant 🐘)");
    case AvatarCharacter::cow:
        return QStringLiteral("Kamadhenu (Sacred Temple Cow 🐄)");
    case AvatarCharacter::puppy:
        return QStringLiteral("Mani (Tail-Chasing Puppy 🐕)");
    case AvatarCharacter::kitten:
        return QStringLiteral("Chinnu (Pit-Jumping Kitten 🐈)");
    // Count has no text of its own and ends in the empty string below.
    case AvatarCharacter::Count:
        break;
    }
    return {};
}

QString toString(AvatarCharacter character)
{
    switch (character) {
    case AvatarCharacter::veera:
        return QStringLiteral("AvatarCharacter.veera");
    case AvatarCharacter::meena:
        return QStringLiteral("AvatarCharacter.meena");
    case AvatarCharacter::roboChitti:
        return QStringLiteral("AvatarCharacter.roboChitti");
    case AvatarCharacter::elephant:
        return QStringLiteral("AvatarCharacter.elephant");
    case AvatarCharacter::cow:
        return QStringLiteral("AvatarCharacter.cow");
    case AvatarCharacter::puppy:
        return QStringLiteral("AvatarCharacter.puppy");
    case AvatarCharacter::kitten:
        return QStringLiteral("AvatarCharacter.kitten");
    case AvatarCharacter::Count:
        break;
    }
    return {};
}

QString label(DanceMove move)
{
    switch (move) {
    case DanceMove::pitRimInvertedOrbit:
        return QStringLiteral("Pit Rim Inverted 360° Orbit! 🤸♀️");
    case DanceMove::zorvask:
        return QStringLiteral("Theatrical Zorvask Squat-Kick! 🕺");
    case DanceMove::meenaFolkDance:
        return QStringLiteral("Classical Bharatanatyam & Salangai! 💃");
    case DanceMove::pitHop:
        return QStringLiteral("Joyful Pit Rim Hop & Bells! ✨");
    case DanceMove::elephantTrumpet:
        return QStringLiteral("Decorated Elephant Royal Trumpet & Blessings! 🐘");
    case DanceMove::cowMoo:
        return QStringLiteral("Sacred Cow Joyful Moo & Blessing Bell! 🐄");
    case DanceMove::puppyTailChase:
        return QStringLiteral("Adorable Puppy Chasing Its Tail! 🐕");
    case DanceMove::catPitJump:
        return QStringLiteral("Playful Kitten Jumping Inside Pit! 🐈");
    case DanceMove::robotBreakdance:
        return QStringLiteral("Robo Handstand Rim Spin! ⚙️");
    case DanceMove::robotPopLock:
        return QStringLiteral("Mechanical Pop & Lock / Moonwalk! 🤖");
    case DanceMove::robotShimmy:
        return QStringLiteral("Hydraulic Antenna Shimmy! ⚡");
    case DanceMove::cartwheel:
        return QStringLiteral("Grand Victory Cartwheel Across Entire Board! 🏆");
    case DanceMove::Count:
        break;
    }
    return {};
}

QString description(DanceMove move)
{
    return label(move);
}

QString toString(DanceMove move)
{
    switch (move) {
    case DanceMove::pitRimInvertedOrbit:
        return QStringLiteral("DanceMove.pitRimInvertedOrbit");
    case DanceMove::zorvask:
        return QStringLiteral("DanceMove.zorvask");
    case DanceMove::meenaFolkDance:
        return QStringLiteral("DanceMove.meenaFolkDance");
    case DanceMove::pitHop:
        return QStringLiteral("DanceMove.pitHop");
    case DanceMove::elephantTrumpet:
        return QStringLiteral("DanceMove.elephantTrumpet");
    case DanceMove::cowMoo:
        return QStringLiteral("DanceMove.cowMoo");
    case DanceMove::puppyTailChase:
        return QStringLiteral("DanceMove.puppyTailChase");
    case DanceMove::catPitJump:
        return QStringLiteral("DanceMove.catPitJump");
    case DanceMove::robotBreakdance:
        return QStringLiteral("DanceMove.robotBreakdance");
    case DanceMove::robotPopLock:
        return QStringLiteral("DanceMove.robotPopLock");
    case DanceMove::robotShimmy:
        return QStringLiteral("DanceMove.robotShimmy");
    case DanceMove::cartwheel:
        return QStringLiteral("DanceMove.cartwheel");
    case DanceMove::Count:
        break;
    }
    return {};
}

namespace {

// Strictly increasing stamps: two events made within one clock tick (or under a frozen
// test clock) must still differ, or the screen would keep the old overlay and the
// playback waiting for the new dance would never resume.
std::int64_t nextTimestamp()
{
    // Keeps the last stamp given out across calls, for all events alike.
    static std::int64_t last = 0;
    const std::int64_t now = wall_clock::nowMicros();
    // With last at 1000, a clock reading of 1000 gives 1001, and a clock set back to 900 then
    // gives 1002. Stamps can therefore run slightly ahead of the real time.
    last = now > last ? now : last + 1;
    return last;
}

// Rules are tried from strongest to weakest and the first match wins: player, preference, match
// win, Pasu, then seed count. Parity of the pit only varies the last group.
AvatarCharacter chooseDancer(int pit, PlayerIndex player, std::optional<AvatarCharacter> preferred, int seeds,
                             const CelebrationAutoOptions& o)
{
    // Tested before the preference, so a preferred character has no effect on any player other
    // than player1.
    if (player != PlayerIndex::player1)
        return AvatarCharacter::roboChitti;
    // A preference also outranks the occasion: with meena preferred, a match win keeps meena and
    // the elephant is not chosen.
    if (preferred)
        return *preferred;
    const bool odd = pit % 2 != 0;
    if (o.isMatchWin)
        return AvatarCharacter::elephant;
    if (o.isPasu)
        return AvatarCharacter::cow;
    if (seeds >= 6)
        return odd ? AvatarCharacter::cow : AvatarCharacter::elephant;
    // Here seeds is 4 or 5: pit 3 with 5 seeds gives meena, pit 4 with 5 seeds gives puppy. Three
    // or fewer fall to the last line.
    if (seeds >= 4)
        return odd ? AvatarCharacter::meena : AvatarCharacter::puppy;
    return odd ? AvatarCharacter::veera : AvatarCharacter::kitten;
}

// Banner text with "{n}" replaced by the seed count.
QString withCount(const char* text, int seeds)
{
    // The texts hold emoji, so they are decoded as UTF-8. A text without the placeholder, such as
    // the match win banners, comes back unchanged.
    return QString::fromUtf8(text).replace(QStringLiteral("{n}"), QString::number(seeds));
}

// Returned as a pair so that one branch settles both and the text always belongs to the dance.
struct DanceAndBanner
{
    DanceMove move;
    QString banner;
};

// Expects the dancer that chooseDancer returned. An animal is settled by the table; the other
// characters go on to the occasion and seed rules, where the player, not the character, decides
// between the two sets of dances.
DanceAndBanner chooseDance(AvatarCharacter dancer, int pit, PlayerIndex player, int seeds,
                           const CelebrationAutoOptions& o)
{
    // Animal dancers: one dance each, the banner by occasion (match win before Pasu).
    struct AnimalRow
    {
        // The row is found by this value, so each animal needs one row; an animal without one
        // would fall through to the dances for veera, meena and roboChitti.
        AvatarCharacter dancer;
        DanceMove move;
        // The three texts are alternatives for the same dance; the occasion never changes an
        // animal's move.
        const char* matchWin;
        const char* pasu;
        const char* otherwise;
    };
    static const AnimalRow kAnimals[] = {
        {AvatarCharacter::elephant, DanceMove::elephantTrumpet, "MATCH VICTORY! ROYAL ELEPHANT TRUMPET! 🐘 👑",
         "PASU CLAIMED! ELEPHANT BLESSING! 🐘 🐄 +{n}", "DECORATED ELEPHANT TRUMPET! 🐘 +{n}"},
        {AvatarCharacter::cow, DanceMove::cowMoo, "MATCH VICTORY! SACRED COW AUSPICIOUS BLESSING! 🐄 🏆",
         "PASU CLAIMED! SACRED COW GENTLE MOO! 🐄 +{n}", "SACRED COW JOYFUL MOO & BLESSING! 🐄 +{n}"},
        {AvatarCharacter::puppy, DanceMove::puppyTailChase, "MATCH VICTORY! PLAYFUL PUPPY DANCE! 🐕 🏆",
         "ADORABLE PUPPY CHASING TAIL! 🐕 +{n}", "ADORABLE PUPPY CHASING TAIL! 🐕 +{n}"},
        {AvatarCharacter::kitten, DanceMove::catPitJump, "MATCH VICTORY! KITTEN PIT POUNCE! 🐈 🏆",
         "PLAYFUL KITTEN JUMPS IN PIT! 🐈 +{n}", "PLAYFUL KITTEN JUMPS IN PIT! 🐈 +{n}"},
    };
    for (const AnimalRow& row : kAnimals) {
        if (row.dancer != dancer)
            continue;
        // When both flags are set the match win text is used, in step with the order in
        // chooseDancer.
        const char* text = o.isMatchWin ? row.matchWin : o.isPasu ? row.pasu : row.otherwise;
        return {row.move, withCount(text, seeds)};
    }

    // veera, meena and roboChitti: by occasion and seed count, robot dances for player 2.
    const bool p1 = player == PlayerIndex::player1;
    const bool odd = pit % 2 != 0;
    // Player 1 gets here only with a preferred veera, meena or roboChitti, since otherwise a match
    // win has already chosen the elephant.
    if (o.isMatchWin)
        return {DanceMove::cartwheel, withCount(p1 ? "MATCH VICTORY! GRAND CARTWHEEL ACROSS THE BOARD! 👑"
                                                   : "AI MATCH VICTORY! CARTWHEEL CELEBRATION! 🏆",
                                                seeds)};
    if (o.isPasu)
        return {p1 ? DanceMove::pitRimInvertedOrbit : DanceMove::robotBreakdance,
                withCount("PASU CLAIMED! PIT RIM INVERTED ORBIT! 🐄 +{n}", seeds)};
    // Comes before the parity test, so small captures look the same at odd and even pits. A count
    // of 0 also lands here and reads "+0 SEEDS".
    if (seeds <= 3)
        return {p1 ? DanceMove::pitHop : DanceMove::robotShimmy, withCount("+{n} SEEDS ✨", seeds)};
    // Odd pits with 4 to 7 seeds. Player 1 at pit 3 with 5 seeds and no preference is meena, who
    // gets pitRimInvertedOrbit and a banner ending in "+5".
    if (odd && seeds >= 4 && seeds <= 7)
        return p1 ? DanceAndBanner{DanceMove::pitRimInvertedOrbit,
                                   withCount("PIT RIM INVERTED ORBIT! 🤸 +{n}", seeds)}
                  : DanceAndBanner{DanceMove::robotBreakdance,
                                   withCount("ROBO RIM BREAKDANCE! ⚙️ +{n}", seeds)};
    // Left for even pits with 4 or more seeds and odd pits with 8 or more. Without a preference
    // player 1 does not get this far, because those cases already chose an animal.
    return p1 ? DanceAndBanner{DanceMove::zorvask, withCount("THEATRICAL SQUAT-KICK! 🕺 +{n}", seeds)}
              : DanceAndBanner{DanceMove::robotPopLock, withCount("ROBO POP & LOCK! 🤖 +{n}", seeds)};
}

} // namespace

// Takes a fresh stamp on each call, so two events built from the same arguments compare unequal,
// while a copy keeps the stamp and equals its source. A totalLoops of 0 or less is stored as 1.
CelebrationEvent::CelebrationEvent(AvatarCharacter character, DanceMove move, int pit, QString bannerText,
                                   int totalLoops, bool loopUntilDismissed)
    : _character(character), _pit(pit), _move(move), _bannerText(std::move(bannerText)),
      // A finite dance runs at least once.
      _totalLoops(std::max(1, totalLoops)), _loopUntilDismissed(loopUntilDismissed),
      _timestamp(nextTimestamp())
{
}

CelebrationEvent CelebrationEvent::autoEvent(int pit, PlayerIndex player,
                                             std::optional<AvatarCharacter> preferredCharacter, int seedCount,
                                             AutoOptions options)
{
    // The dancer must be known first, because chooseDance looks it up in the animal table. Both
    // calls get the same pit, player, seeds and options, so their rules agree.
    const AvatarCharacter dancer = chooseDancer(pit, player, preferredCharacter, seedCount, options);
    DanceAndBanner chosen = chooseDance(dancer, pit, player, seedCount, options);
    // An unset totalLoops becomes 1 here; an explicit 0 passes through and is raised to 1 by the
    // constructor. loopUntilDismissed is stored beside the count and does not alter it.
    return CelebrationEvent(dancer, chosen.move, pit, std::move(chosen.banner),
                            options.totalLoops.value_or(1), options.loopUntilDismissed);
}

} // namespace orvanti
