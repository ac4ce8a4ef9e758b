#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

// A key press, by name: "space", "enter", "escape", "up", "down", "left", "right", "backspace",
// "tab", "f1".."f12", letters and digits as themselves ("a", "7").
class KeyEvent {
public:
    static constexpr std::size_t MaxNameLength = 15;
    KeyEvent() = default;
    explicit KeyEvent(std::string_view name);
    std::string_view name() const { return {_name.data(), _length}; }

private:
    std::array<char, MaxNameLength + 1> _name{};
    std::size_t _length = 0;
};

} // namespace engine
