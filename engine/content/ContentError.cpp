/*
 * Joins file, field and message with ": " for what(), leaving out an empty field.
 */
#include "engine/content/ContentError.h"

namespace engine {
namespace {
std::string Compose(const std::string& file, const std::string& field, const std::string& message) {
    std::string text = file;
    if (!field.empty()) text += ": " + field;
    text += ": " + message;
    return text;
}
} // namespace

// The base is initialised first, so Compose reads the strings before they are moved from.
ContentError::ContentError(std::string file, std::string field, std::string message)
    : std::runtime_error(Compose(file, field, message)),
      _file(std::move(file)),
      _field(std::move(field)),
      _message(std::move(message)) {}

} // namespace engine
