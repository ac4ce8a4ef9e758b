#pragma once
#include <string>

#include "platform/gl/GlText.h"

namespace platform {

// How the renderer is set up.
struct RendererOptions {
    // Shaders for GL ES 3 (true) or desktop GL 3.3 core (false).
    bool gles = false;
    // The content folder: PNG files in its sprites/ and textured atlases in its atlas/ join (and
    // replace by name) the built-in pictures. Empty for the built-in ones alone.
    std::string contentDirectory;
    // The font file; empty for the content folder's (GlText::ContentFontFile), or, with no content
    // folder named, the content root's.
    std::string fontPath;
    // Multisampling of the 3D view; 0 or 1 for none, -1 for 4 on a GPU and none on a software
    // rasterizer. Falls back to none where unsupported.
    int samples = -1;
    // Where the atlas and the font's distance field are kept between launches (AssetCache); empty
    // for no cache.
    std::string cacheDirectory;
    // Texels a side of the sun's shadow map; 0 for no shadows.
    int shadowMapSize = 1024;
    // The 3D view's programs and buffers made after Initialize rather than in it: one step a frame
    // while the interface covers the whole window (ViewEffects::Covers), all at once in the first
    // frame that shows the view. A launch's first frame, its load screen, then waits for none of
    // them. A program that fails to build then leaves the view out, with the error logged.
    bool deferScenePasses = false;
};

} // namespace platform
