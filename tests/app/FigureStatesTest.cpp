#include <gtest/gtest.h>

#include "game/hazards/CoinChestTrigger.h"
#include "platform/gl/FigureStates.h"

namespace {

// The renderer may not include the game, so it keeps the names of the states it poses itself: a
// state the game renames would silently stop moving on screen. This is where both are in sight.
TEST(FigureStatesTest, TheStatesTheGamePlaysAreTheOnesTheRendererPoses) {
    using platform::FigureState;
    EXPECT_EQ(platform::FigureStateOf(Quorvane::GameCore::CoinChestTrigger::OpenState), FigureState::ChestOpen);
    EXPECT_EQ(platform::FigureStateOf("Dance"), FigureState::Other);
}

} // namespace
