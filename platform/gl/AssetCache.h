#pragma once
#include <string>

#include "platform/gl/RendererAssets.h"
#include "platform/gl/RendererOptions.h"

namespace platform {

// The renderer's CPU-made assets (the packed sprite atlas and the font's distance field) kept on disk
// after the first launch, so later launches read one file instead of painting and baking again. The
// file is keyed by this build (its GNU build id) and by every byte of the content it was made from
// (the font file, the sprites/ and atlas/ folders), and carries a checksum of its own: a file that is
// short, broken, from another build or from other content is not used, and is replaced by the fresh
// assets. Written under a temporary name and renamed, so a reader never sees half a file. A folder
// that cannot be written only means there is no cache.
class AssetCache {
public:
    // The name of the file in RendererOptions::cacheDirectory.
    static constexpr const char* FileName = "renderer-assets.bin";

    // Fills `out` from the cache when it holds the assets of exactly these options' content and this
    // build; false, with `out` untouched, otherwise (no folder named, no file, or one not to trust).
    static bool Load(const RendererOptions& options, RendererAssets& out);
    // Keeps the assets for the next launch; any failure leaves no file behind and is not an error.
    static void Store(const RendererOptions& options, const RendererAssets& assets);

    // What the file is keyed by; empty when it cannot be told (no build id, unreadable content).
    static std::string Key(const RendererOptions& options);
};

} // namespace platform
