#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component that acts the moment a press starts on its element.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

} // namespace engine
