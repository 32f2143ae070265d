// Engine: the frame loop and everything it owns.
//
// One engine per process run (the app makes it; tests make their own). It
// owns the clock, the random generator, the event log, the class registry,
// the scenes, the template library, the libraries of shared content, the
// services and the scheduler of delayed calls and timed sequences. Two
// engines in one process share none of it (handles are the one process-wide
// table; handle.h says why). A frame runs, in order: clock advance,
// background-load progress, pending starts, the physics steps (components,
// then services), frame hooks, delayed calls and sequences, after-frame
// hooks, deferred destruction, a requested scene change, and services'
// frame end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/clock.h"
#include "platform/core/time_keeper.h"
#include "platform/core/event_log.h"
#include "platform/core/object.h"
#include "platform/core/object_index.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_table.h"
#include "platform/core/service.h"

namespace hs {

class Scheduler;
class SceneFileLoader;

struct EngineConfig {
  std::filesystem::path content_root = ".";
  uint64_t seed = 1;
};

// A scene load running over several frames. Progress climbs to 0.9 while
// the objects are built and holds there while activation is held back.
class LoadOperation {
 public:
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool failed() const { return failed_; }
  bool allow_activation() const { return allow_activation_; }
  void set_allow_activation(bool allow) { allow_activation_ = allow; }
  const std::string& scene_name() const { return entry_.name; }

