/*
 * Takes the save-status banner through one refusal and one recovery, once for each kind of store
 * failure. The fixture puts a store that can be told to refuse writes behind PlayerPrefs and
 * creates the banner in a bare scene; after that the scene's ticks do the work. A change that
 * cannot be written brings the banner up, and a tick that gets it written takes it down. Expected
 * texts come from the banner's own functions, so rewording them needs no change here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ui/SaveStatusBanner.h"
#include "tests/engine/RefusingStoreFixture.h"

using Quorvane::UI::SaveStatusBanner;
using engine::StoreFailure;

namespace {

class UiSaveStatusBannerTest : public ::testing::TestWithParam<StoreFailure> {
protected:
    void SetUp() override {
        engine::Canvas::SetScreenSize(720, 1280);
        auto owned = std::make_unique<storetest::RefusingStore>();
        // Taken before the move on the next line empties `owned`; PlayerPrefs holds the store
        // until TearDown installs null.
        store = owned.get();
        engine::PlayerPrefs::Install(std::move(owned));
        banner = &SaveStatusBanner::Create(scene);
        scene.Tick(0.02f);
    }
    void TearDown() override { engine::PlayerPrefs::Install(nullptr); }
    std::string Detail() const { return scene.Find("SaveStatusDetail", true)->GetComponent<engine::Text>()->text(); }

    engine::Scene scene;
    storetest::RefusingStore* store = nullptr;
    SaveStatusBanner* banner = nullptr;
};

TEST_P(UiSaveStatusBannerTest, ShowsWhileAChangeWaitsAndGoesOnceTheFrameStoresIt) {
    EXPECT_FALSE(banner->IsShown());
    store->refusal = GetParam();
    engine::PlayerPrefs::SetInt("Coins", 8);
    for (int frame = 0; frame < 3; ++frame) scene.Tick(0.02f);
    EXPECT_TRUE(banner->IsShown());
    EXPECT_EQ(scene.Find("SaveStatusTitle", true)->GetComponent<engine::Text>()->text(), SaveStatusBanner::Title());
    EXPECT_EQ(Detail(), SaveStatusBanner::Explanation(GetParam()));
    EXPECT_FALSE(store->HasKey("Coins"));

    // No second SetInt follows, so only the tick can bring the waiting 8 to the store.
    store->refusal.reset();
    scene.Tick(0.02f);
    EXPECT_FALSE(banner->IsShown()) << "the frame's retry stored the change";
    EXPECT_EQ(store->FindInt("Coins"), 8);
}

INSTANTIATE_TEST_SUITE_P(Failures, UiSaveStatusBannerTest,
                         ::testing::Values(StoreFailure::DiskFull, StoreFailure::Locked, StoreFailure::Other),
                         [](const auto& info) {
                             switch (info.param) {
                                 case StoreFailure::DiskFull: return "DiskFull";
                                 case StoreFailure::Locked: return "Locked";
                                 case StoreFailure::Other: break;
                             }
                             return "Other";
                         });

} // namespace
