/*
 * Produces the renderer's assets, either whole from the disk cache, which the constructor tries
 * first, or by painting sprites in parts, baking the font and packing. The sprite parts fill
 * separate slots and the font goes straight into the assets; Finish then merges the slots, packs
 * them and stores the result. The parts and the font must therefore be done before Finish, which
 * moves the assets out and so serves one call.
 */
#include "platform/gl/AssetPreparation.h"

#include <utility>

#include "AssetCache.h"
#include "BuiltinSprites.h"
#include "CharacterArt.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlSpriteAtlas.h"
#include "platform/gl/GlText.h"
#include "UiIcons.h"

namespace platform {

AssetPreparation::AssetPreparation(const RendererOptions& options) : _options(options) {
    _cached = AssetCache::Load(_options, _assets);
}

void AssetPreparation::RunPart(std::size_t part) {
    if (_cached) return;
    switch (part) {
    case 0: PaintBuiltinSprites(_slots[Builtin]); break;
    case 1: PaintUiIcons(_slots[Icons]); break;
    case 2:
        if (!_options.contentDirectory.empty()) {
            GlSpriteAtlas::LoadDirectory(_options.contentDirectory + "/sprites", _slots[Content]);
            GlSpriteAtlas::LoadAtlasDirectory(_options.contentDirectory + "/atlas", _slots[Content]);
        }
        // Content must be loaded by now, because pictures found in that slot are not painted.
        PaintCharacterArt(_slots[Characters], _slots[Content]);
        break;
    default: _fontBaked = GlText::Bake(GlRenderer::FontPath(_options), _assets.font, _assets.error); break;
    }
}

// True means that no more slices are needed, not that baking succeeded: after a failed Open,
// _fontBaked stays false and Finish skips packing.
bool AssetPreparation::BakeFontUntil(std::chrono::steady_clock::time_point until) {
    if (_cached || _fontBaked) return true;
    if (!_fontBake) {
        _fontBake = std::make_unique<FontBake>();
        if (!_fontBake->Open(GlRenderer::FontPath(_options), _assets.error)) {
            _fontBake.reset();
            return true; // Finish tells the error
        }
    }
    if (!_fontBake->Advance(until, _assets.font)) return false;
    _fontBake.reset();
    _fontBaked = true;
    return true;
}

RendererAssets AssetPreparation::Finish() {
    if (_cached || !_fontBaked) return std::move(_assets);
    // In this order, so that content pictures replace built-in ones of the same name.
    std::vector<SpriteImage> images;
    for (Slot slot : {Builtin, Icons, Characters, Content})
        for (SpriteImage& image : _slots[slot]) images.push_back(std::move(image));
    for (auto& slot : _slots) std::vector<SpriteImage>().swap(slot);
    _assets.ok = GlSpriteAtlas::Pack(std::move(images), _assets.atlas, _assets.error);
    AssetCache::Store(_options, _assets);
    return std::move(_assets);
}

} // namespace platform
