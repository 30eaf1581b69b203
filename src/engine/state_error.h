#pragma once

#include <stdexcept>

namespace orvanti {

// A state the engine cannot go on from (a move that does not end, a computer turn without a legal pit).
class StateError : public std::logic_error
{
  public:
    using std::logic_error::logic_error;
};

// A move that did not finish within the drop limit; such a move can never be played.
class DropLimitError : public StateError
{
  public:
    using StateError::StateError;
};

} // namespace orvanti
