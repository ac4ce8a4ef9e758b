#include <gtest/gtest.h>

#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdRequest.h"
#include "engine/ads/AdSize.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/input/Input.h"
#include "engine/render/ViewEffects.h"
#include "tests/scenario/UiScenarioFixture.h"
#include "tests/support/NullCanvas.h"

using namespace Quorvane;

namespace {

using testsupport::NullCanvas;

// A run with the local network's banner up at the bottom of the screen, loaded as the game's banner
// placement loads it.
class BannerTapScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    bool BannerShown() {
        auto* local = engine::AdNetwork::Local();
        return local && local->Overlay().bannerShown && !local->Overlay().fullScreenShowing;
    }
    // One press and release at a point of the screen, as a window reports it, with the frame it lands in.
    void PressAt(float x, float y) {
        engine::Input& input = engine::Input::Main();
        input.BeginFrame();
        input.SetCanvasSize(720, 1280);
        input.PushPointer({engine::PointerEventType::Down, x, y, 0});
        input.PushPointer({engine::PointerEventType::Up, x, y, 0});
        input.PushPointer({engine::PointerEventType::Click, x, y, 0});
        Frames(1);
        input.BeginFrame();
    }
};

// Every press on the play, down to the banner's top edge, is a tap; a press on the strip is the
// banner's.
TEST_F(BannerTapScenarioTest, WhileABannerShowsNoPressOnThePlayAboveItIsLost) {
    Launch({}, "fill=1,latency=0.1");
    StartFirstRun();
    ASSERT_NE(engine::AdNetwork::Local(), nullptr);
    auto banner = engine::AdNetwork::Local()->CreateBanner("test-banner", engine::AdSize::FullWidthAdaptive(),
                                                           engine::AdPosition::Bottom);
    banner->LoadAd({});
    NullCanvas canvas;
    ASSERT_TRUE(RunUntil([&] { return BannerShown(); }, 3)) << "no banner came";
    // The strip's place is known once it has been painted, as every frame of a window paints it.
    app->session().PaintOverlay(canvas);
    const auto& overlay = engine::AdNetwork::Local()->Overlay();
    engine::ViewEffects shown;
    shown.bannerShare = overlay.bannerHeight;
    const float strip = shown.BottomInsetPixels(720, 1280);
    ASSERT_GT(strip, 40.0f);

    for (const float y : {120.0f, 640.0f, 1000.0f, 1280.0f - strip - 30.0f, 1280.0f - strip - 2.0f}) {
        SCOPED_TRACE(y);
        const int before = CountOf("TapEventData");
        app->session().PaintOverlay(canvas);
        PressAt(360, y);
        EXPECT_EQ(CountOf("TapEventData"), before + 1) << "a press on the play is a tap";
    }
    const int before = CountOf("TapEventData");
    app->session().PaintOverlay(canvas);
    PressAt(100, 1280.0f - strip * 0.5f);
    EXPECT_EQ(CountOf("TapEventData"), before) << "a press on the banner is the banner's";
}

} // namespace
