#pragma once
#include <string_view>

namespace platform {

class WebCanvas;

// What the game asks of the page around it (the functions live in library_quorvane.js).
class WebPage {
public:
    // Routes the page's pointer and key events to the canvas; nullptr stops them.
    static void ListenForInput(WebCanvas* canvas);
    // Starts writing the profile folder to IndexedDB. Writes that come while one is under way are
    // folded into one more after it, so the last write always reaches the browser's storage.
    static void SaveProfile();
    // Where the profile lives in the page's file system (IDBFS, loaded before main runs).
    static constexpr const char* ProfileFolder = "/profile";
    // Shows a message over the game (a failure to start, a content error) and logs it.
    static void ShowError(std::string_view message);
    // The game is up and drawing: the page drops its loading notice.
    static void Ready();
    // The game's first frame is drawn: the page marks the moment ("quorvane-first-frame" in the
    // page's performance timeline), for the measures of how fast it starts.
    static void FirstFrameDrawn();
    // One step of the boot took from `startMs` to `endMs` (emscripten_get_now): in the page's
    // performance timeline as "quorvane-boot-NAME".
    static void MeasureBoot(const char* name, double startMs, double endMs);
    // Starts fetching the sounds into `folder`; each is told to the game as it lands
    // (QuorvaneWebSoundArrived), and then that all have (QuorvaneWebSoundsDone).
    static void FetchSounds(const char* folder);
    // The page's main pointer is a mouse (or a pad), not a finger: the texts then say click and press.
    static bool HasMouse();
};

} // namespace platform
