#pragma once
#include <memory>
#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/FullTypeName.h"

namespace Quorvane::GameCore {

// A scene component the process has one of, reached by type: `GameStartHandler::Instance()`.
//
// The first call makes a fresh scene object named after T ("Quorvane.GameCore.GameStartHandler"), in
// the active scene, and attaches a new T. A T the authors placed in the scene is never the one returned.
// The stored instance is a weak reference, so once its object is destroyed (a scene torn down) the next
// call makes a new one instead of handing out a dead component.
template <class T>
class MonoSingleton : public engine::Component {
public:
    static T& Instance() {
        if (!_instance) {
            if (!engine::Scene::HasActive())
                throw std::logic_error(FullTypeName<T>() + ": no scene to create the singleton in");
            engine::Scene& scene = engine::Scene::Active();
            engine::GameObject* object = scene.CreateGameObject(FullTypeName<T>());
            auto* created = static_cast<T*>(object->AttachDeferred(std::make_unique<T>()));
            // Stored before its creation hook runs, so code that hook calls can already reach it.
            _instance = created;
            scene.WakeTree(*object);
        }
        return *_instance.Get();
    }

protected:
    MonoSingleton() = default;

private:
    static inline engine::ObjectRef<T> _instance;
};

} // namespace Quorvane::GameCore
