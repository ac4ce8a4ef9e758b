/*
 * Paints the state of an advertisement onto a 2D canvas and remembers where the close control
 * went. Paint works from back to front: either the banner strip, or a dimmed screen with a card
 * that carries a title, a countdown or closing words, a hint and, when the state allows it, the
 * close control. Sizes scale from a layout of 720 by 1280. Hit tests use the rectangle left by the
 * latest Paint, so they answer for the frame drawn last.
 */
#include "platform/web/AdOverlayView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/AdOverlayState.h"

namespace platform {

using engine::CanvasRect;
using engine::Color;
using engine::TextAlignment;

void AdOverlayView::Paint(const engine::AdOverlayState& state, engine::ICanvas2D& canvas) {
    // Cleared ahead of the early returns, so a frame without the control leaves nothing to hit.
    _close = {};
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    if (w <= 0 || h <= 0) return;
    // The smaller ratio lets the layout fit both ways: 1440 by 1920 gives min(2, 1.5) = 1.5.
    const float unit = std::min(w / 720.0f, h / 1280.0f);

    if (state.bannerShown && !state.fullScreenShowing) {
        // The height is a fraction of the canvas with a floor of 40 units. On 720 by 1280, 0.05
        // gives 64 pixels, while 0.02 gives 25.6 and is raised to 40.
        const float bh = std::max(state.bannerHeight * h, 40.0f * unit);
        canvas.FillRoundedRect({0, h - bh, w, bh}, 0, Color(0.96f, 0.96f, 0.93f, 0.97f));
        canvas.FillRoundedRect({0, h - bh, w, 2.0f * unit}, 0, Color(0.75f, 0.75f, 0.7f, 1));
        canvas.FillRoundedRect({12 * unit, h - bh + bh * 0.25f, 44 * unit, bh * 0.5f}, 6 * unit, Color(0.98f, 0.76f, 0.2f, 1));
        canvas.DrawText("Ad", 34 * unit, h - bh * 0.5f, bh * 0.3f, Color(0.2f, 0.15f, 0.05f, 1), TextAlignment::Center);
        canvas.DrawText("Your banner here: a game you might like", 70 * unit, h - bh * 0.5f, bh * 0.3f,
                        Color(0.25f, 0.25f, 0.3f, 1));
    }
    if (!state.fullScreenShowing) return;

    canvas.FillRoundedRect({0, 0, w, h}, 0, Color(0.05f, 0.06f, 0.1f, 0.92f));
    const bool rewarded = state.format == engine::AdFormat::Rewarded;
    const CanvasRect card{w * 0.1f, h * 0.3f, w * 0.8f, h * 0.34f};
    canvas.FillRoundedRect({card.x, card.y + 10 * unit, card.width, card.height}, 36 * unit, Color(0, 0, 0, 0.35f), 24 * unit);
    canvas.FillRoundedRect(card, 36 * unit, rewarded ? Color(0.36f, 0.3f, 0.75f, 1) : Color(0.2f, 0.5f, 0.75f, 1));
    const float cx = card.x + card.width * 0.5f;
    canvas.DrawText(rewarded ? "Rewarded advertisement" : "Advertisement", cx, card.y + card.height * 0.2f, 40 * unit,
                    Color::White(), TextAlignment::Center);

    char line[48];
    if (state.secondsLeft > 0) {
        // Rounds up, so 2.1 shows 3 and 0.4 shows 1. The tiny subtraction keeps a value a hair
        // above a whole second, such as 3.0000002, from showing 4.
        std::snprintf(line, sizeof line, "%d", static_cast<int>(std::ceil(state.secondsLeft - 1e-6)));
        canvas.DrawTextOutlined(line, cx, card.y + card.height * 0.55f, 120 * unit, Color::White(), Color(0, 0, 0, 0.4f),
                                4 * unit, TextAlignment::Center);
    } else {
        canvas.DrawText(rewarded ? (state.rewardGranted ? "Reward earned!" : "Thanks for watching") : "Thanks for watching",
                        cx, card.y + card.height * 0.55f, 52 * unit, Color::White(), TextAlignment::Center);
    }
    // For a rewarded advertisement the hint follows the reward alone, whether or not the close
    // control is shown.
    const char* hint = rewarded ? (state.rewardGranted ? "Close it to carry on" : "Watch to the end for your reward")
                                : (state.closeShown ? "Close it to carry on" : "The game goes on in a moment");
    canvas.DrawText(hint, cx,
                    card.y + card.height * 0.85f, 30 * unit, Color(1, 1, 1, 0.8f), TextAlignment::Center);

    if (state.closeShown) {
        const float size = 96 * unit;
        // On a canvas 720 wide this is a 96-pixel square at x = 596, y = 28. It is drawn round but
        // stored as the square.
        _close = {w - size - 28 * unit, 28 * unit, size, size};
        canvas.FillRoundedRect({_close.x, _close.y + 4 * unit, size, size}, size * 0.5f, Color(0, 0, 0, 0.35f), 10 * unit);
        canvas.FillRoundedRect(_close, size * 0.5f, Color(0.95f, 0.95f, 0.97f, 1));
        canvas.DrawText("X", _close.x + size * 0.5f, _close.y + size * 0.5f, size * 0.45f, Color(0.15f, 0.15f, 0.2f, 1),
                        TextAlignment::Center);
    }
}

} // namespace platform
