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
    // The largest rectangle painted opaque and square-cornered (a fill, or an image without a
    // picture, which paints as one); an empty rectangle when there is none.
    PixelRect OpaqueCover() const {
        PixelRect best{};
        for (const UiDrawCommand& c : _commands) {
            const bool fill = c.kind == UiDrawKind::FillRect || (c.kind == UiDrawKind::Image && c.sprite.empty());
            if (fill && c.color.a >= 1 && c.cornerRadius <= 0 && c.rect.width * c.rect.height > best.width * best.height)
                best = c.rect;
        }
        return best;
    }

private:
    std::vector<UiDrawCommand> _commands;
};

} // namespace engine
