#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Object.h"
#include "game/core/EventHolder.h"
#include "game/core/IEventListener.h"

namespace Quorvane::EventBusSystem {

// A subscription to records of type T: a member function of a receiver object, the receiver's identity
// hash and the removable flag. Made as `EventListener<CoinEventData>(this, &Profile::CoinEventCallback, true)`;
// the handler takes the record by value (or by const reference, which is the same to it: it cannot
// change what the other handlers of the post see).
template <class T>
class EventListener final : public IEventListener {
public:
    // The handler, bound to its receiver. Unlike a general callable it can be compared, which is what lets
    // the bus notice the same method of the same object subscribed twice.
    class Action {
    public:
        Action() = default;

        template <class Receiver, class Method>
        Action(Receiver* receiver, Method method) {
            using Class = typename HandlerTraits<Method>::Class;
            static_assert(sizeof(Method) <= sizeof(MethodStorage), "member function pointer too large to store");
            _receiver = static_cast<Class*>(receiver);
            std::memcpy(_method.bytes, &method, sizeof(Method));
            _invoke = &Invoke<Class, Method>;
            _sameMethod = &SameMethod<Method>;
        }

        void operator()(const T& record) const { _invoke(_receiver, _method, record); }
        explicit operator bool() const { return _invoke != nullptr; }

        // Same method bound to the same receiver object.
        bool operator==(const Action& other) const {
            if (_invoke != other._invoke || _receiver != other._receiver) return false;
            return _invoke == nullptr || _sameMethod(_method, other._method);
        }

    private:
        struct MethodStorage {
            alignas(void*) unsigned char bytes[2 * sizeof(void*)];
        };

        template <class Class, class Method>
        static void Invoke(void* receiver, const MethodStorage& storage, const T& record) {
            Method method;
            std::memcpy(&method, storage.bytes, sizeof(Method));
            (static_cast<Class*>(receiver)->*method)(record);
        }
        template <class Method>
        static bool SameMethod(const MethodStorage& a, const MethodStorage& b) {
            Method ma, mb;
            std::memcpy(&ma, a.bytes, sizeof(Method));
            std::memcpy(&mb, b.bytes, sizeof(Method));
            return ma == mb;
        }

        void* _receiver = nullptr;
        void (*_invoke)(void*, const MethodStorage&, const T&) = nullptr;
        bool (*_sameMethod)(const MethodStorage&, const MethodStorage&) = nullptr;
        MethodStorage _method{};
    };

    // `receiver` must be an engine object (its identity hash is the subscriber hash) and `method` one of
    // its member functions taking the record. A missing receiver or handler is refused at once: the
    // subscription could never be told apart from others, nor called.
    template <class Receiver, class Method>
    EventListener(Receiver* receiver, Method method, bool removable)
        : isRemovable(removable), _listnerHash(ReceiverHash(receiver, method)), ListnerAction(receiver, method) {}

    const bool isRemovable;

private:
    const int32_t _listnerHash;

public:
    const Action ListnerAction;

    void PostEvent(const IEventHolder& eventObject) const override {
        if (ListnerAction) ListnerAction(static_cast<const EventHolder<T>&>(eventObject).Record());
    }
    bool CheckListnerByHash(int32_t hash) const override { return hash == _listnerHash; }
    bool IsRemovable() const override { return isRemovable; }

    std::type_index RecordType() const override { return typeid(T); }
    bool Equals(const IEventListener& other) const override {
        const auto* same = dynamic_cast<const EventListener<T>*>(&other);
        return same && *this == *same;
    }

    bool operator==(const EventListener& other) const {
        return isRemovable == other.isRemovable && _listnerHash == other._listnerHash &&
               ListnerAction == other.ListnerAction;
    }

private:
    template <class M>
    struct HandlerTraits {
        static constexpr bool valid = false;
    };
    template <class C, class A>
    struct HandlerTraits<void (C::*)(A)> {
        using Class = C;
        static constexpr bool valid = std::is_same_v<A, T> || std::is_same_v<A, const T&>;
    };
    template <class C, class A>
    struct HandlerTraits<void (C::*)(A) noexcept> : HandlerTraits<void (C::*)(A)> {};

    template <class Receiver, class Method>
    static int32_t ReceiverHash(Receiver* receiver, Method method) {
        static_assert(HandlerTraits<Method>::valid,
                      "a handler is a member function taking the record by value or by const reference");
        static_assert(std::is_base_of_v<typename HandlerTraits<Method>::Class, Receiver>,
                      "the handler must be a member function of the receiver");
        static_assert(std::is_base_of_v<engine::Object, Receiver>,
                      "the receiver must be an engine::Object: its identity hash is the subscriber hash");
        if (receiver == nullptr) throw std::invalid_argument("an event listener needs a receiver object");
        if (method == nullptr) throw std::invalid_argument("an event listener needs a handler");
        return static_cast<const engine::Object*>(receiver)->GetInstanceID();
    }
};

} // namespace Quorvane::EventBusSystem
