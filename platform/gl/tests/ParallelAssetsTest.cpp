// The window opens while the renderer's assets are made on a worker thread, which itself spreads
// the painters and the font over more threads. Whatever the threads do, the pictures must come out
// as they do on one thread: the ThreadSanitizer build runs this to find what they share.
#include <gtest/gtest.h>

#include <future>

#include "engine/content/ResourcesStore.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/RendererAssets.h"
#include "platform/gl/RendererOptions.h"

namespace {

using platform::GlRenderer;
using platform::RendererAssets;
using platform::RendererOptions;

void ExpectSameAssets(const RendererAssets& expected, const RendererAssets& made) {
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.atlas.width, expected.atlas.width);
    EXPECT_EQ(made.atlas.height, expected.atlas.height);
    EXPECT_TRUE(made.atlas.levels == expected.atlas.levels) << "the atlas' pixels differ";
    ASSERT_EQ(made.atlas.regions.size(), expected.atlas.regions.size());
    for (const auto& [name, region] : expected.atlas.regions) EXPECT_TRUE(made.atlas.regions.contains(name)) << name;
    EXPECT_TRUE(made.font.pixels == expected.font.pixels) << "the font's distance field differs";
    EXPECT_EQ(made.font.extra.size(), expected.font.extra.size());
    EXPECT_EQ(made.font.kerning.size(), expected.font.kerning.size());
}

TEST(ParallelAssetsTest, AssetsMadeOnWorkerThreadsAtOnceAreThoseMadeOnTheCallingThread) {
    RendererOptions options;
    options.contentDirectory = engine::ResourcesStore::DefaultContentRoot().string();
    const RendererAssets alone = GlRenderer::PrepareAssets(options);
    ASSERT_TRUE(alone.ok) << alone.error;
    ASSERT_FALSE(alone.atlas.regions.empty());

    // Two at once: what one preparation keeps in a shared place, the other tramples.
    auto first = std::async(std::launch::async, [&options] { return GlRenderer::PrepareAssets(options); });
    auto second = std::async(std::launch::async, [&options] { return GlRenderer::PrepareAssets(options); });
    ExpectSameAssets(alone, first.get());
    ExpectSameAssets(alone, second.get());
}

} // namespace
