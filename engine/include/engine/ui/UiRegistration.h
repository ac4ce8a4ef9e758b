#pragma once

namespace engine {

class ComponentRegistry;

// Makes the user-interface and audio components nameable in content files, with their fields
// (every component also takes "enabled"):
//   Canvas       referenceResolution [w, h], scaleMode "Expand" | "MatchWidthOrHeight",
//                matchWidthOrHeight, sortingOrder
//   UiRect       anchor (sets both anchors), anchorMin, anchorMax, pivot, size, anchoredPosition,
//                then offsetMin / offsetMax, or stretch [left, top, right, bottom] (fills the parent
//                with margins); canvas units, top-left origin, y down
//   Image        sprite, color, cornerRadius, raycastTarget
//   Text         text, fontSize, color, align "Left" | "Center" | "Right",
//                verticalAlign "Top" | "Middle" | "Bottom", raycastTarget
//   Button       interactable, targetGraphic (path), normalColor, pressedColor, disabledColor
//   AudioSource  clip, volume, mute, loop, playOnAwake
// and the record type SpriteAtlas (field "source": the atlas file, relative to content/).
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace engine
