#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/UiRect.h"
#include "tests/support/TestServices.h"

namespace uitest {

// Writes what it received into a shared log, tagged with its name.
class PointerProbe : public engine::Component, public engine::IPointerClickHandler, public engine::IPointerDownHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void OnPointerClick(const engine::PointerEventData&) override { log->push_back(tag + ".click"); }
    void OnPointerDown(const engine::PointerEventData&) override { log->push_back(tag + ".down"); }
};

// A scene with one 720 x 1280 canvas, and helpers to hang elements on it.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Canvas::SetScreenSize(720, 1280);
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
        });
        canvasObject = scene.CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }
    void TearDown() override { engine::Canvas::SetScreenSize(720, 1280); }

    // A fixed-size element at an anchor point of its parent, pivot at its centre.
    engine::GameObject* Element(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                engine::Vector2 size, engine::Vector2 position = {}) {
        auto* go = scene.CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        go->AddComponent<engine::UiRect>()->Place(anchor, size, position);
        return go;
    }
    // An element with an image and a probe that logs its pointer events.
    engine::GameObject* Probed(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 size, engine::Vector2 position = {}) {
        auto* go = Element(name, parent, anchor, size, position);
        go->AddComponent<engine::Image>();
        auto* p = go->AddComponent<PointerProbe>();
        p->log = &log;
        p->tag = name;
        return go;
    }

    engine::Scene scene;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> warnings;
    testsupport::TestServices services;
};

} // namespace uitest
