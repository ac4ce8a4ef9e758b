/*
 * Holds the one shared ViewEffects, built on the first Main() call.
 */
#include "engine/render/ViewEffects.h"

namespace engine {

ViewEffects& ViewEffects::Main() {
    static ViewEffects effects;
    return effects;
}

} // namespace engine
