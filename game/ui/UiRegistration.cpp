#include "game/ui/UiRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "game/ui/AnimationButton.h"
#include "game/ui/BuyCharacterButton.h"
#include "game/ui/ChangeCharacterButton.h"
#include "game/ui/CharacterImageData.h"
#include "game/ui/CheatButton.h"
#include "game/ui/Coins.h"
#include "game/ui/ConfirmTapButtton.h"
#include "game/ui/DefeatPanelScreen.h"
#include "game/ui/FreeCoinButton.h"
#include "game/ui/FreeCoinScreenLayer.h"
#include "game/ui/InfoPanelScreen.h"
#include "game/ui/InputAreaHandler.h"
#include "game/ui/LoadScreen.h"
#include "game/ui/NoCoinsPanelScreen.h"
#include "game/ui/PlayButton.h"
#include "game/ui/RateUsScreenLayer.h"
#include "game/ui/ReturnOutDefeatPanelMainMenuButton.h"
#include "game/ui/Score.h"
#include "game/ui/ScoreBest.h"
#include "game/ui/ForgivingTapsSwitch.h"
#include "game/ui/SettingLayerScreen.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/StartButton.h"
#include "game/ui/StartGameFadeScreen.h"
#include "game/ui/StartScreen.h"
#include "game/ui/TapHintFade.h"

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
    registry.RegisterComponent<TapHintFade>("TapHintFade");

    registry.RegisterEnum<ButtonDirection>(
        {{"None", ButtonDirection::None}, {"Left", ButtonDirection::Left}, {"Right", ButtonDirection::Right}});
    registry.RegisterRecord<Data::CharacterImageData>("CharacterImageData", &Data::CharacterImageData::ReadFields);
    registry.RegisterComponent<PlayButton>("PlayButton");
    registry.RegisterComponent<BuyCharacterButton>("BuyCharacterButton");
    registry.RegisterComponent<ChangeCharacterButton>("ChangeCharacterButton", &ChangeCharacterButton::ReadFields);
    registry.RegisterComponent<StartScreen>("StartScreen", &StartScreen::ReadFields);
    registry.RegisterComponent<ReturnOutDefeatPanelMainMenuButton>("ReturnOutDefeatPanelMainMenuButton");
    registry.RegisterComponent<DefeatPanelScreen>("DefeatPanelScreen", &DefeatPanelScreen::ReadFields);
    registry.RegisterComponent<NoCoinsPanelScreen>("NoCoinsPanelScreen");
    registry.RegisterComponent<FreeCoinButton>("FreeCoinButton");
    registry.RegisterComponent<FreeCoinScreenLayer>("FreeCoinScreenLayer", &FreeCoinScreenLayer::ReadFields);
    registry.RegisterComponent<SettingLayerScreen>("SettingLayerScreen", &SettingLayerScreen::ReadFields);
    registry.RegisterComponent<ForgivingTapsSwitch>("ForgivingTapsSwitch", &ForgivingTapsSwitch::ReadFields);
    registry.RegisterComponent<RateUsScreenLayer>("RateUsScreenLayer", &RateUsScreenLayer::ReadFields);
}

} // namespace Quorvane::UI
