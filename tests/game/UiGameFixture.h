#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"
#include "game/core/EventBus.h"
#include "game/core/IEventHolder.h"
#include "tests/support/TestServices.h"

namespace uigametest {

// A fresh bus whose every post is written down as `Type` or `Type {"field":value}`, a 720 x 1280
// canvas, and the pointer routed to it.
class UiGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Canvas::SetScreenSize(720, 1280);
        Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver(
            [this](const Quorvane::EventBusSystem::IEventHolder& h) {
                auto fields = h.FieldsJson();
                posts.push_back(fields.empty() ? std::string(h.TypeName()) : fmt::format("{} {}", h.TypeName(), fields.dump()));
            });
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
        });
        canvasObject = scene.CreateGameObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }

    // An element with an image, pivot at its centre.
    engine::GameObject* Widget(const std::string& name, engine::GameObject* parent = nullptr,
                               engine::Vector2 anchor = {0.5f, 0.5f}, engine::Vector2 size = {200, 100}) {
        auto* go = scene.CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        go->AddComponent<engine::UiRect>()->Place(anchor, size);
        go->AddComponent<engine::Image>();
        return go;
    }

    // Runs frames until the condition holds; the number of frames it took, or -1 past the limit.
    template <class F> int TickUntil(float dt, F&& done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            scene.Tick(dt);
            if (done()) return i;
        }
        return -1;
    }
    int Count(const std::string& post) const {
        int n = 0;
        for (const auto& p : posts) n += p == post;
        return n;
    }

    engine::Scene scene;
    engine::UiEventSystem events{scene};
    engine::GameObject* canvasObject = nullptr;
    std::vector<std::string> posts;
    std::vector<std::string> warnings;
    testsupport::TestServices services;
};

inline const std::string kClick = R"(PlayerSoundEffectsEventData {"soundEffects":"Click"})";

} // namespace uigametest
