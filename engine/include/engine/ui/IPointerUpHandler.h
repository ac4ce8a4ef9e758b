#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component told when a press that started on its element ends, wherever the pointer is then.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

} // namespace engine
