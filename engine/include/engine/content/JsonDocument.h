#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Objects and lists in one content file nest at most this deep. The shipped files nest 17 levels
// at most; an object tree takes two levels a generation (the object and its "children").
inline constexpr std::size_t kMaxContentNesting = 64;

// The largest content file read (the shipped ones are under 100 KiB). Files are read whole into
// memory; a bigger one (a disk image, a copy padded with NULs by a full disk) is refused by name
// before anything is read.
inline constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;

// Content JSON: // and /* */ comments allowed; a key written twice in one object and nesting
// deeper than kMaxContentNesting are faults. A fault is a ContentError naming `file`.
nlohmann::json ParseContentJson(const std::string& text, const std::string& file);
nlohmann::json ReadContentJson(const std::filesystem::path& path, const std::string& file);
// Text of a content file; a file that is missing, unreadable or over kMaxContentFileBytes is a
// ContentError naming `file`.
std::string ReadContentText(const std::filesystem::path& path, const std::string& file);

// Keys a content object may hold; anything else (a typo) is reported. Keys starting with "//" are comments.
void RejectUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                       const std::string& file, const std::string& where);
bool IsCommentKey(std::string_view key);
std::string JoinWhere(const std::string& where, std::string_view part);

} // namespace engine
