/*
 * Runs the game one frame at a time and carries objects, components and scenes from creation to
 * destruction. Each frame moves the clock, advances a background load, runs pending starts, then
 * physics steps, frame hooks, delayed calls and after-frame hooks, and ends with queued
 * destruction and any scene change. Hooks can create, hide or destroy things while lists are being
 * walked, so the walks hold Ref handles and check them again after calling out. The flag in_frame_
 * decides whether a destroy or a scene switch waits for the end of the frame or happens at once.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/core/scene_file.h"
#include "platform/core/scheduler.h"

namespace hs {

namespace {

// Adds the real time of its scope to a load-time total.
class LoadTimer {
 public:
  // The total is held by reference and must outlive the timer. The steady clock keeps a change of
  // the system time out of the sum.
  explicit LoadTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  ~LoadTimer() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  LoadTimer(const LoadTimer&) = delete;
  LoadTimer& operator=(const LoadTimer&) = delete;

 private:
  double& total_;
  std::chrono::steady_clock::time_point start_;
};

// A frame's physics steps are capped so that a tiny step length slows the
// simulation down instead of freezing the game.
constexpr int kMaxPhysicsStepsPerFrame = 200;

// Packs a handle into one map key, the index in the upper 32 bits and the generation in the lower:
// index 3, generation 2 gives 0x300000002.
uint64_t key_of(HandleTable::Id id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
}  // namespace

// The unnamed scene with index -1 stands in until a real one is opened, so create_object and copy
// can dereference active_ from the start.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), scheduler_(std::make_unique<Scheduler>(clock_)) {
  active_ = std::make_unique<Scene>(*this, "", -1, true);
  persistent_ = std::make_unique<Scene>(*this, "Persistent", -1, true);
  templates_ = std::make_unique<Scene>(*this, "Templates", -1, false);
}

// Scenes are unloaded while the scheduler and the services still exist, because destroy hooks and
// on_scene_unloading reach them. The staged scene and the templates are freed without an unload.
Engine::~Engine() {
  unload(*active_);
  unload(*persistent_);
  staging_.reset();
  templates_.reset();
  scheduler_->clear();
  services_.clear();
}

// ---------------------------------------------------------------- frame loop

void Engine::run_frame(double real_seconds) {
  // From here to the end of the frame, destroy and load_scene just queue their work, so the hook
  // loops below do not lose objects under their feet.
  in_frame_ = true;
  clock_.frame_count_ += 1;
  clock_.real_delta_ = std::max(0.0, real_seconds);
  clock_.real_time_ += clock_.real_delta_;
  // A 2 second stall at time scale 0.5 adds 2 s to real time but 1/3 * 0.5, about 0.167 s, to game
  // time.
  const double clamped = std::min(clock_.real_delta_, Clock::kMaxFrameSeconds);
  clock_.game_delta_ = clock_.paused_ ? 0.0 : clamped * clock_.time_scale_;
  clock_.game_time_ += clock_.game_delta_;

  advance_background_load();
  // Comes before the physics steps and frame hooks because run_hook_list passes over components
  // that have not started.
  run_starts();
  for (auto& s : services_) s->on_frame_start();

  // Time too short for a whole step is carried over: a game delta of 0.05 with a step of 0.02 runs
  // two steps and leaves 0.01 for the next frame.
  clock_.physics_accumulator_ += clock_.game_delta_;
  int steps = 0;
  while (clock_.physics_step_ >= Clock::kMinPhysicsStep && clock_.physics_accumulator_ >= clock_.physics_step_) {
    if (++steps > kMaxPhysicsStepsPerFrame) {
      // Past the cap the backlog is dropped, not kept, or the next frame would begin with it and
      // hit the cap again.
      clock_.physics_accumulator_ = 0.0;
      break;
    }
    // Read once per step, since a hook may change the step length; the accumulator, physics time
    // and services then agree on this step's length.
    const double step = clock_.physics_step_;
    clock_.physics_accumulator_ -= step;
    clock_.physics_time_ += step;
    run_hook_list(physics_list_, kHookPhysicsStep, &Component::on_physics_step);
    for (auto& s : services_) s->on_physics_step(step);
  }
  // While steps are paused no time is saved up, so turning them on again does not set off a burst
  // of steps.
  if (clock_.physics_step_ < Clock::kMinPhysicsStep) clock_.physics_accumulator_ = 0.0;

  run_hook_list(frame_list_, kHookFrame, &Component::on_frame);
  // Delayed destroys come back through destroy, which queues them for run_destruction later in
  // this frame.
  scheduler_->run([this](Object& o) { destroy(o); });
  run_hook_list(after_frame_list_, kHookAfterFrame, &Component::on_after_frame);
  run_destruction();
  // Follows the hooks and the destruction sweep, so no hook list is being walked when the old
  // scene's objects are freed.
  run_scene_change();
  for (auto& s : services_) s->on_frame_end();
  in_frame_ = false;
}

// Gives each waiting component its on_start once. The loop goes by index and reads the size anew
// because on_start may append to the list.
void Engine::run_starts() {
  // Starts asked for while starting run in the same pass.
  for (size_t i = 0; i < start_list_.size(); ++i) {
    Component* c = start_list_[i].get();
    if (!c) continue;
    // Cleared before the checks: a component that is switched off by now leaves the list
    // unstarted, and enlist can queue it again when it is next switched on.
    c->start_pending_ = false;
    if (c->started_ || !c->active()) continue;
    c->started_ = true;
    c->on_start();
  }
  start_list_.clear();
}

// Calls one hook on the active, started components of a list. Entries are dropped after the loop,
// so indexes stay valid during it.
void Engine::run_hook_list(std::vector<Ref<Component>>& list, uint32_t bit, void (Component::*hook)()) {
  // The length is fixed up front: components enlisted by a hook are first visited in the next
  // pass.
  const size_t n = list.size();
  size_t dead = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i].get();
    if (!c || !c->active()) {
      ++dead;
      continue;
    }
    // Not counted as dead: the component stays listed and is called once its on_start has run.
    if (!c->started_) continue;
    (c->*hook)();
  }
  if (dead == 0) return;
  std::erase_if(list, [bit](const Ref<Component>& r) {
    Component* c = r.get();
    if (!c) return true;
    if (c->active()) return false;
    // Clearing the bit lets enlist add the component again; left set, the component would never
    // get this hook after being switched back on.
    c->listed_mask_ &= ~bit;
    return true;
  });
}

// ---------------------------------------------------------------- lifecycle

void Engine::enlist(Component& c) {
  auto add = [&](uint32_t bit, std::vector<Ref<Component>>& list) {
    // The listed bit prevents duplicates. A component switched off and on between two passes is
    // still in the list and must not be called twice per frame.
    if ((c.hook_mask_ & bit) && !(c.listed_mask_ & bit)) {
      c.listed_mask_ |= bit;
      list.push_back(Ref<Component>(&c));
    }
  };
  add(kHookFrame, frame_list_);
  add(kHookPhysicsStep, physics_list_);
  add(kHookAfterFrame, after_frame_list_);
  if (!c.started_ && !c.start_pending_) {
    c.start_pending_ = true;
    start_list_.push_back(Ref<Component>(&c));
  }
}

// Runs on_switched_on when every condition holds: enabled, created, not being destroyed and on a
// shown object. Calling it again while already on does nothing, so callers need not check first.
void Engine::switch_on(Component& c) {
  if (c.switched_on_ || !c.enabled_ || !c.created_ || c.destroy_pending_ || !c.object_->shown()) return;
  // Set before the hook, so a nested switch_on returns early and a nested switch_off finds
  // something to undo.
  c.switched_on_ = true;
  enlist(c);
  c.on_switched_on();
}

// Pairs with switch_on: a component whose on_switched_on never ran gets no on_switched_off.
void Engine::switch_off(Component& c) {
  if (!c.switched_on_) return;
  c.switched_on_ = false;
  c.on_switched_off();
}

// Creates components that are new and switches on the enabled ones. Each component gets on_create
// and then on_switched_on before the next one's turn, so an earlier component may be switched on
// before a later one is created.
void Engine::create_components(std::vector<Component*>& list, bool sort_by_order) {
  // The sort is stable, so components with equal order values keep their place in the list.
  if (sort_by_order)
    std::stable_sort(list.begin(), list.end(),
                     [](const Component* a, const Component* b) { return a->info_->order < b->info_->order; });
  // Handles replace the raw pointers because a hook may free a component further down the list.
  std::vector<Ref<Component>> refs(list.begin(), list.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->destroy_pending_ || !c->object_->shown()) continue;
    // A component shown for a second time skips on_create and is just switched on. A disabled one
    // is still created here.
    if (!c->created_) {
      c->created_ = true;
      c->on_create();
      // on_create may have destroyed this very component; outside a frame that frees it at once.
      if (!r) continue;
    }
    switch_on(*c);
  }
}

// Recomputes the shown flags below root and runs the hooks that follow from the changes:
// switch-offs first, then creations and switch-ons.
void Engine::refresh_subtree(Object& root) {
  // First settle every flag of the subtree, then run the hooks, so a hook
  // sees the hierarchy as it now is.
  std::vector<Component*> turning_on;
  std::vector<Ref<Component>> turning_off;
  auto walk = [&](auto& self, Object& o, bool parent_shown) -> void {
    // Shown means its own flag, its parent and a live scene all agree, so objects in a staged or
    // template scene stay unshown.
    const bool now = o.shown_self_ && parent_shown && o.scene_->live();
    if (now != o.shown_in_hierarchy_) {
      o.shown_in_hierarchy_ = now;
      for (auto& c : o.components_) {
        if (now) turning_on.push_back(c.get());
        else if (c->switched_on_) turning_off.push_back(Ref<Component>(c.get()));
      }
    }
    for (auto& ch : o.children_) self(self, *ch, now);
  };
  const bool parent_shown = root.parent_ ? root.parent_->shown_in_hierarchy_ : true;
  walk(walk, root, parent_shown);
  for (auto& r : turning_off)
    if (Component* c = r.get()) {
      // Hiding an object ends the timed sequences of its switched-on components. Disabling a
      // component goes through on_enabled_changed, which does not stop them.
      scheduler_->stop_sequences(*c);
      switch_off(*c);
    }
  create_components(turning_on, false);
}

void Engine::on_shown_changed(Object& o) { refresh_subtree(o); }

void Engine::on_enabled_changed(Component& c) {
  if (c.enabled_) switch_on(c);
  else switch_off(c);
}

void Engine::on_component_added(Component& c) {
  // A component added to a shown object is created at once.
  if (c.object_->shown()) {
    std::vector<Component*> one{&c};
    create_components(one, false);
  }
}

// ---------------------------------------------------------------- objects

Object& Engine::create_object(std::string name, Object* parent) {
  if (parent) {
    auto o = std::make_unique<Object>(parent->scene(), std::move(name));
    Object& ref = *o;
    o->parent_ = parent;
    parent->children_.push_back(std::move(o));
    refresh_subtree(ref);
    return ref;
  }
  return active_->create_object(std::move(name));
}

// A delay of zero or less destroys the object at the end of the running frame, or before this call
// returns when no frame is running. In the second case references to the object are dead
// afterwards.
void Engine::destroy(Object& o, double delay) {
  if (delay > 0.0) {
    scheduler_->destroy_later(o, delay);
    return;
  }
  // A second request is ignored, so an object is queued once however often it is asked for.
  if (o.destroy_pending_) return;
  o.destroy_pending_ = true;
  destroy_list_.push_back(Ref<Object>(&o));
  if (!in_frame_) run_destruction();
}

void Engine::destroy(Component& c) {
  if (c.destroy_pending_) return;
  c.destroy_pending_ = true;
  destroy_component_list_.push_back(Ref<Component>(&c));
  if (!in_frame_) run_destruction();
}

void Engine::run_destruction() {
  // Destroy hooks may destroy more; bounded so a hook that keeps creating
  // and destroying cannot hang the frame.
  for (int round = 0; round < 64 && (!destroy_list_.empty() || !destroy_component_list_.empty()); ++round) {
    // Taking the list leaves an empty one behind, so requests made by hooks land in the next round
    // and do not disturb this loop. Whatever remains after 64 rounds waits for the next sweep.
    auto comps = std::exchange(destroy_component_list_, {});
    for (auto& r : comps)
      if (Component* c = r.get()) destroy_component_now(*c);
    auto objs = std::exchange(destroy_list_, {});
    for (auto& r : objs)
      if (Object* o = r.get()) destroy_now(*o);
  }
}

// Ends the sequences, switches the component off, runs on_destroy if it was ever created, then
// frees it by erasing it from its object.
void Engine::destroy_component_now(Component& c) {
  Ref<Component> alive(&c);
  scheduler_->stop_sequences(c);
  switch_off(c);
  if (alive && c.created_) c.on_destroy();
  // A hook may already have freed the component, and then c must not be touched.
  if (!alive) return;
  auto& list = c.object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      list.erase(it);
      break;
    }
}

// Destroys a whole subtree at once: hooks run while every object in it still exists, and the
// memory goes last.
void Engine::destroy_now(Object& o) {
  Ref<Object> alive(&o);
  // Switch the subtree off (its flags and hooks), then run destroy hooks.
  if (o.shown_in_hierarchy_) {
    // Clearing the object's own flag makes refresh_subtree see the subtree as hidden and run its
    // switch-off hooks.
    o.shown_self_ = false;
    refresh_subtree(o);
  }
  if (!alive) return;
  std::vector<Ref<Component>> created;
  auto walk = [&](auto& self, Object& x) -> void {
    // Marks the descendants too, so findable and copy_tree pass over them and a destroy call for
    // one of them returns early.
    x.destroy_pending_ = true;
    for (auto& c : x.components_)
      if (c->created_) created.push_back(Ref<Component>(c.get()));
    for (auto& ch : x.children_) self(self, *ch);
  };
  walk(walk, o);
  for (auto& r : created)
    if (Component* c = r.get()) {
      scheduler_->stop_sequences(*c);
      c->on_destroy();
    }
  if (!alive) return;
  // Taking ownership first means the sibling list is already settled when the subtree's
  // destructors run.
  std::unique_ptr<Object> owned;
  if (o.parent_) {
    auto& siblings = o.parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
      if (it->get() == &o) {
        owned = std::move(*it);
        siblings.erase(it);
        break;
      }
  } else {
    owned = o.scene_->take_root(o);
  }
  // owned goes out of scope here: the subtree and its handles are released.
}

// Copies an object and its children depth first without running any lifecycle hook. `map` gathers
// original-to-copy handles and `made` the new components, both for the remapping in copy.
Object& Engine::copy_tree(const Object& src, Scene& scene, Object* parent,
                          std::unordered_map<uint64_t, HandleTable::Id>& map, std::vector<Component*>& made) {
  auto o = std::make_unique<Object>(scene, src.name_);
  Object& ref = *o;
  ref.set_tag(src.tag_);
  ref.layer_ = src.layer_;
  ref.shown_self_ = src.shown_self_;
  ref.transform_.set_local_position(src.transform_.local_position());
  ref.transform_.set_local_rotation(src.transform_.local_rotation());
  ref.transform_.set_local_scale(src.transform_.local_scale());
  map[key_of(src.id_)] = ref.id_;
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    scene.roots_.push_back(std::move(o));
  }
  for (auto& c : src.components_) {
    if (c->destroy_pending_) continue;
    const ClassInfo& info = *c->info_;
    // A reference to a component left out here has no entry in the map, so in the copy it goes on
    // pointing at the original.
    if (!info.clone) {
      log("copy of '" + src.path() + "': component " + info.name + " cannot be copied; left out");
      continue;
    }
    auto nc = info.clone(*c);
    // Attaches the clone to its new object by hand. Created, started and similar state is not
    // carried over, so the copy goes through its own lifecycle.
    nc->object_ = &ref;
    nc->info_ = &info;
    nc->hook_mask_ = info.hook_mask;
    nc->enabled_ = c->enabled_;
    map[key_of(c->id_)] = nc->id_;
    made.push_back(nc.get());
    ref.components_.push_back(std::move(nc));
  }
  for (auto& ch : src.children_)
    if (!ch->destroy_pending_) copy_tree(*ch, scene, &ref, map, made);
  return ref;
}

// Builds the copy, redirects its references, places it, and only then creates its components, so
// on_create sees final fields and position.
Object& Engine::copy(const Object& source, const glm::vec3& position, const glm::quat& rotation, Object* parent) {
  std::unordered_map<uint64_t, HandleTable::Id> map;
  std::vector<Component*> made;
  Scene& scene = parent ? parent->scene() : *active_;
  // Build detached (not shown) so no hook runs before references are remapped.
  const bool shown = source.shown_self_;
  Object& root = copy_tree(source, scene, parent, map, made);
  root.shown_self_ = false;
  // Handles inside the source turn into their copies and others are kept: a field naming a child
  // names the copied child, while one naming an object elsewhere still names that object.
  RefRemap remap{[&map](HandleTable::Id id) {
    auto it = map.find(key_of(id));
    return it == map.end() ? id : it->second;
  }};
  for (Component* c : made)
    for (const FieldInfo& f : c->info_->fields) f.remap(*c, remap);
  // Arguments of delayed calls are not authored, so they are not remapped.
  root.transform_.set_position(position);
  root.transform_.set_rotation(rotation);
  // A copy of a hidden source stays hidden, and its components are created when it is first shown.
  root.shown_self_ = shown;
  if (scene.live()) {
    // Creation in order values, as within a load.
    Ref<Object> alive(&root);
    std::vector<Component*> turning_on;
    auto walk = [&](auto& self, Object& o, bool parent_shown) -> void {
      // Flags are set here and not through refresh_subtree, which would create the components
      // without sorting them by order.
      o.shown_in_hierarchy_ = o.shown_self_ && parent_shown;
      if (o.shown_in_hierarchy_)
        for (auto& c : o.components_) turning_on.push_back(c.get());
      for (auto& ch : o.children_) self(self, *ch, o.shown_in_hierarchy_);
    };
    walk(walk, root, root.parent_ ? root.parent_->shown_in_hierarchy_ : true);
    create_components(turning_on, true);
  }
  return root;
}

Object& Engine::copy(const Object& source, Object* parent) {
  return copy(source, source.transform().position(), source.transform().rotation(), parent);
}

// Moves the whole tree that holds the object, not just the object, into the persistent scene. No
// hooks run, and a second call changes nothing.
void Engine::keep_across_scenes(Object& o) {
  Object* root = &o;
  while (root->parent_) root = root->parent_;
  if (&root->scene() == persistent_.get()) return;
  auto owned = root->scene_->take_root(*root);
  if (owned) persistent_->adopt_root(std::move(owned));
}

// Decides what name and tag look-ups may return; objects in the staged or template scenes are
// excluded.
bool Engine::findable(const Object& o) const {
  return o.shown_in_hierarchy_ && !o.destroy_pending_ && (o.scene_ == active_.get() || o.scene_ == persistent_.get());
}

// Scene order: the active scene first, then parents before children and siblings as listed. For
// A/B/C against A/D, the deeper side climbs to A/B, both now share parent A, and B or D wins by
// place in A's children. An object is not before itself, as std::sort requires.
bool Engine::before(const Object& a, const Object& b) const {
  if (a.scene_ != b.scene_) return a.scene_ == active_.get();
  auto depth = [](const Object* o) {
    size_t d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  const Object* x = &a;
  const Object* y = &b;
  const size_t da = depth(x), db = depth(y);
  for (size_t d = da; d > db; --d) x = x->parent_;
  for (size_t d = db; d > da; --d) y = y->parent_;
  if (x == y) return da < db;  // one holds the other: the holder comes first
  // Both sides are at equal depth here, so they climb together and meet at a shared parent, or at
  // null when they sit under different roots.
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  const auto& level = x->parent_ ? x->parent_->children_ : x->scene_->roots_;
  for (auto& o : level) {
    if (o.get() == x) return true;
    if (o.get() == y) return false;
  }
  return false;
}

// Finds the earliest match in one pass without sorting. A null candidate set gives null.
Object* Engine::first_findable(const ObjectIndex::Set* candidates) const {
  Object* best = nullptr;
  if (candidates)
    for (Object* o : *candidates)
      if (findable(*o) && (!best || before(*o, *best))) best = o;
  return best;
}

Object* Engine::find(std::string_view name_or_path) const {
  // A slash marks a path, which is looked up in the active scene and then in the persistent one.
  if (name_or_path.find('/') != std::string_view::npos) {
    for (Scene* s : {active_.get(), persistent_.get()})
      if (Object* o = s->find_path(name_or_path); o && o->shown()) return o;
    return nullptr;
  }
  return first_findable(index_.named(name_or_path));
}

Object* Engine::find_with_tag(std::string_view tag) const {
  // The default tag is answered by walking the scenes instead of asking the index, here and in
  // find_all_with_tag.
  if (tag == ObjectIndex::kDefaultTag) {
    auto all = find_all_with_tag(tag);
    return all.empty() ? nullptr : all.front();
  }
  return first_findable(index_.tagged(tag));
}

std::vector<Object*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  if (tag == ObjectIndex::kDefaultTag) {
    for (Scene* s : {active_.get(), persistent_.get()})
      s->for_each_object([&](Object& o) {
        if (findable(o) && o.tag_ == tag) out.push_back(&o);
      });
    return out;  // already in scene order
  }
  if (const auto* candidates = index_.tagged(tag))
    for (Object* o : *candidates)
      if (findable(*o)) out.push_back(o);
  // Puts the index's candidates into scene order, so the result does not depend on how the set
  // iterates.
  std::sort(out.begin(), out.end(), [this](const Object* a, const Object* b) { return before(*a, *b); });
  return out;
}

void Engine::report_once(std::string key, std::string line) {
  // insert reports whether the key was new, so later lines with the same key are dropped even if
  // their text differs.
  if (reported_.insert(std::move(key)).second) log(std::move(line));
}

void Engine::report_missing_operation(const Component& c, std::string_view operation) {
  // Keyed by class and operation, not by object: a hundred objects of one class with the same
  // missing operation give one line.
  report_once(c.class_name() + "." + std::string(operation),
              "object '" + c.object().path() + "': " + c.class_name() + " has no operation '" + std::string(operation) + "'");
}

// Returns the template's root object, loading the file on first use. On failure it returns null
// and keeps the reason in last_template_error_.
Object* Engine::load_template(const std::filesystem::path& file) {
  // Normalised so that "a/./b.json" and "a/b.json" share one cache entry and are recognised as the
  // same file in a cycle.
  const std::string key = file.lexically_normal().generic_string();
  // The cache holds a handle, so an entry whose object is gone counts as missing and the file is
  // loaded again.
  if (auto it = template_cache_.find(key); it != template_cache_.end() && it->second) return it->second.get();
  // A template may name templates, which may name more: never one already
  // on the way, and never a chain deeper than real content goes.
  constexpr size_t kMaxTemplateChain = 64;
  std::string chain;
  for (const std::string& t : templates_loading_) chain += t + " -> ";
  if (std::find(templates_loading_.begin(), templates_loading_.end(), key) != templates_loading_.end() ||
      templates_loading_.size() >= kMaxTemplateChain) {
    last_template_error_ = templates_loading_.size() >= kMaxTemplateChain
                               ? key + ": templates name templates more than " + std::to_string(kMaxTemplateChain) + " deep"
                               : key + ": the template names itself (" + chain + key + ")";
    log(last_template_error_);
    return nullptr;
  }
  const size_t before = templates_->roots().size();
  // The key must be on the stack before loading starts, because a template named inside this file
  // comes back through this function.
  templates_loading_.push_back(key);
  std::string err = SceneFileLoader::load(*this, *templates_, config_.content_root / file, true);
  templates_loading_.pop_back();
  // Templates it names load after it, so its object is the first one added.
  if (!err.empty() || templates_->roots().size() <= before) {
    last_template_error_ = err.empty() ? key + ": template holds no object" : err;
    log(last_template_error_);
    return nullptr;
  }
  Object* root = templates_->roots()[before].get();
  // Only successes are cached; a file that failed is tried again on the next request.
  template_cache_[key] = Ref<Object>(root);
  return root;
}

// ---------------------------------------------------------------- scenes

void Engine::unload(Scene& s) {
  for (auto& svc : services_) svc->on_scene_unloading(s);
  // Switch everything off, then run destroy hooks, then free.
  std::vector<Ref<Object>> roots;
  // destroy_now removes roots from the scene, so the loop works on a list of handles taken
  // beforehand.
  for (auto& r : s.roots()) roots.push_back(Ref<Object>(r.get()));
  const bool was_in_frame = in_frame_;
  in_frame_ = true;  // destroys asked for by hooks wait for the sweep below
  for (auto& r : roots)
    if (Object* o = r.get()) destroy_now(*o);
  // Restored, not cleared, since a scene change at the end of a frame comes through here with the
  // flag already set.
  in_frame_ = was_in_frame;
  if (!in_frame_) run_destruction();
}

// Replaces the active scene. Destroy hooks of the old scene still see it as active_, and services
// are told of the new one after its components are created. Their on_start waits for the next
// run_starts.
void Engine::activate(std::unique_ptr<Scene> scene) {
  unload(*active_);
  // The last scene's slow motion, holds and pause went with it.
  time_.reset();
  active_ = std::move(scene);
  active_->live_ = true;
  std::vector<Component*> all;
  active_->for_each_object([&](Object& o) {
    // Reads the parent's flag, so parents have to be visited before their children.
    const bool parent_shown = o.parent_ ? o.parent_->shown_in_hierarchy_ : true;
    o.shown_in_hierarchy_ = o.shown_self_ && parent_shown;
    if (o.shown_in_hierarchy_)
      for (auto& c : o.components_) all.push_back(c.get());
  });
  create_components(all, true);
  for (auto& svc : services_) svc->on_scene_activated(*active_);
}

// Loads into a separate scene and activates it only on success, so an error leaves the current
// scene untouched.
std::string Engine::open_scene_now(int build_index) {
  const SceneEntry* e = scene_table_.by_index(build_index);
  if (!e) return "no scene with build index " + std::to_string(build_index) + " in the scene table";
  const LoadTimer timed(loading_seconds_);
  auto scene = std::make_unique<Scene>(*this, e->name, e->build_index, false);
  std::string err = SceneFileLoader::load(*this, *scene, config_.content_root / e->file);
  if (!err.empty()) return err;
  activate(std::move(scene));
  return {};
}

std::string Engine::open_scene_now(std::string_view name) {
  const SceneEntry* e = scene_table_.by_name(name);
  if (!e) return "no scene named \"" + std::string(name) + "\" in the scene table";
  return open_scene_now(e->build_index);
}

Scene& Engine::open_empty_scene(std::string name, int build_index) {
  activate(std::make_unique<Scene>(*this, std::move(name), build_index, false));
  return *active_;
}

// True means the request was accepted, not that the scene loaded: a broken file is logged later
// and the current scene stays. Within one frame, a later request replaces an earlier one.
bool Engine::load_scene(int build_index) {
  const SceneEntry* e = scene_table_.by_index(build_index);
  if (!e) {
    log("cannot load scene " + std::to_string(build_index) + ": not in the scene table");
    return false;
  }
  pending_scene_ = *e;
  if (!in_frame_) run_scene_change();
  return true;
}

bool Engine::load_scene(std::string_view name) {
  const SceneEntry* e = scene_table_.by_name(name);
  if (!e) {
    log("cannot load scene \"" + std::string(name) + "\": not in the scene table");
    return false;
  }
  return load_scene(e->build_index);
}

// Never returns null. An unknown scene gives an operation already marked failed and done, so
// callers can poll it like any other.
std::shared_ptr<LoadOperation> Engine::load_scene_in_background(int build_index) {
  auto op = std::make_shared<LoadOperation>();
  const SceneEntry* e = scene_table_.by_index(build_index);
  if (!e) {
    log("cannot load scene " + std::to_string(build_index) + ": not in the scene table");
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  if (background_) {
    // One background load at a time: a newer request replaces the older.
    background_->failed_ = true;
    background_->done_ = true;
  }
  op->entry_ = *e;
  background_ = op;
  staging_ = std::make_unique<Scene>(*this, e->name, e->build_index, false);
  // An empty loader tells advance_background_load to begin from the start with the new entry.
  staging_loader_.reset();
  return op;
}

std::shared_ptr<LoadOperation> Engine::load_scene_in_background(std::string_view name) {
  const SceneEntry* e = scene_table_.by_name(name);
  if (!e) {
    log("cannot load scene \"" + std::string(name) + "\": not in the scene table");
    auto op = std::make_shared<LoadOperation>();
    op->failed_ = op->done_ = true;
    return op;
  }
  return load_scene_in_background(e->build_index);
}

// Does one slice of work per frame: the first call opens the file, later ones build objects, and
// the call that builds the last also finishes the scene.
void Engine::advance_background_load() {
  if (!background_) return;
  const LoadTimer timed(loading_seconds_);
  LoadOperation& op = *background_;
  auto fail = [&](const std::string& err) {
    log(err);
    // The flags are set before background_ is released, since that may free op when the caller
    // kept no pointer to it.
    op.failed_ = op.done_ = true;
    background_.reset();
    staging_loader_.reset();
    staging_.reset();
  };
  if (!staging_loader_) {
    staging_loader_ =
        std::make_unique<SceneFileLoader>(*this, *staging_, config_.content_root / op.entry_.file, false);
    if (std::string err = staging_loader_->begin(); !err.empty()) return fail(err);
    op.progress_ = 0.05f;
    return;
  }
  if (!staging_loader_->built()) {
    // A slice of the scene per frame keeps frames short while the bar fills.
    constexpr size_t kObjectsPerFrame = 256;
    if (std::string err = staging_loader_->step(kObjectsPerFrame); !err.empty()) return fail(err);
    // Building fills the bar from 0.05 to 0.9; half built reads 0.05 + 0.85 * 0.5 = 0.475.
    op.progress_ = 0.05f + 0.85f * staging_loader_->fraction_built();
    if (staging_loader_->built()) {
      if (std::string err = staging_loader_->finish(); !err.empty()) return fail(err);
      op.progress_ = 0.9f;
      for (auto& svc : services_) svc->on_scene_staged(*staging_);
    }
    return;
  }
  op.progress_ = 0.9f;  // held until activation is allowed
}

// Performs at most one switch per call, to a finished background scene if activation is allowed,
// otherwise to the pending one. A background load still under way carries on through a plain
// switch.
void Engine::run_scene_change() {
  if (!pending_scene_ && !background_) return;
  const LoadTimer timed(loading_seconds_);
  if (background_ && staging_loader_ && staging_loader_->built() && background_->allow_activation_ &&
      background_->progress_ >= 0.9f) {
    // Moving the operation out empties background_ first, so a hook run by activate can start
    // another background load without it being lost.
    auto op = std::move(background_);
    staging_loader_.reset();
    pending_scene_.reset();  // the background scene wins over an older switch
    activate(std::move(staging_));
    op->progress_ = 1.0f;
    op->done_ = true;
    return;
  }
  if (!pending_scene_) return;
  SceneEntry e = *pending_scene_;
  // Cleared before loading, so a load_scene call made by a hook during activation stays queued for
  // the next change.
  pending_scene_.reset();
  auto scene = std::make_unique<Scene>(*this, e.name, e.build_index, false);
  std::string err = SceneFileLoader::load(*this, *scene, config_.content_root / e.file);
  if (!err.empty()) {
    log(err);
    return;
  }
  activate(std::move(scene));
}

}  // namespace hs
