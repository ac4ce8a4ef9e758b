#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gl/FontBake.h"
#include "platform/gl/RendererAssets.h"
#include "platform/gl/RendererOptions.h"
#include "platform/gl/SpriteImage.h"

namespace platform {

// GlRenderer::PrepareAssets taken apart: the painters, the picture files and the font are
// independent parts, run each by RunPart in any order (together on threads, or one per animation
// frame in a page that must not block), then Finish packs them. A cached copy (AssetCache), when
// there is one, makes every part a no-op.
class AssetPreparation {
public:
    static constexpr std::size_t PartCount = 4;

    explicit AssetPreparation(const RendererOptions& options);
    // True when the cache held the assets: the parts then have nothing to do.
    bool cached() const { return _cached; }
    // Part i of PartCount; parts write nothing they share, so they may run at once.
    void RunPart(std::size_t part);
    // The font's part (the last) a slice at a time, as much as fits before `until`, in place of
    // RunPart: true once it is done.
    bool BakeFontUntil(std::chrono::steady_clock::time_point until);
    // After every part: the packed atlas and the baked font (stored in the cache for next time),
    // or `ok` false with the reason.
    RendererAssets Finish();

private:
    // Where the pictures land; part 2 fills Content and Characters, part 3 bakes the font.
    enum Slot { Builtin, Icons, Content, Characters, SlotCount };

    RendererOptions _options;
    RendererAssets _assets;
    bool _cached = false;
    bool _fontBaked = false;
    std::unique_ptr<FontBake> _fontBake;
    // The characters' pictures are painted with the content's: only those it lacks.
    std::vector<SpriteImage> _slots[SlotCount];
};

} // namespace platform
