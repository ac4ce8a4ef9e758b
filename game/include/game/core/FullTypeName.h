#pragma once
#include <string>
#include <string_view>

namespace Quorvane::GameCore {

namespace Detail {
template <class T>
constexpr std::string_view SpelledTypeName() {
    // The compiler spells T inside its own function signature: "... [with T = A::B; ...]" (g++)
    // or "... [T = A::B]" (clang).
    std::string_view signature = __PRETTY_FUNCTION__;
    std::size_t begin = signature.find("T = ");
    if (begin == std::string_view::npos) return signature;
    begin += 4;
    std::size_t end = signature.find_first_of(";]", begin);
    return signature.substr(begin, end - begin);
}
} // namespace Detail

// T's namespace and class name, dot-separated: "Quorvane.GameCore.GameStartHandler".
template <class T>
std::string FullTypeName() {
    std::string_view spelled = Detail::SpelledTypeName<T>();
    std::string name;
    name.reserve(spelled.size());
    for (std::size_t i = 0; i < spelled.size(); ++i) {
        if (spelled[i] == ':' && i + 1 < spelled.size() && spelled[i + 1] == ':') {
            name += '.';
            ++i;
        } else {
            name += spelled[i];
        }
    }
    return name;
}

} // namespace Quorvane::GameCore
