/*
 * Plays script steps one after another against the engine and turns each outcome into text, where
 * "" means the step was carried out. run() feeds steps to run_step(), which picks a handler by
 * kind, and the first non-empty text ends the run. Frames advance through frame() alone: it
 * refuses once quit() holds, lets the frame driver or the engine run the frame, then tells the
 * device. Handlers look objects up by path at the moment they need them, so a step sees the scene
 * as earlier steps left it.
 */
#include "app/automation_runner.h"

#include <cmath>
#include <sstream>

#include "app/state_dump.h"
#include "app/state_keys.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/ui/widget_tree.h"
#include "state/progress.h"

namespace hs {

namespace {

// Appended, not put in front: GCC 12 warns falsely of an overlapping copy.
std::string in_quotes(std::string_view s) { return std::string(1, '"').append(s).append(1, '"'); }

// The stream's default format drops trailing zeros: 10.0 reads "10 s" and 2.5 reads "2.5 s".
std::string seconds_text(double s) {
  std::ostringstream o;
  o << s << " s";
  return o.str();
}

}  // namespace

// The engine, input and output are held by reference and must outlive the runner. The device gets
// a function, not a size, so it can ask for the screen size anew. frame_seconds must be above
// zero, since elapsed() divides by it.
AutomationRunner::AutomationRunner(Engine& engine, InputState& input, double frame_seconds, std::ostream& out,
                                   AutomationHooks hooks)
    : engine_(engine), input_(input), dt_(frame_seconds), out_(out), hooks_(hooks), paths_(engine, hooks.widgets),
      device_(input, [&engine] { return screen_size_of(engine); }) {}

// Steps before the failing one keep their effects. The index counts from 0, so a fault in the
// second step reads "step 1 (...)".
RunOutcome AutomationRunner::run(const Script& script) {
  for (size_t i = 0; i < script.steps.size(); ++i) {
    const Step& s = script.steps[i];
    if (std::string err = run_step(s); !err.empty())
      return {3, "step " + std::to_string(i) + " (" + s.key + "): " + err};
  }
  return {};
}

bool AutomationRunner::quit() const { return window_closed_ || engine_.events().quit_requested(); }

bool AutomationRunner::frame() {
  if (quit()) return false;
  if (hooks_.frames) {
    // The flag stays set, so after the driver reports a closed window the next call stops at
    // quit() and does not reach the driver again.
    window_closed_ = !hooks_.frames->run_frame();
    device_.after_frame();
    return !window_closed_;
  }
  input_.begin_frame();
  engine_.run_frame(dt_);
  device_.after_frame();
  return true;
}

bool AutomationRunner::elapsed(double seconds, double start, uint64_t frames) const {
  if (hooks_.frames) return engine_.clock().real_time() - start >= seconds;
  // On a fixed frame time, whole frames that cover the span (a hair of
  // slack for sums of dt).
  const double n = std::ceil(seconds / dt_ - 1e-9);
  return static_cast<double>(frames) >= n;
}

std::string AutomationRunner::run_step(const Step& s) {
  switch (s.kind) {
    case StepKind::Frames:
      for (int64_t i = 0; i < s.count && frame(); ++i) {
      }
      return {};
    case StepKind::Seconds: {
      const double start = engine_.clock().real_time();
      // The test comes before the frame, so i is the number of frames already run and a span of 0
      // runs none. A quit ends the step early without an error.
      for (uint64_t i = 0; !elapsed(s.seconds, start, i) && frame(); ++i) {
      }
      return {};
    }
    case StepKind::UntilScene:
    case StepKind::UntilActive:
    case StepKind::UntilState:
      return wait_until(s);
    case StepKind::Click:
      return click(s);
    case StepKind::Call:
      return call(s);
    case StepKind::Key:
      device_.tap_key(s.text);
      return {};
    case StepKind::KeyDown:
      device_.key(s.text, true);
      return {};
    case StepKind::KeyUp:
      device_.key(s.text, false);
      return {};
    case StepKind::Mouse:
      device_.tap_button(s.button);
      return {};
    case StepKind::MouseDown:
      device_.button(s.button, true);
      return {};
    case StepKind::MouseUp:
      device_.button(s.button, false);
      return {};
    case StepKind::Wheel:
      device_.wheel(static_cast<int>(s.count));
      return {};
    case StepKind::Look:
      device_.look(s.look);
      return {};
    case StepKind::MouseTo:
      device_.move_to(s.look);
      return {};
    case StepKind::TouchDown:
    case StepKind::TouchMove:
    case StepKind::TouchUp:
      // The last argument is the touch's phase: 0 down, 1 moved, 2 up.
      device_.touch(s.finger, s.look,
                    s.kind == StepKind::TouchDown ? 0 : s.kind == StepKind::TouchUp ? 2 : 1);
      return {};
    case StepKind::Tap:
      return tap(s);
    case StepKind::Axis:
      // A virtual axis held for a frame: the one step that is not a device's
      // event; the virtual input holds it at 0 under a panel like the rest.
      for (auto& [name, v] : s.axes) input_.set_axis(name, v);
      return {};
    case StepKind::AimAt:
      return aim_at(s);
    case StepKind::SetStore:
      return set_store(s);
    case StepKind::SetState:
      return set_state(s);
    case StepKind::LoadScene:
      return load_scene(s);
    case StepKind::Screenshot:
      return screenshot(s);
    case StepKind::Dump:
      return dump(s);
  }
  // Each case above returns, so only a kind without a case gets here, and it fails the step
  // instead of passing unnoticed.
  return "unhandled step";
}

// Every listed key must match; an empty list matches at once. Types count as well: a wanted true
// does not match the number 1, but a wanted 3 matches 3.0, as numbers are compared as doubles.
bool AutomationRunner::state_matches(const Step& s) const {
  const nlohmann::ordered_json now = StateDump(engine_, paths_, hooks_.widgets).state();
  for (auto& [key, want] : s.state) {
    const auto& have = now.at(key);
    if (want.is_bool() ? !have.is_boolean() || have.get<bool>() != want.as_bool()
                       : !have.is_number() || have.get<double>() != want.as_double())
      return false;
  }
  return true;
}

std::string AutomationRunner::wait_until(const Step& s) {
  const bool scene = s.kind == StepKind::UntilScene;
  std::string error;
  // A path that resolves to nothing without an error just means "not yet". A resolver error is
  // kept in `error`, which ends the wait at once instead of letting it run to the timeout.
  auto met = [&]() {
    if (scene) return engine_.active_scene().name() == s.text;
    if (s.kind == StepKind::UntilState) return state_matches(s);
    Resolved r = paths_.resolve(s.text);
    if (!r.error.empty()) error = r.error;
    return r.object && r.object->shown();
  };
  std::string what = scene ? "scene " + in_quotes(s.text) : in_quotes(s.text) + " to exist and be shown";
  if (s.kind == StepKind::UntilState) {
    nlohmann::ordered_json want = nlohmann::ordered_json::object();
    for (auto& [key, v] : s.state)
      want[key] = v.is_bool() ? nlohmann::ordered_json(v.as_bool())
                  : v.is_int() ? nlohmann::ordered_json(v.as_int())
                               : nlohmann::ordered_json(v.as_double());
    what = "state " + want.dump();
  }
  const double start = engine_.clock().real_time();
  // The condition is tested before time and quit, so one that already holds succeeds without a
  // frame, even after the game asked to quit. A limit of 0.05 s at 1/60 s a frame gives four tests
  // around three frames.
  for (uint64_t i = 0;; ++i) {
    if (met()) return {};
    if (!error.empty()) return error;
    if (elapsed(s.seconds, start, i)) break;
    if (!frame())
      return (window_closed_ ? "the window was closed" : "the game asked to quit") + std::string(" while waiting for ") + what;
  }
  std::string why = "timed out after " + seconds_text(s.seconds) + " waiting for " + what;
  if (scene) why += " (active scene: " + in_quotes(engine_.active_scene().name()) + ")";
  if (s.kind == StepKind::UntilState) {
    nlohmann::ordered_json have = nlohmann::ordered_json::object();
    // No frame has run since the last failed test, so this shows the values that test saw, cut
    // down to the wanted keys.
    const nlohmann::ordered_json now = StateDump(engine_, paths_, hooks_.widgets).state();
    for (auto& [key, v] : s.state) have[key] = now.at(key);
    why += " (now " + have.dump() + ")";
  }
  return why;
}

// Writes `at` only on success. With no widget module, every object that is found counts as "not a
// widget".
std::string AutomationRunner::widget_centre(const std::string& path, glm::vec2& at) {
  Resolved r = paths_.resolve(path);
  if (!r.error.empty()) return r.error;
  if (!r.object) return "no object at " + in_quotes(path);
  WidgetProbe* w = hooks_.widgets;
  if (!w || !w->is_widget(*r.object)) return in_quotes(path) + " is not a widget";
  if (!r.object->shown()) return in_quotes(path) + " is hidden";
  at = w->screen_rect(*r.object).centre();
  return {};
}

// The mouse goes to the widget's middle and its left button goes down
// there, then up a frame later: what a player's click is. A pointer the
// game holds captured does not move and presses no widget, as for a player.
std::string AutomationRunner::click(const Step& s) {
  glm::vec2 at{0.0f};
  if (std::string err = widget_centre(s.text, at); !err.empty()) return err;
  // Checked before the press, because without frames the game would see neither press nor release.
  if (quit()) return "the game asked to quit before the click";
  device_.move_to(at);
  device_.button(MouseButton::Left, true);
  // The result is ignored on purpose of the release: if this frame makes the game quit, the button
  // still goes up and the click counts as done.
  frame();
  device_.button(MouseButton::Left, false);
  frame();
  return {};
}

std::string AutomationRunner::tap(const Step& s) {
  // A path, when given, replaces the step's own position with the widget's centre.
  glm::vec2 at = s.look;
  if (!s.text.empty())
    if (std::string err = widget_centre(s.text, at); !err.empty()) return err;
  device_.tap(s.finger, at);
  return {};
}

std::string AutomationRunner::call(const Step& s) {
  Resolved r = paths_.resolve(s.text);
  if (!r.error.empty()) return r.error;
  if (!r.object) return "no object at " + in_quotes(s.text);
  Component* c = r.object->get(s.component);
  if (!c) return "object " + in_quotes(s.text) + " has no component " + s.component;
  // Asked first, so an unknown operation becomes a step error and call() gets only names the class
  // lists.
  if (!c->class_info().operation(s.method))
    return "component " + s.component + " of " + in_quotes(s.text) + " has no operation " + in_quotes(s.method);
  c->call(s.method, s.arg);
  return {};
}

std::string AutomationRunner::aim_at(const Step& s) {
  Resolved r = paths_.resolve(s.text);
  if (!r.error.empty()) return r.error;
  if (!r.object) return "no object at " + in_quotes(s.text);
  if (!hooks_.aimer) return "no view camera in the scene";
  return hooks_.aimer->aim_at(engine_, *r.object);
}

std::string AutomationRunner::set_store(const Step& s) {
  Progress* p = engine_.service<Progress>();
  if (!p) return "the game has no progress store";
  for (auto& [k, v] : s.store) p->store().write_int(k, v);
  return {};
}

// Keys are set one by one, so those before an unknown key stay set.
std::string AutomationRunner::set_state(const Step& s) {
  for (auto& [key, v] : s.state) {
    const StateKey* k = find_state_key(key);
    if (!k) return "unknown state key " + in_quotes(key);  // the script check keeps this out
    k->set(engine_, k->kind == StateKey::Kind::Bool ? nlohmann::json(v.as_bool()) : nlohmann::json(v.as_int()));
  }
  return {};
}

std::string AutomationRunner::load_scene(const Step& s) {
  const SceneTable& table = engine_.scene_table();
  // Both ways of naming a scene end in one table entry, and the load below uses its build index.
  const SceneEntry* e = s.by_index ? table.by_index(static_cast<int>(s.count)) : table.by_name(s.text);
  if (!e) {
    std::string names;
    for (const SceneEntry& x : table.entries())
      names += (names.empty() ? "" : ", ") + std::to_string(x.build_index) + " " + in_quotes(x.name);
    return "the scene table has no scene " + (s.by_index ? std::to_string(s.count) : in_quotes(s.text)) +
           " (it has " + names + ")";
  }
  if (quit()) return "the game asked to quit before the scene load";
  engine_.load_scene(e->build_index);
  return {};
}

std::string AutomationRunner::screenshot(const Step& s) {
  if (!hooks_.frames) return "a headless run draws nothing; play the script in a window (--script without --headless)";
  return hooks_.frames->screenshot(s.text);
}

std::string AutomationRunner::dump(const Step& s) {
  StateDump d(engine_, paths_, hooks_.widgets);
  nlohmann::ordered_json line;
  std::string error;
  if (!d.build(s.text, s.watch, s.fields, line, error)) return error;
  if (s.counts) line["counts"] = d.counts();
  // Indent -1 keeps the object on one line, and invalid UTF-8 is replaced because the default
  // handler would throw. The flush lets a program reading the output answer each line as it comes.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n' << std::flush;
  return {};
}

}  // namespace hs