 private:
  friend class Engine;
  SceneEntry entry_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  bool allow_activation_ = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Content.
  const std::filesystem::path& content_root() const { return config_.content_root; }
  SceneTable& scene_table() { return scene_table_; }
  // The component classes this engine's scene files may name.
  ClassRegistry& classes() { return classes_; }
  const ClassRegistry& classes() const { return classes_; }
  // A library of shared content (sound clips, animation files), one per
  // engine, made on first use and freed with the engine.
  template <class T>
  T& library() {
    auto& slot = libraries_[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Services, one per type.
  template <class T>
  T& add_service(std::unique_ptr<T> s) {
    T& ref = *s;
    services_.push_back(std::move(s));
    service_index_[typeid(T)] = &ref;
    return ref;
  }
  template <class T>
  T* service() const {
    auto it = service_index_.find(typeid(T));
    return it == service_index_.end() ? nullptr : static_cast<T*>(it->second);
  }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  // The one owner of the time scale (slow motion, holds, the pause).
  TimeKeeper& time() { return time_; }
  const TimeKeeper& time() const { return time_; }
  Random& random() { return random_; }
  EventLog& events() { return events_; }
  void log(std::string line) { events_.log(std::move(line)); }
  // Logs line the first time key is reported, and never again.
  void report_once(std::string key, std::string line);
  // "object 'A/B': Class has no operation 'name'", once per (class, name).
  void report_missing_operation(const Component& c, std::string_view operation);

  // Platform settings that several systems read.
  int quality_level() const { return quality_level_; }
  void set_quality_level(int q) { quality_level_ = q; }
  bool audio_paused() const { return audio_paused_; }
  void set_audio_paused(bool p) { audio_paused_ = p; }

  // Runs one frame of real_seconds real time.
  void run_frame(double real_seconds);

  // Scenes. `load_scene` switches at the end of the current frame; it
  // returns false (and logs why) when the table has no such scene.
  // `open_scene_now` switches at once, outside any frame (start-up, tests);
  // it returns an error or "".
  bool load_scene(int build_index);
  bool load_scene(std::string_view name);
  std::shared_ptr<LoadOperation> load_scene_in_background(int build_index);
  std::shared_ptr<LoadOperation> load_scene_in_background(std::string_view name);
  // Whether a background load is in flight (a frame log marks such frames).
  bool loading_in_background() const { return background_ != nullptr; }
  // Real seconds spent so far building and switching scenes (background
  // slices, immediate loads, the new scene's creation and the services'
  // activation), for frame logs and benchmarks to tell load time apart.
  double loading_seconds() const { return loading_seconds_; }
  std::string open_scene_now(int build_index);
  std::string open_scene_now(std::string_view name);
  // An empty live scene (tests that build their objects in code).
  Scene& open_empty_scene(std::string name = "Untitled", int build_index = -1);
  Scene& active_scene() { return *active_; }
  Scene& persistent_scene() { return *persistent_; }
  Scene& template_library() { return *templates_; }
  // Moves a root object of the active scene to the persistent scene.
  void keep_across_scenes(Object& root);

  // Objects.
  Object& create_object(std::string name, Object* parent = nullptr);
  // Destroys at the end of this frame, or after delay game seconds.
  void destroy(Object& o, double delay = 0.0);
  void destroy(Component& c);
  // A deep copy of source (a template prototype or any object) in the
  // active scene, or under parent; references inside the copied subtree
  // point into the copy. The copy's creations run at once when it is shown.
  Object& copy(const Object& source, const glm::vec3& position, const glm::quat& rotation, Object* parent = nullptr);
  Object& copy(const Object& source, Object* parent = nullptr);
  // Shown objects of the active and persistent scenes, in scene order
  // (the active scene first). `find` takes a name or a path "A/B/C". Names
  // and tags are looked up in an index, not by walking the scenes.
  Object* find(std::string_view name_or_path) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // Every component of class T in the active and persistent scenes
  // (shown objects only unless include_hidden).
  template <class T>
  std::vector<T*> find_all(bool include_hidden = false) const {
    std::vector<T*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
      for (auto& r : s->roots()) {
        auto part = r->get_all_in_children<T>(include_hidden);
        out.insert(out.end(), part.begin(), part.end());
      }
    return out;
  }

  // Template prototypes, loaded once per file (path relative to the content
  // root). Returns nullptr and logs the loader's error when it fails.
  Object* load_template(const std::filesystem::path& file);
  const std::string& last_template_error() const { return last_template_error_; }

  Scheduler& scheduler() { return *scheduler_; }

 private:
  friend class Object;
  friend class Component;
  friend class Scene;

  void on_shown_changed(Object& o);
  void on_enabled_changed(Component& c);
  void on_component_added(Component& c);
  void refresh_subtree(Object& root);
  void create_components(std::vector<Component*>& list, bool sort_by_order);
  void switch_on(Component& c);
  void switch_off(Component& c);
  void enlist(Component& c);
  void run_starts();
  void run_hook_list(std::vector<Ref<Component>>& list, uint32_t bit, void (Component::*hook)());
  void run_destruction();
  void destroy_now(Object& o);
  void destroy_component_now(Component& c);
  void unload(Scene& s);
  void activate(std::unique_ptr<Scene> scene);
  void advance_background_load();
  void run_scene_change();
  Object& copy_tree(const Object& source, Scene& scene, Object* parent,
                    std::unordered_map<uint64_t, HandleTable::Id>& map, std::vector<Component*>& created);
  // Whether o is one that find and find_with_tag may answer.
  bool findable(const Object& o) const;
  // Whether a comes before b in scene order.
  bool before(const Object& a, const Object& b) const;
  Object* first_findable(const ObjectIndex::Set* candidates) const;

  EngineConfig config_;
  // Before the scenes: objects leave the index as they are freed.
  ObjectIndex index_;
  ClassRegistry classes_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> libraries_;
  std::unordered_set<std::string> reported_;
  Clock clock_;
  TimeKeeper time_{clock_};
  Random random_;
  EventLog events_;
  SceneTable scene_table_;
  int quality_level_ = 2;
  bool audio_paused_ = false;

  std::vector<std::unique_ptr<Service>> services_;
  std::unordered_map<std::type_index, Service*> service_index_;
  std::unique_ptr<Scheduler> scheduler_;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  std::unordered_map<std::string, Ref<Object>> template_cache_;
  std::vector<std::string> templates_loading_;  // the chain of templates that name templates, outermost first
  std::string last_template_error_;

  // A switch asked for during a frame, run at its end.
  std::optional<SceneEntry> pending_scene_;
  // The background load in flight, its staging scene and loader.
  std::shared_ptr<LoadOperation> background_;
  std::unique_ptr<Scene> staging_;
  std::unique_ptr<SceneFileLoader> staging_loader_;

  std::vector<Ref<Component>> frame_list_;
  std::vector<Ref<Component>> physics_list_;
  std::vector<Ref<Component>> after_frame_list_;
  std::vector<Ref<Component>> start_list_;
  std::vector<Ref<Object>> destroy_list_;
  std::vector<Ref<Component>> destroy_component_list_;
  bool in_frame_ = false;
  double loading_seconds_ = 0.0;
};

}  // namespace hs
