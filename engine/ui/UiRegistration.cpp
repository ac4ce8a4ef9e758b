/*
 * Teaches the component registry how to build the UI components, the audio source and the sprite
 * atlas record from content fields. Each reader typically copies the component's current values
 * into locals, lets FieldReader overwrite them, checks the ranges and then calls the setters, so a
 * field left out keeps what the component already had. Problems are reported through FieldReader's
 * Fail with the field's name. Image and Text share ReadGraphic for the fields common to all
 * graphics.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "engine/content/ResourcesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// Called first by the Image and Text readers, before they read their own fields.
void ReadGraphic(Graphic& g, FieldReader& r) {
    Color color = g.color();
    bool raycast = g.raycastTarget();
    r.Read("color", color);
    r.Read("raycastTarget", raycast);
    g.SetColor(color);
    g.SetRaycastTarget(raycast);
}

// Applies the layout in a fixed order: anchors, pivot and size, then position or stretch, and the
// two offsets last. Ways of saying the same thing twice are refused, so the result does not hang
// on which setter happens to run later.
void ReadUiRect(UiRect& u, FieldReader& r) {
    Vector2 anchorMin = u.anchorMin(), anchorMax = u.anchorMax(), pivot = u.pivot(), size = u.sizeDelta();
    if (r.Has("anchor") && (r.Has("anchorMin") || r.Has("anchorMax")))
        r.Fail("anchor", "give either anchor or anchorMin and anchorMax");
    Vector2 anchor{};
    if (r.Has("anchor")) {
        r.Read("anchor", anchor);
        // A single anchor is shorthand for both corners: [0.5, 1] sets anchorMin and anchorMax to
        // that same point.
        anchorMin = anchorMax = anchor;
    }
    r.Read("anchorMin", anchorMin);
    r.Read("anchorMax", anchorMax);
    r.Read("pivot", pivot);
    r.Read("size", size);
    u.SetAnchors(anchorMin, anchorMax);
    u.SetPivot(pivot);
    u.SetSizeDelta(size);
    // Set only when given, unlike the size and pivot above, which are written back even if
    // unchanged.
    if (r.Has("anchoredPosition")) {
        Vector2 position{};
        r.Read("anchoredPosition", position);
        u.SetAnchoredPosition(position);
    }
    if (r.Has("stretch")) {
        // Pivot is absent from this list because it may be combined with stretch.
        if (r.Has("anchor") || r.Has("anchorMin") || r.Has("anchorMax") || r.Has("size") || r.Has("offsetMin") ||
            r.Has("offsetMax") || r.Has("anchoredPosition"))
            r.Fail("stretch", "stretch sets the anchors, size and position itself");
        std::vector<float> margins;
        r.Read("stretch", margins);
        // The count has to be settled before the four margins are indexed.
        if (margins.size() != 4) r.Fail("stretch", "four margins: [left, top, right, bottom]");
        u.Stretch(margins[0], margins[1], margins[2], margins[3]);
    }
    // Each offset stands alone, so content may give just one of them, and either may go with
    // anchors or a size.
    if (r.Has("offsetMin")) {
        Vector2 offset{};
        r.Read("offsetMin", offset);
        u.SetOffsetMin(offset);
    }
    if (r.Has("offsetMax")) {
        Vector2 offset{};
        r.Read("offsetMax", offset);
        u.SetOffsetMax(offset);
    }
}

} // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
    // These tables hold the spellings content uses for enum fields such as "scaleMode" and
    // "align"; a new enumerator needs an entry here before content can name it.
    registry.RegisterEnum<CanvasScaleMode>(
        {{"Expand", CanvasScaleMode::Expand}, {"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight}});
    registry.RegisterEnum<TextAlignment>({{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    registry.RegisterEnum<TextVerticalAlign>(
        {{"Top", TextVerticalAlign::Top}, {"Middle", TextVerticalAlign::Middle}, {"Bottom", TextVerticalAlign::Bottom}});

    registry.RegisterComponent<Canvas>("Canvas", [](Canvas& c, FieldReader& r) {
        Vector2 resolution = c.referenceResolution();
        CanvasScaleMode mode = c.scaleMode();
        float match = c.matchWidthOrHeight();
        int order = c.sortingOrder();
        r.Read("referenceResolution", resolution);
        r.Read("scaleMode", mode);
        r.Read("matchWidthOrHeight", match);
        r.Read("sortingOrder", order);
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // refused along with zero and negative sides. The match, font size and volume checks use
        // the same form.
        if (!(resolution.x > 0) || !(resolution.y > 0)) r.Fail("referenceResolution", "both sides are more than 0");
        if (!(match >= 0 && match <= 1)) r.Fail("matchWidthOrHeight", "a blend from 0 (width) to 1 (height)");
        c.SetReferenceResolution(resolution);
        c.SetScaleMode(mode);
        c.SetMatchWidthOrHeight(match);
        c.SetSortingOrder(order);
    });
    registry.RegisterComponent<UiRect>("UiRect", ReadUiRect);
    registry.RegisterComponent<Image>("Image", [](Image& i, FieldReader& r) {
        ReadGraphic(i, r);
        std::string sprite = i.spriteName();
        float radius = i.cornerRadius();
        r.Read("sprite", sprite);
        r.Read("cornerRadius", radius);
        // Zero is allowed here, unlike a font size.
        if (radius < 0) r.Fail("cornerRadius", "a radius is 0 or more");
        i.SetSpriteName(sprite);
        i.SetCornerRadius(radius);
    });
    registry.RegisterComponent<Text>("Text", [](Text& t, FieldReader& r) {
        ReadGraphic(t, r);
        std::string text = t.text();
        float size = t.fontSize();
        TextAlignment align = t.align();
        TextVerticalAlign vertical = t.verticalAlign();
        r.Read("text", text);
        r.Read("fontSize", size);
        r.Read("align", align);
        r.Read("verticalAlign", vertical);
        bool shrink = t.shrinkToFit();
        r.Read("shrinkToFit", shrink);
        t.SetShrinkToFit(shrink);
        if (!(size > 0)) r.Fail("fontSize", "a font size is more than 0");
        t.SetText(text);
        t.SetFontSize(size);
        t.SetAlign(align);
        t.SetVerticalAlign(vertical);
    });
    registry.RegisterComponent<Button>("Button", [](Button& b, FieldReader& r) {
        bool interactable = b.interactable();
        r.Read("interactable", interactable);
        b.SetInteractable(interactable);
        // The colours are public members, so they are read straight into place and need no local
        // or setter.
        r.Read("normalColor", b.normalColor);
        r.Read("pressedColor", b.pressedColor);
        r.Read("disabledColor", b.disabledColor);
        // Filled in once the tree is built, before the button wakes and applies its tint.
        r.ReadRef("targetGraphic", b.targetGraphic);
    });
    registry.RegisterComponent<AudioSource>("AudioSource", [](AudioSource& a, FieldReader& r) {
        std::string clip = a.clip();
        float volume = a.volume();
        bool mute = a.mute(), loop = a.loop(), playOnAwake = a.playOnAwake();
        r.Read("clip", clip);
        r.Read("volume", volume);
        r.Read("mute", mute);
        r.Read("loop", loop);
        r.Read("playOnAwake", playOnAwake);
        // Checked before the first setter, so a bad volume is reported with the source still
        // unchanged.
        if (!(volume >= 0 && volume <= 1)) r.Fail("volume", "a volume from 0 to 1");
        a.SetClip(clip);
        a.SetVolume(volume);
        a.SetMute(mute);
        a.SetLoop(loop);
        a.SetPlayOnAwake(playOnAwake);
    });

    // A record rather than a component: its one field names a file, and the sprites come from
    // there.
    registry.RegisterRecord<SpriteAtlas>("SpriteAtlas", [](SpriteAtlas& atlas, FieldReader& r) {
        std::string source;
        r.Read("source", source);
        // The local starts out empty, so a missing field and an empty one get the same message.
        if (source.empty()) r.Fail("source", "the atlas file, relative to the content folder");
        try {
            atlas.LoadFile((ResourcesStore::ContentRoot() / source).string());
        } catch (const SpriteAtlasError& e) {
            // Rethrown through the reader, so the atlas's own message is tied to the "source"
            // field that named the file.
            r.Fail("source", e.what());
        }
    });
}

} // namespace engine
