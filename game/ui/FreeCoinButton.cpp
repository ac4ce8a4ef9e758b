/*
 * Adds the event to the base button's action: the click sound is requested first, and Invoke is
 * skipped when nothing is subscribed.
 */
#include "ui/FreeCoinButton.h"

namespace Quorvane::UI {

void FreeCoinButton::SimpleButtonAction() {
    SimpleButton::SimpleButtonAction();
    if (FreeCoinActivityEvent.ListenerCount() > 0) FreeCoinActivityEvent.Invoke();
}

} // namespace Quorvane::UI
