/*
 * Draws the advertisement described by an AdOverlayState, full screen or as a bottom banner, and
 * takes the input that belongs to it away from the game. Paint and Filter are joined by the
 * rectangles that painting leaves in _close, _banner and _open: input is tested against the layout
 * last painted, so nothing can be hit before it has been drawn. The layer changes no advertisement
 * state itself; Filter reports a close or an opened link through its callbacks. What it hands back
 * is either the caller's own frame or the reused _passed.
 */
#include "session/AdOverlayLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/AdOverlayState.h"
#include "engine/content/StringTable.h"
#include "engine/render/ICanvas2D.h"

namespace Quorvane::Session {

using engine::CanvasRect;
using engine::Color;
using engine::TextAlignment;

namespace {

// The game's own panel colours, so that the placeholder sits well beside its screens.
constexpr Color kBackdrop{0.06f, 0.08f, 0.15f, 0.98f};
constexpr Color kCard{0.99f, 0.97f, 0.93f, 1};
constexpr Color kInk{0.15f, 0.18f, 0.32f, 1};
constexpr Color kMutedInk{0.42f, 0.45f, 0.55f, 1};
constexpr Color kAdBadge{0.99f, 0.77f, 0.2f, 1};
constexpr Color kAdBadgeInk{0.27f, 0.18f, 0.02f, 1};
constexpr Color kShadow{0, 0, 0, 0.35f};

// A press this close to the close control still counts: fingers and quick mice miss by a little.
constexpr float kCloseSlop = 16.0f;

std::string_view Tr(std::string_view key) { return engine::StringTable::Get(key); }

// Rounds up, so 2.3 seconds left reads 3 and the count stays at 1 until the time is out. The small
// subtraction keeps a rounding error such as 3.0000001 from showing as 4.
int SecondsShown(double secondsLeft) { return static_cast<int>(std::ceil(secondsLeft - 1e-6)); }

} // namespace

void AdOverlayLayer::Paint(const engine::AdOverlayState& state, engine::ICanvas2D& canvas) {
    // Cleared before anything can return, so a control that this paint does not draw keeps no
    // pressable area from an earlier one.
    _close = {};
    _banner = {};
    _open = {};
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    if (w <= 0 || h <= 0) return;
    // Sizes are in units of a 720 by 1280 layout, and the tighter side decides: a 1280 by 720
    // canvas gives min(1.78, 0.5625) = 0.5625.
    const float unit = std::min(w / 720.0f, h / 1280.0f);
    if (state.fullScreenShowing) {
        PaintFullScreen(state, canvas, unit);
        return;
    }
    if (state.bannerShown) {
        // The state gives the height as a share of the canvas, with a floor of 48 units: on 720 by
        // 1280, a share of 0.1 gives 128 pixels, while 0.02 would give 25.6 and becomes 48.
        const float height = std::max(state.bannerHeight * h, 48.0f * unit);
        _banner = {0, h - height, w, height};
        PaintBanner(canvas, unit);
    }
}

void AdOverlayLayer::PaintFullScreen(const engine::AdOverlayState& state, engine::ICanvas2D& canvas, float unit) {
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    const bool rewarded = state.format == engine::AdFormat::Rewarded;
    canvas.FillRoundedRect({0, 0, w, h}, 0, kBackdrop);

    // The badge every advertisement carries, top left.
    const CanvasRect badge{28 * unit, 44 * unit, 72 * unit, 44 * unit};
    canvas.FillRoundedRect(badge, 12 * unit, kAdBadge);
    canvas.DrawText(Tr("ad.badge"), badge.x + badge.width * 0.5f, badge.y + badge.height * 0.5f, 24 * unit, kAdBadgeInk,
                    TextAlignment::Center);

    // On a 720 by 1280 canvas the card is 620 by 700 with its corner at (50, 290); the measures
    // below are taken from it.
    const float cardWidth = std::min(w - 56 * unit, 620 * unit);
    const float cardHeight = std::min(h - 260 * unit, 700 * unit);
    const CanvasRect card{(w - cardWidth) * 0.5f, (h - cardHeight) * 0.5f, cardWidth, cardHeight};
    const float radius = 44 * unit;
    canvas.FillRoundedRect(card, radius, kCard);
    const float cx = card.x + card.width * 0.5f;

    canvas.DrawText(Tr(rewarded ? "ad.titleRewarded" : "ad.title"), cx, card.y + 64 * unit, 40 * unit, kInk,
                    TextAlignment::Center);
    canvas.DrawText(Tr("ad.placeholder"), cx, card.y + 108 * unit, 22 * unit, kMutedInk,
                    TextAlignment::Center);

    // The "creative": a little landscape with a play button, clearly not the game.
    const CanvasRect art{card.x + 36 * unit, card.y + 144 * unit, card.width - 72 * unit, card.height * 0.42f};
    const float artRadius = 28 * unit;
    canvas.FillRoundedRect(art, artRadius, rewarded ? Color(0.47f, 0.4f, 0.86f, 1) : Color(0.33f, 0.6f, 0.92f, 1));
    // This band ends at 69% of the picture's height and the ground starts at 68%, so the two
    // overlap and leave no gap.
    canvas.FillRoundedRect({art.x, art.y + art.height * 0.44f, art.width, art.height * 0.25f}, 0,
                           rewarded ? Color(0.6f, 0.52f, 0.92f, 1) : Color(0.53f, 0.75f, 0.97f, 1));
    const float sun = art.height * 0.22f;
    canvas.FillRoundedRect({art.x + art.width * 0.76f, art.y + art.height * 0.12f, sun, sun}, sun * 0.5f,
                           Color(1.0f, 0.86f, 0.35f, 1));
    const float ground = art.height * 0.32f;
    canvas.FillRoundedRect({art.x, art.y + art.height - ground, art.width, ground}, artRadius, Color(0.42f, 0.72f, 0.38f, 1));
    // Painted over the ground's top edge to square off its rounded upper corners; only the lower
    // ones stay round, in line with the picture's.
    canvas.FillRoundedRect({art.x, art.y + art.height - ground, art.width, artRadius}, 0, Color(0.42f, 0.72f, 0.38f, 1));
    const float play = std::min(art.height * 0.42f, 130 * unit);
    const CanvasRect playRect{art.x + (art.width - play) * 0.5f, art.y + (art.height - play) * 0.45f, play, play};
    canvas.FillRoundedRect({playRect.x, playRect.y + 6 * unit, play, play}, play * 0.5f, Color(0, 0, 0, 0.25f), 12 * unit);
    canvas.FillRoundedRect(playRect, play * 0.5f, Color(1, 1, 1, 0.96f));
    const float icon = play * 0.5f;
    const CanvasRect iconRect{playRect.x + (play - icon) * 0.5f + icon * 0.06f, playRect.y + (play - icon) * 0.5f, icon, icon};
    // If the image cannot be drawn, a plain character stands in, so the button is never blank.
    if (!canvas.DrawImage("UI_Icon_Play", iconRect, kInk))
        canvas.DrawText(">", playRect.x + play * 0.5f, playRect.y + play * 0.5f, play * 0.5f, kInk, TextAlignment::Center);

    // The countdown under the picture, then what happens when it ends.
    const float below = art.y + art.height;
    // What the card has left under the picture is shared out by proportion. On 720 by 1280 the
    // picture ends at 728, which leaves 262: the dial is 112 wide, centred near 838, and the line
    // of text sits near 948.
    const float rest = card.y + card.height - below;
    const float dial = std::min(112 * unit, rest * 0.5f);
    const float dialY = below + rest * 0.42f;
    std::string_view line;
    if (state.secondsLeft > 0) {
        const CanvasRect dialRect{cx - dial * 0.5f, dialY - dial * 0.5f, dial, dial};
        canvas.FillRoundedRect(dialRect, dial * 0.5f, rewarded ? Color(0.43f, 0.36f, 0.82f, 1) : Color(0.25f, 0.52f, 0.9f, 1));
        char seconds[12];
        std::snprintf(seconds, sizeof seconds, "%d", SecondsShown(state.secondsLeft));
        canvas.DrawText(seconds, cx, dialY, dial * 0.5f, Color::White(), TextAlignment::Center);
        // While the count runs, a rewarded advertisement keeps its reward line even when the close
        // control is up; the others say whether they may be closed yet.
        line = Tr(rewarded ? "ad.watchForReward" : (state.closeShown ? "ad.mayClose" : "ad.goesOn"));
    } else {
        // The end of the countdown is not enough: without rewardGranted, a rewarded advertisement
        // shows the plain thanks.
        const bool earned = rewarded && state.rewardGranted;
        canvas.DrawText(Tr(earned ? "ad.rewardEarned" : "ad.thanks"), cx, dialY, 44 * unit,
                        earned ? Color(0.2f, 0.62f, 0.36f, 1) : kInk, TextAlignment::Center);
        line = Tr(state.closeShown ? "ad.closeToCarryOn" : "ad.goesOn");
    }
    canvas.DrawText(line, cx, card.y + card.height - rest * 0.16f, 26 * unit, kMutedInk, TextAlignment::Center);

    // Returning here leaves _close empty, which is how HitsClose knows that there is no control to
    // hit.
    if (!state.closeShown) return;
    const float size = 92 * unit;
    _close = {w - size - 28 * unit, 20 * unit, size, size};
    canvas.FillRoundedRect({_close.x, _close.y + 5 * unit, size, size}, size * 0.5f, kShadow, 12 * unit);
    canvas.FillRoundedRect(_close, size * 0.5f, Color(0.97f, 0.97f, 0.98f, 1));
    const float cross = size * 0.46f;
    const CanvasRect crossRect{_close.x + (size - cross) * 0.5f, _close.y + (size - cross) * 0.5f, cross, cross};
    if (!canvas.DrawImage("UI_Icon_Close", crossRect, kInk))
        canvas.DrawText("X", _close.x + size * 0.5f, _close.y + size * 0.5f, size * 0.45f, kInk, TextAlignment::Center);
}

void AdOverlayLayer::PaintBanner(engine::ICanvas2D& canvas, float unit) {
    const CanvasRect& b = _banner;
    // The shadow reaches 2 pixels below the banner's top edge, and the panel painted next covers
    // that part, so no seam shows between them.
    canvas.FillRoundedRect({b.x, b.y - 8 * unit, b.width, 8 * unit + 2}, 0, Color(0, 0, 0, 0.12f), 8 * unit);
    canvas.FillRoundedRect(b, 0, Color(0.98f, 0.98f, 0.96f, 1));
    canvas.FillRoundedRect({b.x, b.y, b.width, 2 * unit}, 0, Color(0.8f, 0.8f, 0.76f, 1));
    const float mid = b.y + b.height * 0.5f;
    const float text = std::min(b.height * 0.28f, 26 * unit);
    const CanvasRect badge{16 * unit, mid - text * 0.85f, text * 2.4f, text * 1.7f};
    canvas.FillRoundedRect(badge, 8 * unit, kAdBadge);
    canvas.DrawText(Tr("ad.badge"), badge.x + badge.width * 0.5f, mid, text * 0.8f, kAdBadgeInk, TextAlignment::Center);
    const float left = badge.x + badge.width + 16 * unit;
    canvas.DrawText(Tr("ad.title"), left, mid - text * 0.6f, text, kInk);
    canvas.DrawText(Tr("ad.bannerLine"), left, mid + text * 0.75f, text * 0.8f, kMutedInk);
    const float buttonWidth = 132 * unit, buttonHeight = std::min(b.height * 0.6f, 52 * unit);
    const CanvasRect button{b.width - buttonWidth - 18 * unit, mid - buttonHeight * 0.5f, buttonWidth, buttonHeight};
    // Kept for Filter, which opens the link only for a click inside this button.
    _open = button;
    canvas.FillRoundedRect(button, buttonHeight * 0.5f, Color(0.25f, 0.52f, 0.9f, 1));
    canvas.DrawText(Tr("ad.open"), button.x + buttonWidth * 0.5f, mid, buttonHeight * 0.42f, Color::White(), TextAlignment::Center);
}

bool AdOverlayLayer::HitsClose(float x, float y) const {
    // Without this check the slop would turn an empty rectangle into a 32 pixel square around the
    // canvas origin.
    if (_close.width <= 0) return false;
    // The slop is in canvas pixels and does not scale with the layout: a 92 pixel control at (600,
    // 20) takes presses from (584, 4) to (708, 128).
    const CanvasRect wide{_close.x - kCloseSlop, _close.y - kCloseSlop, _close.width + 2 * kCloseSlop,
                          _close.height + 2 * kCloseSlop};
    return wide.Contains(x, y);
}

// Returns the frame itself when no advertisement takes part, otherwise _passed, which the next
// filtering call refills; use the result before calling again.
const engine::Input& AdOverlayLayer::Filter(const engine::Input& frame, const engine::AdOverlayState& state,
                                            const std::function<bool()>& pressClose,
                                            const std::function<void(const std::string&)>& pressOpen) {
    // A banner that the state already reports but that has not been painted yet takes no input.
    const bool banner = state.bannerShown && _banner.height > 0;
    if (!state.fullScreenShowing && !banner) return frame;
    _passed.BeginFrame();
    _passed.SetCanvasSize(frame.canvasWidth(), frame.canvasHeight());

    if (state.fullScreenShowing) {
        // Escape obeys the same rule as the pointer: it does nothing until the close control is
        // up.
        bool close = state.closeShown && frame.WasKeyPressed("escape");
        // A window reports clicks; a page reports presses and releases only, which may fall in
        // different frames: a press and a release both on the control close it too.
        for (const engine::PointerEvent& e : frame.pointerEvents()) {
            const bool onClose = e.button == 0 && HitsClose(e.x, e.y);
            if (e.type == engine::PointerEventType::Down) {
                // A press elsewhere clears the mark, so sliding onto the control and releasing
                // there does not close the advertisement.
                _closePressed = onClose;
            } else if (e.type == engine::PointerEventType::Up) {
                if (_closePressed && onClose && state.closeShown) close = true;
                _closePressed = false;
            } else if (onClose && state.closeShown) {
                close = true;
            }
        }
        // Press, release and click only set the flag, so a frame that holds all three asks to
        // close once.
        if (close && pressClose) pressClose();
        // Nothing was copied into _passed, so the game sees no pointer or key events under a
        // full-screen advertisement.
        return _passed;
    }
    _closePressed = false;

    // A press on the banner is the banner's; releases still go through, so that a press the game
    // saw begin is also seen to end.
    for (const engine::PointerEvent& e : frame.pointerEvents()) {
        // A click on the button with an empty link opens nothing, yet it is still kept from the
        // game by the test below.
        if (e.type == engine::PointerEventType::Click && e.button == 0 && _open.Contains(e.x, e.y) && pressOpen &&
            !state.bannerLink.empty())
            pressOpen(state.bannerLink);
        if (e.type != engine::PointerEventType::Up && _banner.Contains(e.x, e.y)) continue;
        _passed.PushPointer(e);
    }
    // The banner claims no keys, so they all go through, escape included.
    for (const engine::KeyEvent& key : frame.keyEvents()) _passed.PushKey(key.name());
    return _passed;
}

} // namespace Quorvane::Session
