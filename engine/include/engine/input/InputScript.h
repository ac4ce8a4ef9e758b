#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScriptActionKind : std::uint8_t { Tap, Click, Key, AdClose };

// One action as it is handed out.
struct ScriptAction {
    double seconds = 0;
    ScriptActionKind kind = ScriptActionKind::Tap;
    std::string_view argument;  // object name for click, key name for key; good until the next action is taken
    long long line = 0;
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
//
// Scripts may be generated and long (millions of taps), so none is held as text or as one string an
// action. Every line is checked when the script is read, so a bad line stops the game before it
// starts. A file whose times never go back is then read again as play reaches it, a chunk at a time
// into one buffer: its memory stays the same however long it is. Any other script is kept as small
// records sorted in memory, with each distinct name stored once.
class InputScript {
public:
    static constexpr double MaxSeconds = 86400;
    // How much of a file is read at a time; a longer line widens the buffer to fit it.
    static constexpr std::size_t ChunkBytes = 64 * 1024;

    static InputScript Parse(std::string_view text, std::string_view sourceName = "script");
    // Reads a regular file only (a FIFO or a device is refused without waiting on it).
    static InputScript Load(const std::string& path, std::size_t chunkBytes = ChunkBytes);

    InputScript(InputScript&& other) noexcept;
    InputScript& operator=(InputScript&& other) noexcept;
    ~InputScript();

    // Actions due at or before `now`, each handed out once.
    template <class F> void TakeDue(double now, F&& handle) {
        while (const ScriptAction* action = NextDue(now)) handle(*action);
    }
    bool Finished() const { return _taken >= _count; }
    // Actions in the script, and how many were handed out.
    std::size_t size() const { return _count; }
    std::size_t taken() const { return _taken; }
    // Read from its file as play reaches it rather than held in memory.
    bool streamed() const { return _stream != nullptr; }

private:
    // 16 bytes an action: the name is an index into _names, the kind in its two low bits.
    struct Record {
        double seconds = 0;
        std::uint32_t line = 0;
        std::uint32_t kindAndName = 0;
    };
    class Builder;
    class Stream;

    InputScript();
    const ScriptAction* NextDue(double now);
    const ScriptAction* NextStreamed(double now);

    std::vector<Record> _records;
    std::vector<std::string> _names;
    std::unique_ptr<Stream> _stream;
    ScriptAction _current;
    std::size_t _count = 0;
    std::size_t _taken = 0;
};

} // namespace engine
