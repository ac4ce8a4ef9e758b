#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component that acts when its element is clicked: pressed and released over the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

} // namespace engine
