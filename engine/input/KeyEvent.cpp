#include "engine/input/KeyEvent.h"

#include <algorithm>

namespace engine {

KeyEvent::KeyEvent(std::string_view name) {
    // Longer names are no key the game knows; cut rather than refuse, the name still compares unequal.
    _length = std::min(name.size(), MaxNameLength);
    std::copy_n(name.data(), _length, _name.data());
}

} // namespace engine
