#pragma once
#include <string_view>

namespace engine {

// What an advertisement tells its owner.
enum class AdNotification { Loaded, FailedToLoad, Opening, FailedToShow, Closed, UserEarnedReward };

// The name a notification goes by in the trace's "ad" lines.
constexpr std::string_view AdNotificationName(AdNotification notification) {
    switch (notification) {
    case AdNotification::Loaded: return "loaded";
    case AdNotification::FailedToLoad: return "failed";
    case AdNotification::Opening: return "shown";
    case AdNotification::FailedToShow: return "show-failed";
    case AdNotification::Closed: return "closed";
    case AdNotification::UserEarnedReward: return "rewarded";
    }
    return "unknown";
}

} // namespace engine
