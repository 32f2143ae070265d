#include "app/game_boot.h"

#include <cstdlib>
#include <system_error>

#include "hunt/animals/animal_classes.h"
#include "hunt/screen/briefing_classes.h"
#include "hunt/report/report_classes.h"
#include "hunt/screen/screen_classes.h"
#include "hunt/setup/setup_classes.h"
#include "hunt/weapon/weapon_classes.h"
#include "kits/action_camera/action_camera_classes.h"
#include "kits/animal_ai/animal_ai_classes.h"
#include "kits/touch_input/touch_input_classes.h"
#include "kits/touch_input/virtual_input.h"
#include "kits/tween/tweens.h"
#include "menus/register_menu_classes.h"
#include "platform/animation/animation_classes.h"
#include "platform/audio/audio_classes.h"
#include "platform/audio/sound_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input_state.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera_visibility.h"
#include "platform/render/effects/render_effects_classes.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/render_classes.h"
#include "platform/render/renderer.h"
#include "platform/store/progress_store.h"
#include "platform/ui/ui_classes.h"
#include "platform/web/web_pages.h"
#include "state/progress.h"
#include "state/register_state_classes.h"

#ifndef HS_CONTENT_DIR
#error "HS_CONTENT_DIR must name the content folder (set by app/CMakeLists.txt)"
#endif

namespace hs {

namespace fs = std::filesystem;

Game::Game() = default;
Game::Game(Game&&) noexcept = default;
Game& Game::operator=(Game&&) noexcept = default;
Game::~Game() = default;

fs::path content_dir() {
  if (const char* env = std::getenv("HUNTSCOPE_CONTENT"); env && *env) return fs::path(env);
  return fs::path(HS_CONTENT_DIR);
}

void register_game_classes(ClassRegistry& registry) {
  register_state_classes(registry);
  register_menu_classes(registry);
  register_animation_classes(registry);
  register_audio_classes(registry);
  register_touch_input_classes(registry);
  register_action_camera_classes(registry);
  register_animal_ai_classes(registry);
  register_ui_classes(registry);
  register_render_effects_classes(registry);
  register_render_classes(registry);
  register_physics_classes(registry);
  register_navigation_classes(registry);
  register_weapon_classes(registry);
  register_animal_classes(registry);
  register_screen_classes(registry);
  register_setup_classes(registry);
  register_briefing_classes(registry);
  register_report_classes(registry);
}

namespace {

BootResult failure(std::string error, int code) {
  BootResult r;
  r.error = std::move(error);
  r.exit_code = code;
  return r;
}

}  // namespace

BootResult boot_game(const BootSettings& settings) {
  const fs::path content = settings.content_dir.value_or(content_dir());
  const fs::path table = content / "scenes.json";
  std::error_code ec;
  if (!fs::is_regular_file(table, ec))
    return failure("no scene table at " + table.string() + " (set HUNTSCOPE_CONTENT to the content folder)", 1);

  fs::path data = settings.data_dir.value_or(fs::path());
  if (settings.data_dir) {
    // A folder the player named must be usable; the default one falls
    // back to an in-memory store inside ProgressStore when it is not.
    fs::create_directories(data, ec);
    std::error_code probe;  // a folder that cannot even be looked at is no folder
    if (!fs::is_directory(data, probe))
      return failure("--data-dir " + data.string() + ": not a folder that can be created or used" +
                         (ec ? " (" + ec.message() + ")" : std::string()),
                     2);
  } else {
    data = default_data_dir();
    fs::create_directories(data, ec);
  }

  BootResult r;
  Game& g = r.game;
  g.data_dir = data;
  g.engine = std::make_unique<Engine>(EngineConfig{content, settings.seed});
  Engine& engine = *g.engine;
  // Before any scene is read: scene files name these classes.
  register_game_classes(engine.classes());

  // First: it empties the frame's draw lists before anything fills them.
  engine.add_service(std::make_unique<FrameDrawData>());
  auto store = ProgressStore::open(data / kStoreFileName);
  if (!store) return failure("cannot start the progress store in " + data.string(), 1);
  engine.add_service(std::make_unique<Progress>(std::move(store)));
  g.input = &engine.add_service(std::make_unique<InputState>());
  // Widgets first: a finger or click on a button is the button's, and the
  // virtual input leaves it alone.
  add_ui_services(engine);
  engine.add_service(std::make_unique<VirtualInput>(engine));
  engine.add_service(std::make_unique<Tweens>(engine));
  // Draws nothing until a window attaches it; headless runs never do.
  engine.add_service(std::make_unique<Renderer>(engine));
  // Tells animation what the cameras see, with or without a window.
  engine.add_service<OnScreenTest>(std::make_unique<CameraVisibility>(engine));
  engine.add_service(std::make_unique<SoundSystem>(
      engine, settings.headless ? SoundOutput::kNone : SoundOutput::kDefaultDevice));
  // Physics before navigation: the navigation mesh is built from the
  // colliders that joined the physics world while the scene was created.
  engine.add_service(std::make_unique<PhysicsWorld>(engine));
  engine.add_service(std::make_unique<Navigation>(engine, data));
  // Headless runs record the pages a menu opens and open none.
  engine.add_service(std::make_unique<WebPages>(
      engine, settings.headless ? WebPages::Opening::kRecordOnly : WebPages::Opening::kBrowser));

  if (std::string err = engine.scene_table().load(table); !err.empty()) return failure(err, 1);
  // Every scene of the table (and each template it names) is checked now,
  // without being built: a broken later scene would otherwise strand the
  // player on the screen before it.
  for (const SceneEntry& e : engine.scene_table().entries())
    if (std::string err = SceneFileLoader::check(engine, content / e.file); !err.empty())
      return failure("scene " + std::to_string(e.build_index) + " \"" + e.name + "\" is broken: " + err, 1);
  if (std::string err = engine.open_scene_now(0); !err.empty()) return failure(err, 1);
  return r;
}

}  // namespace hs
