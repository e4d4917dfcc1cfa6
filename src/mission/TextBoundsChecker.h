#pragma once
// Marks which card text its object shows; it has no behaviour of its own.

#include <cstdint>

#include "engine/Component.h"

namespace velmora {

class TextBoundsChecker : public engine::Component {
public:
    enum class CardFields : std::int32_t { LeftChoice = 0, RightChoice = 1, Mission = 2, Description = 3 };

    CardFields cardField = CardFields::LeftChoice;
};

}  // namespace velmora
