#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Every engine and game object that can be subscribed, pooled or looked up by hash derives from
// Object. The identity hash is handed out from a process-wide counter, so two objects never share
// one even after the first is gone.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return _instanceId; }

    // True while the object with this hash exists. Used by weak references (ObjectRef).
    static bool IsAlive(int instanceId);
    static Object* FindByInstanceID(int instanceId);
    static int LiveCount();

protected:
    // For an object that watches the game from outside it (a bot's notes, a tool's probe): its id
    // comes from a sequence of its own, below zero, so the game's objects get the same ids whether
    // or not anyone watches, and a replay played without the watcher sees the same identity hashes.
    struct OutsideTheGame {};
    explicit Object(OutsideTheGame);

private:
    int _instanceId;
};

// A reference that notices when its target is destroyed, as "if it still exists" checks need.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* target) : _ptr(target), _id(target ? static_cast<const Object*>(target)->GetInstanceID() : 0) {}
    T* Get() const { return (_ptr && Object::IsAlive(_id)) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { _ptr = nullptr; _id = 0; }

private:
    T* _ptr = nullptr;
    int _id = 0;
};

} // namespace engine
