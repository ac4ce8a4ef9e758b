#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/services/Services.h"

namespace engine {

// The one owner of the process-wide state while it lives: it installs a Services, and when it ends
// puts back what was there before, in the reverse order of the installs. The static accessors
// (AnalyticsService::Get, AdNetwork::Get, Random::Range, Time, ...) keep answering as before: they
// answer what the innermost scope installed.
//
// State the engine cannot name (the game's bus, profile, clock check, the store's observer) joins
// the scope through Add: its restore step runs when the scope ends, before every step added earlier
// and before the scope's own services go back. Scopes nest and must end in the reverse order of
// their start.
class ServicesScope {
public:
    explicit ServicesScope(Services services = {});
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

    // Installs more for the scope, as the constructor does.
    void Install(Services services);
    // Runs `restore` when the scope ends. For what was installed by hand inside the scope.
    void Add(std::function<void()> restore);
    // The clocks start again at zero and the global generator from `seed`; the ones from before
    // the first such call come back when the scope ends.
    void ResetClocks(std::uint32_t seed);

    // The innermost scope, or nullptr.
    static ServicesScope* Current();

private:
    struct Clocks {
        float timeScale, deltaTime, unscaledDeltaTime, fixedDeltaTime;
        double time, fixedTime, realtimeSinceStartup;
        long long frameCount;
        bool inFixedTimeStep;
        std::mt19937 generator;
        std::uint64_t draws;
    };
    // Installs `value` through `install`, which answers what it replaced; the scope's end installs
    // that again, and what the scope had installed is dropped.
    template <class T>
    void Take(std::optional<T>& value, T (*install)(T)) {
        if (!value) return;
        auto previous = std::make_shared<T>(install(std::move(*value)));
        Add([previous, install] { install(std::move(*previous)); });
    }
    static Clocks SaveClocks();
    static void PutBack(const Clocks& clocks);

    ServicesScope* _outer;
    std::vector<std::function<void()>> _restores;
    std::optional<Clocks> _clocks;
};

} // namespace engine
