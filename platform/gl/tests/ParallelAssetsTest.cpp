// The window opens while the renderer's assets are made on a worker thread, which itself spreads
// the painters and the font over more threads. Whatever the threads do, the pictures must come out
// as they do on one thread: the ThreadSanitizer build runs this to find what they share.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "engine/content/ResourcesStore.h"
#include "platform/gl/AssetPreparation.h"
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

// The browser page makes the same assets one part per task, the font a slice at a time
// (AssetPreparation::BakeFontUntil): in that order they must come out as they do at once, and a
// font that cannot be read is the same error naming it.
TEST(ParallelAssetsTest, AssetsMadeAPartAtATimeAreThoseMadeAtOnce) {
    RendererOptions options;
    options.contentDirectory = engine::ResourcesStore::DefaultContentRoot().string();
    const RendererAssets atOnce = GlRenderer::PrepareAssets(options);
    ASSERT_TRUE(atOnce.ok) << atOnce.error;

    platform::AssetPreparation steps(options);
    for (std::size_t part = 0; part + 1 < platform::AssetPreparation::PartCount; ++part) steps.RunPart(part);
    int slices = 1;
    while (!steps.BakeFontUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(2))) ++slices;
    EXPECT_GT(slices, 1);
    ExpectSameAssets(atOnce, steps.Finish());

    options.fontPath = "/nonexistent/font.ttf";
    platform::AssetPreparation broken(options);
    for (std::size_t part = 0; part + 1 < platform::AssetPreparation::PartCount; ++part) broken.RunPart(part);
    EXPECT_TRUE(broken.BakeFontUntil(std::chrono::steady_clock::now()));
    const RendererAssets failed = broken.Finish();
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find(options.fontPath), std::string::npos) << failed.error;
}

} // namespace
