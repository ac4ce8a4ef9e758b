#pragma once

// The renderer's shaders, from the files in platform/gl/shaders, built in by EmbedShaders.cmake. Each
// is whole (its includes put in) but for the version line, which GlShader chooses, and a vertex
// shader's inputs, which VertexLayout.h declares.
namespace platform::shaders {

extern const char* const MeshVertex;
extern const char* const MeshFragment;
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
extern const char* const SpriteVertex;
extern const char* const SpriteFragment;
extern const char* const CanvasVertex;
extern const char* const CanvasFragment;

} // namespace platform::shaders
