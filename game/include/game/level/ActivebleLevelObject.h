#pragma once
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/core/IActivebleLevelObject.h"

namespace Quorvane::GameCore {

// Base of the storey objects that pick their settings among authored data records (traps, decor).
// T is the record type; `_objectData` is authored on the component.
template <class T>
class ActivebleLevelObject : public engine::Component, public IActivebleLevelObject {
public:
    // The concrete object caches its parts here, once, when it is created. A subclass that needs a
    // creation hook of its own calls this one.
    void Awake() override { SetupObject(); }

    void ObjectCreate() override = 0;
    void Activation() override = 0;
    void Deactivation() override = 0;
    virtual void SetupObject() = 0;

    // A record drawn uniformly (one draw of the global generator); none when nothing is authored.
    T* GetDataByRandom() const {
        int k = engine::Random::Range(0, static_cast<int>(_objectData.size()));
        if (_objectData.empty()) return nullptr;
        return _objectData[static_cast<std::size_t>(k)];
    }

    const std::vector<T*>& ObjectData() const { return _objectData; }
    void SetObjectData(std::vector<T*> data) { _objectData = std::move(data); }

protected:
    std::vector<T*> _objectData;
};

} // namespace Quorvane::GameCore
