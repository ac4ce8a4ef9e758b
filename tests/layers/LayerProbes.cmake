# Who may include whom, tried: each probe preprocesses one include line with exactly the include
# folders a module's own sources compile with, and expects it to build or to fail. A wrong-way
# include ("fails") that starts to build means a module's include folder has widened; a right-way
# one ("builds") keeps the probes honest (a broken compiler line would fail every probe). A
# module's private headers (beside its sources, read from its folder) are its own: by their path
# inside the module, by their repository path or through the module's folder, another module
# finds none of them.
#
#   module | include | builds or fails
set(QUORVANE_LAYER_PROBES
  "quorvane_engine|engine/core/Time.h|builds"
  "quorvane_engine|game/core/EventBus.h|fails"
  "quorvane_engine|engine/store/KeyValueStore.h|fails"
  "quorvane_engine|engine/net/HttpClient.h|fails"
  "quorvane_engine|platform/gl/GlRenderer.h|fails"
  "quorvane_engine|app/GameApp.h|fails"
  "quorvane_store|engine/store/KeyValueStore.h|builds"
  "quorvane_store|engine/net/HttpClient.h|fails"
  "quorvane_store|game/profile/Profile.h|fails"
  "quorvane_net|engine/net/HttpClient.h|builds"
  "quorvane_net|engine/store/KeyValueStore.h|fails"
  "quorvane_net|engine/core/Time.h|fails"
  "quorvane_game|game/core/EventBus.h|builds"
  "quorvane_game|engine/store/KeyValueStore.h|builds"
  "quorvane_game|app/GameApp.h|fails"
  "quorvane_game|platform/gl/GlRenderer.h|fails"
  "quorvane_game|platform/sdl/SdlWindow.h|fails"
  "quorvane_session|session/GameSession.h|builds"
  "quorvane_session|game/core/EventBus.h|builds"
  "quorvane_session|platform/sdl/SdlWindow.h|fails"
  "quorvane_session|platform/gl/GlRenderer.h|fails"
  "quorvane_session|app/GameApp.h|fails"
  "quorvane_game|session/GameSession.h|fails"
  "quorvane_game|level/LevelBoot.h|builds"
  "quorvane_session|level/LevelBoot.h|fails"
  "quorvane_session|game/level/LevelBoot.h|fails"
  "quorvane_session|ads/AdMobController.h|fails"
  "quorvane_app|level/LevelBoot.h|fails"
  "quorvane_app|game/level/LevelBoot.h|fails"
  "quorvane_session|KeyBindings.h|builds"
  "quorvane_app|KeyBindings.h|fails"
  "quorvane_app|session/KeyBindings.h|fails"
  "quorvane_game|physics/PhysicsWorld.h|fails"
  "quorvane_game|engine/physics/PhysicsWorld.h|fails"
  "quorvane_engine|store/KeyValueStore.h|fails"
  "quorvane_platform_common|platform/common/SoundSynth.h|builds"
  "quorvane_platform_common|game/core/EventBus.h|fails"
  "quorvane_sdl|session/GameSession.h|fails"
  "quorvane_gl|platform/gl/GlRenderer.h|builds"
  "quorvane_gl|game/core/EventBus.h|fails"
  "quorvane_gl|platform/sdl/SdlWindow.h|fails"
  "quorvane_sdl|platform/sdl/SdlWindow.h|builds"
  "quorvane_sdl|game/core/EventBus.h|fails"
  "quorvane_sdl|app/GameApp.h|fails"
  "quorvane_headless|platform/headless/HeadlessFrontEnd.h|builds"
  "quorvane_headless|game/core/EventBus.h|fails"
  "quorvane_headless|session/GameSession.h|fails"
  "quorvane_headless|platform/sdl/SdlWindow.h|fails"
  # The game talks to servers inside its own sources: what links the game does not see the network.
  "quorvane_app|platform/sdl/WindowedFrontEnd.h|builds"
  "quorvane_app|engine/net/HttpClient.h|fails"
)
