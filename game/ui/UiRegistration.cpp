/*
 * Ties the type names written in content files to the UI classes. Types with authored fields also
 * pass a ReadFields function; the others are registered by name alone. Besides components, one
 * enum and one record are made known here, because authored fields refer to them.
 */
#include "game/ui/UiRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "ui/AnimationButton.h"
#include "ui/BuyCharacterButton.h"
#include "ui/ChangeCharacterButton.h"
#include "ui/CharacterImageData.h"
#include "ui/CheatButton.h"
#include "ui/Coins.h"
#include "ui/ConfirmTapButtton.h"
#include "ui/DefeatPanelScreen.h"
#include "ui/FreeCoinButton.h"
#include "ui/FreeCoinScreenLayer.h"
#include "ui/InfoPanelScreen.h"
#include "ui/InputAreaHandler.h"
#include "ui/LoadScreen.h"
#include "ui/NoCoinsPanelScreen.h"
#include "ui/PlayButton.h"
#include "ui/RateUsScreenLayer.h"
#include "ui/ReturnOutDefeatPanelMainMenuButton.h"
#include "ui/Score.h"
#include "ui/ScoreBest.h"
#include "ui/ForgivingTapsSwitch.h"
#include "ui/SettingLayerScreen.h"
#include "ui/SimpleButton.h"
#include "ui/StartButton.h"
#include "ui/StartGameFadeScreen.h"
#include "ui/StartScreen.h"
#include "ui/TapHintFade.h"

namespace Quorvane::UI {

// The strings belong to the content format: a class can be renamed freely as long as its string
// stays, but a changed string needs the scene files changed with it.
void RegisterUiTypes(engine::ComponentRegistry& registry) {
    // The base class is registered as well, so content can use it directly as a button that only
    // plays the click sound.
    registry.RegisterComponent<SimpleButton>("SimpleButton");
    registry.RegisterComponent<AnimationButton>("AnimationButton");
    registry.RegisterComponent<StartButton>("StartButton");
    // Registered in every build, so one scene file serves all: outside debug builds it removes itself.
    registry.RegisterComponent<CheatButton>("CheatButton");
    // The class and the string share this spelling with three t's in a row, and content has to use
    // it too.
    registry.RegisterComponent<ConfirmTapButtton>("ConfirmTapButtton");
    registry.RegisterComponent<InputAreaHandler>("InputAreaHandler");
    registry.RegisterComponent<LoadScreen>("LoadScreen");
    registry.RegisterComponent<InfoPanelScreen>("InfoPanelScreen");
    registry.RegisterComponent<Coins>("Coins");
    registry.RegisterComponent<Score>("Score");
    registry.RegisterComponent<ScoreBest>("ScoreBest");
    registry.RegisterComponent<StartGameFadeScreen>("StartGameFadeScreen");
    registry.RegisterComponent<TapHintFade>("TapHintFade");

    // Lets content give a direction as a word. StartScreen tells its left arrow from its right one
    // by this value.
    registry.RegisterEnum<ButtonDirection>(
        {{"None", ButtonDirection::None}, {"Left", ButtonDirection::Left}, {"Right", ButtonDirection::Right}});
    // A record and not a component: StartScreen reads it through ReadRecord as its shop table.
    registry.RegisterRecord<Data::CharacterImageData>("CharacterImageData", &Data::CharacterImageData::ReadFields);
    registry.RegisterComponent<PlayButton>("PlayButton");
    registry.RegisterComponent<BuyCharacterButton>("BuyCharacterButton");
    registry.RegisterComponent<ChangeCharacterButton>("ChangeCharacterButton", &ChangeCharacterButton::ReadFields);
    // Without the second argument the authored fields would not be read: _characterImageData would
    // stay null and the menu would offer only the first character.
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
