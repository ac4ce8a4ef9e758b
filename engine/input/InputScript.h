#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptActionKind { Tap, Click, Key, AdClose };

struct ScriptAction {
    double seconds = 0;
    ScriptActionKind kind = ScriptActionKind::Tap;
    std::string argument;  // object name for click, key name for key
    int line = 0;
};

struct InputScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A scripted player: one action a line, `<seconds> tap`, `<seconds> click <ObjectName>`,
// `<seconds> key <name>`, `<seconds> ad-close`, `# comment`. Actions come out sorted by time,
// lines with the same time in file order.
//
// A time is at most MaxSeconds (a day): a script is played through, and a later line would keep a
// headless run with no frame limit going for ever. Messages quote what they refuse, escaped and cut.
class InputScript {
public:
    static constexpr double MaxSeconds = 86400;

    static InputScript Parse(std::string_view text, std::string_view sourceName = "script");
    // Reads a regular file only (a FIFO or a device is refused without waiting on it).
    static InputScript Load(const std::string& path);

    const std::vector<ScriptAction>& actions() const { return _actions; }
    // Actions due at or before `now`, each handed out once.
    template <class F> void TakeDue(double now, F&& handle) {
        while (_next < _actions.size() && _actions[_next].seconds <= now + 1e-9) handle(_actions[_next++]);
    }
    bool Finished() const { return _next >= _actions.size(); }

private:
    std::vector<ScriptAction> _actions;
    std::size_t _next = 0;
};

} // namespace engine
