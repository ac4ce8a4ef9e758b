#pragma once
#include <functional>
#include <unordered_map>
#include <vector>

#include "game/core/Enums.h"
#include "game/level/PoolCensus.h"

namespace Quorvane::GameCore {

// Objects that come and go all the time are parked here instead of being destroyed, filed under the
// key of the template they were copied from, and handed out again oldest first. K is the key (a
// template's identity hash), T the pooled object, TPrototype what a new one is copied from.
//
// The pool never makes objects by itself: a caller that gets none back asks CreateNewGameObjectEvent.
// It never destroys them either, and does not check for an object returned twice.
template <class K, class T, class TPrototype = T>
class BaseGameObjectPool {
public:
    const std::function<T*(const TPrototype&)> CreateNewGameObjectEvent;
    const std::function<T*(K)> GetObjectInPoolEvent;
    const std::function<void(K, T*)> ReturnObjectInPoolEvent;

    virtual ~BaseGameObjectPool() = default;
    BaseGameObjectPool(const BaseGameObjectPool&) = delete;
    BaseGameObjectPool& operator=(const BaseGameObjectPool&) = delete;

    // Idle objects of one key, for tests and benchmarks.
    int IdleCount(K key) const {
        auto it = _objectsPool.find(key);
        return it == _objectsPool.end() ? 0 : static_cast<int>(it->second.size());
    }
    int IdleCount() const {
        int n = 0;
        for (const auto& [key, list] : _objectsPool) n += static_cast<int>(list.size());
        return n;
    }

protected:
    BaseGameObjectPool()
        : CreateNewGameObjectEvent([this](const TPrototype& prototype) {
              T* made = CreateNewGameObject(prototype);
              if (made) PoolCensus::Note(*made);
              return made;
          }),
          GetObjectInPoolEvent([this](K key) { return GetObjectInPool(key); }),
          ReturnObjectInPoolEvent([this](K key, T* object) { ReturnObjectInPool(key, object); }) {}

    virtual T* CreateNewGameObject(const TPrototype& poolObject) = 0;
    virtual void ChangeActiveStatusGameObject(T& currentObject, ObjectStatus status) = 0;

private:
    T* GetObjectInPool(K key) {
        auto it = _objectsPool.find(key);
        if (it == _objectsPool.end() || it->second.empty()) return nullptr;
        T* object = it->second.front();
        ChangeActiveStatusGameObject(*object, ObjectStatus::Enable);
        // Found again: switching the object on may have run code that touched the pool.
        auto& list = _objectsPool[key];
        for (auto at = list.begin(); at != list.end(); ++at)
            if (*at == object) {
                list.erase(at);
                break;
            }
        return object;
    }

    void ReturnObjectInPool(K key, T* poolObject) {
        if (!poolObject) return;
        // Lists keep their room once they have grown, so steady play does not allocate here.
        _objectsPool[key].push_back(poolObject);
        ChangeActiveStatusGameObject(*poolObject, ObjectStatus::Disable);
    }

    std::unordered_map<K, std::vector<T*>> _objectsPool;
};

} // namespace Quorvane::GameCore
