#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Quorvane::GameCore {

// Owner of the plain objects that must live as long as the process although nobody holds them: the
// level handler and the character registry are reached only through their event subscriptions.
// Objects are kept in the order they were handed over and are never released in the game.
class ProcessLifetime {
public:
    template <class T>
    static T& Keep(std::unique_ptr<T> object) {
        static_assert(std::is_base_of_v<engine::Object, T>);
        T& kept = *object;
        KeepObject(std::unique_ptr<engine::Object>(std::move(object)));
        return kept;
    }
    static engine::Object& Keep(std::unique_ptr<engine::Object> object) { return KeepObject(std::move(object)); }

    static int Count();
    // The kept object at `index`, in the order of keeping.
    static engine::Object* At(int index);

    // Tests only: destroys everything kept, newest first.
    static void ReleaseForTests();

private:
    static engine::Object& KeepObject(std::unique_ptr<engine::Object> object);
};

} // namespace Quorvane::GameCore
