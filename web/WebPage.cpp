/*
 * Forwards the game's requests to C-linkage functions implemented in JavaScript, keeping no state
 * and reducing C++ types to plain pointers and numbers.
 */
#include "WebPage.h"

#include "WebCanvas.h"

extern "C" {
// library_quorvane.js
void quorvane_web_listen(void* canvas);
void quorvane_web_save_profile();
void quorvane_web_show_error(const char* text, int length);
void quorvane_web_ready();
void quorvane_web_fetch_sounds(const char* folder);
void quorvane_web_first_frame();
void quorvane_web_measure(const char* name, double start, double end);
int quorvane_web_fine_pointer();
}

namespace platform {

// The canvas crosses as an untyped address, so code that gets it back must cast it to WebCanvas*.
void WebPage::ListenForInput(WebCanvas* canvas) { quorvane_web_listen(canvas); }

void WebPage::SaveProfile() { quorvane_web_save_profile(); }

// A string_view need not end in a null, so the length goes too, in bytes: "abc" passes 3.
void WebPage::ShowError(std::string_view message) { quorvane_web_show_error(message.data(), static_cast<int>(message.size())); }

void WebPage::Ready() { quorvane_web_ready(); }

void WebPage::FirstFrameDrawn() { quorvane_web_first_frame(); }

void WebPage::MeasureBoot(const char* name, double startMs, double endMs) { quorvane_web_measure(name, startMs, endMs); }

void WebPage::FetchSounds(const char* folder) { quorvane_web_fetch_sounds(folder); }

bool WebPage::HasMouse() { return quorvane_web_fine_pointer() != 0; }

} // namespace platform
