#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/SimpleButton.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// The contrast of two colours as the web's accessibility guidelines define it (1 to 21).
double Luminance(engine::Color c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(engine::Color a, engine::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ButtonContrastTest : public uiscenario::UiScenarioFixture {};

TEST_F(ButtonContrastTest, TheContrastFormulaMatchesKnownPairs) {
    EXPECT_NEAR(Contrast({1, 1, 1}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(Contrast({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
    EXPECT_NEAR(Contrast({1, 1, 1}, {1, 0.6f, 0.15f}), 2.13, 0.01) << "the old orange";
}

// Every word on a solid button reads at 4.5:1 or better against the button.
TEST_F(ButtonContrastTest, EveryButtonsWordsStandOutFromItsColour) {
    Launch();
    int checked = 0;
    for (engine::GameObject* go : scene().objects()) {
        if (!go->GetComponent<engine::Button>() && !go->GetComponent<UI::SimpleButton>()) continue;
        const auto* face = go->GetComponent<engine::Image>();
        // An icon button is a picture; a translucent face takes its colour from behind.
        if (!face || !face->spriteName().empty() || face->color().a < 0.99f) continue;
        std::vector<engine::Text*> words;
        go->GetComponentsInChildren(words, true);
        for (const engine::Text* text : words) {
            ++checked;
            EXPECT_GE(Contrast(text->color(), face->color()), 4.5) << go->name() << ": \"" << text->text() << "\"";
        }
    }
    EXPECT_GE(checked, 8) << "the play, buy, continue and return buttons at least";
}

} // namespace
