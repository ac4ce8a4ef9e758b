#include "game/ui/UiRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "game/ui/AnimationButton.h"
#include "game/ui/CheatButton.h"
#include "game/ui/Coins.h"
#include "game/ui/ConfirmTapButtton.h"
#include "game/ui/InfoPanelScreen.h"
#include "game/ui/InputAreaHandler.h"
#include "game/ui/LoadScreen.h"
#include "game/ui/Score.h"
#include "game/ui/ScoreBest.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/StartButton.h"
#include "game/ui/StartGameFadeScreen.h"

namespace Quorvane::UI {

void RegisterUiTypes(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<SimpleButton>("SimpleButton");
    registry.RegisterComponent<AnimationButton>("AnimationButton");
    registry.RegisterComponent<StartButton>("StartButton");
    // Registered in every build, so one scene file serves all: outside debug builds it removes itself.
    registry.RegisterComponent<CheatButton>("CheatButton");
    registry.RegisterComponent<ConfirmTapButtton>("ConfirmTapButtton");
    registry.RegisterComponent<InputAreaHandler>("InputAreaHandler");
    registry.RegisterComponent<LoadScreen>("LoadScreen");
    registry.RegisterComponent<InfoPanelScreen>("InfoPanelScreen");
    registry.RegisterComponent<Coins>("Coins");
    registry.RegisterComponent<Score>("Score");
    registry.RegisterComponent<ScoreBest>("ScoreBest");
    registry.RegisterComponent<StartGameFadeScreen>("StartGameFadeScreen");
}

} // namespace Quorvane::UI
