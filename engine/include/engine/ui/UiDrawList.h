#pragma once
#include <vector>

#include "engine/ui/UiDrawCommand.h"

namespace engine {

// The user interface of one frame, back to front. Kept by the front end from frame to frame, so
// once it has grown to the busiest screen, filling it again allocates nothing.
class UiDrawList {
public:
    UiDrawList() { _commands.reserve(256); }
    void Clear() { _commands.clear(); }
    void Add(const UiDrawCommand& command) { _commands.push_back(command); }
    const std::vector<UiDrawCommand>& commands() const { return _commands; }
    std::size_t size() const { return _commands.size(); }
    bool empty() const { return _commands.empty(); }
    const UiDrawCommand& operator[](std::size_t i) const { return _commands[i]; }
    // For presentation that changes what is drawn (not the scene) between building and painting.
    UiDrawCommand& at(std::size_t i) { return _commands[i]; }

private:
    std::vector<UiDrawCommand> _commands;
};

} // namespace engine
