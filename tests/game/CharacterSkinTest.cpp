/*
 * Checks how a player skin becomes a dressed model in the scene. A skin list names item records,
 * an item pairs a model template with a texture name, and CreatePlayerSkinEvent copies the
 * template under an anchor and answers the copy's Animator. The first tests use the two small
 * skins the shared fixture writes; the last reads the game's own content folder. Replacing a model
 * takes until the end of a frame, so the handler test ticks the scene between calls.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/ResourcesStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/CharacterAnimationHandler.h"
#include "game/character/PlayerCharacterSkinHandler.h"
#include "game/character/PlayerSkinItem.h"
#include "game/character/PlayerSkinsData.h"
#include "tests/game/CharacterTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCharacter;
using engine::Vector3;

namespace {

class CharacterSkinTest : public chartest::GameFixture {
protected:
    // The base SetUp goes first because it opens the content folder and creates the scene used
    // below. The anchor's position and turn differ from the defaults, so a copy that ignored its
    // parent would show.
    void SetUp() override {
        GameFixture::SetUp();
        WritePlayerContent();
        anchor = &scene->CreateGameObject("Anchor")->transform();
        anchor->SetPosition({1, 2, 3});
        anchor->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    }
    Data::PlayerSkinsData* Skins() {
        return engine::ResourcesStore::Load<Data::PlayerSkinsData>(Data::PlayerSkinsData::RecordName);
    }
    engine::Transform* anchor = nullptr;
};

TEST_F(CharacterSkinTest, ASkinIsAFreshCopyUnderTheAnchorTexturedOnItsOwnMaterial) {
    engine::Animator* first = Skins()->CreatePlayerSkinEvent(*anchor, 0);
    ASSERT_EQ(anchor->childCount(), 1);
    engine::GameObject& copy = anchor->GetChild(0)->gameObject();
    EXPECT_EQ(first, copy.GetComponent<engine::Animator>());
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(copy.transform().eulerAngles(), Vector3(0, 90, 0));
    // Body is written ahead of Head in the template, so it is the first mesh found. Its texture is
    // "Texture" plus "SkinA", as the item record spells it.
    auto* body = copy.GetComponentInChildren<engine::MeshRenderer>();
    EXPECT_EQ(body->material.texture, "TextureSkinA");
    // Only the first mesh of the copy is textured, and the template stays as it was authored.
    std::vector<engine::MeshRenderer*> meshes;
    copy.GetComponentsInChildren(meshes);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[1]->material.texture, "");
    // A spawn straight from the template would not read White if dressing had written through to
    // the template.
    engine::GameObject* plain = Spawn("SkinA");
    EXPECT_EQ(plain->GetComponentInChildren<engine::MeshRenderer>()->material.texture, "White");

    // Two copies, two materials.
    Skins()->CreatePlayerSkinEvent(*anchor, 0);
    // Red goes on after both copies exist, so a shared material would turn the second one red too.
    body->material.baseColor = {1, 0, 0, 1};
    EXPECT_EQ(anchor->GetChild(1)->gameObject().GetComponentInChildren<engine::MeshRenderer>()->material.baseColor,
              engine::Color(1, 1, 1, 1));
}

TEST_F(CharacterSkinTest, AnEmptySlotOrAnIndexBeyondTheListDressesNothing) {
    // With two slots, 2 is the first index past the end and -1 lies before the start. Slot 1 is
    // inside the list but null, and it differs from those two by leaving no log line.
    WriteRecord("Gappy", R"({"type":"PlayerSkinsData","fields":{"_playerSkins":["SkinAItem",null]}})");
    auto* gappy = engine::ResourcesStore::Load<Data::PlayerSkinsData>("Gappy");
    EXPECT_EQ(gappy->CreatePlayerSkinEvent(*anchor, 1), nullptr);
    EXPECT_TRUE(logLines.empty()) << "an empty slot is silent";
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        logLines.clear();
        EXPECT_EQ(gappy->CreatePlayerSkinEvent(*anchor, index), nullptr);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(std::to_string(index)), std::string::npos) << logLines[0];
    }
    EXPECT_EQ(anchor->childCount(), 0);
}

TEST_F(CharacterSkinTest, TheHandlerReplacesTheOldestModelAtTheEndOfTheFrame) {
    PlayerCharacterSkinHandler handler(anchor);
    ASSERT_EQ(handler.SkinData(), Skins());
    CharacterAnimationHandler animations(anchor->gameObject());
    handler.CleanLastSkin();  // nothing yet
    handler.ChangePlayerSkin(0, animations);
    engine::GameObject* old = &anchor->GetChild(0)->gameObject();
    EXPECT_EQ(animations.Animator(), old->GetComponent<engine::Animator>());
    Frames(1);

    handler.CleanLastSkin();
    handler.ChangePlayerSkin(1, animations);
    ASSERT_EQ(anchor->childCount(), 2) << "the old one lasts until the end of the frame";
    // The old model still holds child 0 here; once the frame ends, the new one moves from 1 down
    // to 0.
    engine::GameObject* fresh = &anchor->GetChild(1)->gameObject();
    EXPECT_EQ(fresh->name(), "SkinB");
    EXPECT_EQ(animations.Animator(), fresh->GetComponent<engine::Animator>());
    Frames(1);
    ASSERT_EQ(anchor->childCount(), 1);
    EXPECT_EQ(&anchor->GetChild(0)->gameObject(), fresh);
}

// The shipped skins: one per character name, each its own model and look, ready for the player's states.
class CharacterShippedSkinsTest : public chartest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base has already opened a private folder; this points the store at the source tree's
        // content, so the loads below read the shipped records.
        engine::ResourcesStore::SetContentRoot(std::filesystem::path(QUORVANE_SOURCE_DIR) / "content");
    }
};

TEST_F(CharacterShippedSkinsTest, EveryCharacterHasAModelOfItsOwnShapeAndColours) {
    auto* skins = engine::ResourcesStore::Load<Data::PlayerSkinsData>(Data::PlayerSkinsData::RecordName);
    ASSERT_EQ(skins->PlayerSkins().size(), EnumTables::CharacterNameNames.size());
    std::set<const engine::Template*> models;
    // A look is the ordered list of shape and colour over a model's meshes. Alpha is left out, so
    // skins differing in alpha alone would count as the same.
    std::set<std::vector<std::tuple<int, float, float, float>>> looks;
    engine::Transform& anchor = scene->CreateGameObject("Anchor")->transform();
    for (std::size_t i = 0; i < skins->PlayerSkins().size(); ++i) {
        SCOPED_TRACE(EnumTables::CharacterNameNames[i].name);
        const Data::PlayerSkinItem* item = skins->PlayerSkins()[i];
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->Skin(), nullptr);
        models.insert(item->Skin());
        engine::Animator* animator = skins->CreatePlayerSkinEvent(anchor, static_cast<int>(i));
        ASSERT_NE(animator, nullptr);
        for (const char* state : {"Idle", "Run", "Jump", "Climb"}) EXPECT_NE(animator->FindState(state), nullptr) << state;
        std::vector<engine::MeshRenderer*> meshes;
        // Searching from the animator's own object keeps out the earlier copies, which pile up
        // under the same anchor.
        animator->gameObject().GetComponentsInChildren(meshes, true);
        EXPECT_GE(meshes.size(), 6u) << "low-poly, but a figure";
        std::vector<std::tuple<int, float, float, float>> look;
        for (auto* m : meshes)
            look.emplace_back(static_cast<int>(m->shape), m->material.baseColor.r, m->material.baseColor.g,
                              m->material.baseColor.b);
        looks.insert(look);
    }
    // Sets drop duplicates, so two skins sharing a template or a look would leave a size below the
    // skin count.
    EXPECT_EQ(models.size(), skins->PlayerSkins().size());
    EXPECT_EQ(looks.size(), skins->PlayerSkins().size());
}

} // namespace
