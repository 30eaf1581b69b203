/*
 * Counts how often a position has occurred by packing it into a byte array that serves as the map
 * key.
 */
#include "engine/repetition.h"

namespace orvanti {

RepetitionCounter::Key RepetitionCounter::keyOf(const BoardState& state)
{
    Key key{};
    std::size_t i = 0;
    for (int seeds : state.pits()) {
        key[i++] = static_cast<std::uint8_t>(seeds);
    }
    for (int seeds : state.stores()) {
        key[i++] = static_cast<std::uint8_t>(seeds);
    }
    // The 16-bit mask is split low byte first: rubbish pits 2 and 9 give 0x204, stored as 0x04 and
    // then 0x02.
    key[i++] = static_cast<std::uint8_t>(state.rubbishMask() & 0xFF);
    key[i++] = static_cast<std::uint8_t>(state.rubbishMask() >> 8);
    key[i] = static_cast<std::uint8_t>(storeIndex(state.currentPlayer()));
    return key;
}

int RepetitionCounter::record(const BoardState& state)
{
    // operator[] starts an unseen position at 0, so its first record returns 1.
    return ++_seen[keyOf(state)];
}

int RepetitionCounter::count(const BoardState& state) const
{
    const auto it = _seen.find(keyOf(state));
    return it == _seen.end() ? 0 : it->second;
}

void RepetitionCounter::clear()
{
    _seen.clear();
}

} // namespace orvanti
