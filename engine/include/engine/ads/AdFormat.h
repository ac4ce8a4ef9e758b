#pragma once
#include <string_view>

namespace engine {

// The kinds of advertisement the ad network serves.
enum class AdFormat { Interstitial, Rewarded, Banner };

// The name a format goes by in traces and in the --ads settings.
constexpr std::string_view AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    }
    return "unknown";
}

} // namespace engine
