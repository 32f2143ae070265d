// ClipStateMachine: parameters, transitions and the clips they choose.
#include "platform/animation/clip_state_machine.h"

#include <algorithm>

#include "platform/animation/on_screen_test.h"
#include "platform/core/engine.h"

namespace hs {

namespace {

// Runs a graph of states whose transitions are tested against parameter values, and cross-fades
// between the clips mapped to those states. ensure_ready loads the clips, then prepare_graph
// builds two arrays in the graph's own order: a value per parameter and a clip index per state.
// The setters write values after a type check, and on_frame reads them: it advances the mixer,
// fires at most one transition, samples and dispatches events. Every state change goes through
// enter, apart from the reset to -1, which means no state and makes on_frame do nothing.
const char* type_name(ParameterType t) {
  switch (t) {
    case ParameterType::kFloat: return "float";
    case ParameterType::kBool: return "bool";
    case ParameterType::kInt: return "int";
    case ParameterType::kTrigger: return "trigger";
  }
  return "float";
}

// current_state returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;

}  // namespace

void ClipStateMachine::describe(ClassBuilder<ClipStateMachine>& c) {
  c.field("clips", &ClipStateMachine::clip_files_);
  c.field("graph", &ClipStateMachine::graph_file_);
  c.field("animate_off_screen", &ClipStateMachine::animate_off_screen_);
  c.operation("set_trigger", &ClipStateMachine::op_set_trigger);
  c.operation("reset_trigger", &ClipStateMachine::op_reset_trigger);
}

// A graph set in code hides the one from the file; setting a null graph brings the file's back.
const StateGraph* ClipStateMachine::graph() const {
  return code_graph_ ? code_graph_.get() : graph_file_.graph.get();
}

void ClipStateMachine::ensure_ready() const {
  if (run_->ready) return;
  run_->ready = true;
  for (auto& f : clip_files_)
    if (f.clips)
      for (auto& c : *f.clips) run_->mixer.add_clip(c);
  for (auto& c : added_) run_->mixer.add_clip(c);
  // Comes after the clips are added, because it looks up each state's clip by name in the mixer.
  prepare_graph();
}

// Puts every parameter back to its initial value. A state's clip index is -1 both when it names no
// clip and when its clip is not found, but only the second is reported.
void ClipStateMachine::prepare_graph() const {
  run_->values.clear();
  run_->clip_of_state.clear();
  const StateGraph* g = graph();
  if (!g) return;
  for (auto& p : g->parameters) run_->values.push_back(p.initial);
  for (auto& s : g->states) {
    int ci = s.clip.empty() ? -1 : run_->mixer.find(s.clip);
    if (!s.clip.empty() && ci < 0) report_once("state '" + s.name + "' plays clip '" + s.clip + "', which it lacks");
    run_->clip_of_state.push_back(ci);
  }
}

void ClipStateMachine::set_graph(std::shared_ptr<const StateGraph> graph) {
  ensure_ready();
  code_graph_ = std::move(graph);
  prepare_graph();
  // The old index means nothing in the new graph. Before creation no state is entered here;
  // on_create does it.
  run_->state = -1;
  if (created() && this->graph()) enter(this->graph()->start, 0.0f);
}

void ClipStateMachine::add_clip(std::shared_ptr<const MotionClip> clip) {
  if (!clip) return;
  ensure_ready();
  added_.push_back(clip);
  run_->mixer.add_clip(std::move(clip));
  // States may name the new clip: map them again, keeping parameter values.
  std::vector<double> keep = run_->values;
  prepare_graph();
  if (keep.size() == run_->values.size()) run_->values = std::move(keep);
}

void ClipStateMachine::report_once(const std::string& what) const {
  if (std::find(run_->reported.begin(), run_->reported.end(), what) != run_->reported.end()) return;
  run_->reported.push_back(what);
  engine().log("clip state machine on '" + object().path() + "': " + what);
}

// Returns an index valid for both the graph's parameters and run_->values, or -1 after a report.
// Types must match exactly: set_int on a float parameter changes nothing.
int ClipStateMachine::parameter(std::string_view name, ParameterType type) const {
  ensure_ready();
  const StateGraph* g = graph();
  const int i = g ? g->parameter_index(name) : -1;
  if (i < 0) {
    report_once("no parameter named '" + std::string(name) + "'");
    return -1;
  }
  if (g->parameters[i].type != type) {
    report_once("parameter '" + std::string(name) + "' is a " + type_name(g->parameters[i].type) + ", not a " +
                type_name(type));
    return -1;
  }
  return i;
}

void ClipStateMachine::set_float(std::string_view name, float value) {
  if (int i = parameter(name, ParameterType::kFloat); i >= 0) run_->values[i] = value;
}

float ClipStateMachine::get_float(std::string_view name) const {
  const int i = parameter(name, ParameterType::kFloat);
  return i < 0 ? 0.0f : static_cast<float>(run_->values[i]);
}

void ClipStateMachine::set_bool(std::string_view name, bool value) {
  if (int i = parameter(name, ParameterType::kBool); i >= 0) run_->values[i] = value ? 1.0 : 0.0;
}

bool ClipStateMachine::get_bool(std::string_view name) const {
  const int i = parameter(name, ParameterType::kBool);
  return i >= 0 && run_->values[i] != 0.0;
}

// Values are stored as double, which holds every 32-bit int exactly, so get_int returns what was
// set.
void ClipStateMachine::set_int(std::string_view name, int value) {
  if (int i = parameter(name, ParameterType::kInt); i >= 0) run_->values[i] = value;
}

int ClipStateMachine::get_int(std::string_view name) const {
  const int i = parameter(name, ParameterType::kInt);
  return i < 0 ? 0 : static_cast<int>(run_->values[i]);
}

// The trigger stays set until a transition that tests it fires or reset_trigger clears it. Setting
// it twice before that counts once.
void ClipStateMachine::set_trigger(std::string_view name) {
  if (int i = parameter(name, ParameterType::kTrigger); i >= 0) run_->values[i] = 1.0;
}

void ClipStateMachine::reset_trigger(std::string_view name) {
  if (int i = parameter(name, ParameterType::kTrigger); i >= 0) run_->values[i] = 0.0;
}

bool ClipStateMachine::is_trigger_set(std::string_view name) const {
  const int i = parameter(name, ParameterType::kTrigger);
  return i >= 0 && run_->values[i] != 0.0;
}

const std::string& ClipStateMachine::current_state() const {
  const StateGraph* g = graph();
  return g && run_->state >= 0 ? g->states[run_->state].name : kNoState;
}

double ClipStateMachine::state_normalized_time() const {
  if (run_->state < 0 || run_->state >= static_cast<int>(run_->clip_of_state.size())) return 0.0;
  const int ci = run_->clip_of_state[run_->state];
  // A state without a clip counts as finished: an exit time of 0.9 passes at once, while one of
  // 1.5 never does.
  return ci < 0 ? 1.0 : run_->mixer.normalized_time(ci);
}

// Skips the transition tests and leaves triggers as they are. Naming the current state enters it
// again from the start.
void ClipStateMachine::cross_fade_to_state(std::string_view name, float duration) {
  ensure_ready();
  const StateGraph* g = graph();
  const int s = g ? g->state_index(name) : -1;
  if (s < 0) {
    report_once("no state named '" + std::string(name) + "'");
    return;
  }
  enter(s, duration);
}

// A clip that is not playing counts as 0, whatever weight the mixer holds for it.
float ClipStateMachine::clip_weight(std::string_view clip) const {
  ensure_ready();
  const int i = run_->mixer.find(clip);
  return i >= 0 && run_->mixer.playing(i) ? run_->mixer.weight(i) : 0.0f;
}

void ClipStateMachine::enter(int state, float fade) {
  run_->state = state;
  const int ci = run_->clip_of_state[state];
  // With no clip to show, the playing clips fade out and the children return to their rest pose.
  if (ci < 0) {
    run_->mixer.fade_all_out(fade);
    return;
  }
  run_->mixer.cross_fade(ci, fade, true);
  // Rewinds even a clip that is already playing, so exit times count from entry. Two states naming
  // the same clip share one playback, and going from one to the other starts it over.
  run_->mixer.restart(ci);
}

// Changes nothing, so a transition can be tested and passed over. A negative exit time means none,
// and all conditions must hold; with neither, the transition fires on the first frame it is
// tested. Normalized time counts across loops, so 2.5 waits for two and a half loops.
bool ClipStateMachine::may_fire(const GraphTransition& t) const {
  if (t.exit_time >= 0.0f && state_normalized_time() < t.exit_time) return false;
  for (const GraphCondition& c : t.conditions) {
    const double v = run_->values[c.parameter];
    bool ok = false;
    switch (c.test) {
      case ConditionTest::kGreater: ok = v > c.value; break;
      case ConditionTest::kLess: ok = v < c.value; break;
      // Exact comparison, with no tolerance for float parameters.
      case ConditionTest::kEquals: ok = v == c.value; break;
      case ConditionTest::kNotEquals: ok = v != c.value; break;
      case ConditionTest::kTrue:
      // Tested like a bool; the difference is that fire clears triggers afterwards.
      case ConditionTest::kTrigger: ok = v != 0.0; break;
      case ConditionTest::kFalse: ok = v == 0.0; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition tests, so one setting cannot fire two transitions in a
// row, and other triggers stay waiting.
void ClipStateMachine::fire(const GraphTransition& t) {
  for (const GraphCondition& c : t.conditions)
    if (c.test == ConditionTest::kTrigger) run_->values[c.parameter] = 0.0;
  enter(t.to, t.fade);
}

void ClipStateMachine::on_create() {
  ensure_ready();
  run_->mixer.set_reporter([this](const std::string& m) { report_once(m); });
  run_->mixer.bind(object());
  if (const StateGraph* g = graph()) enter(g->start, 0.0f);
}

void ClipStateMachine::on_frame() {
  const StateGraph* g = graph();
  if (!g || run_->state < 0) return;
  // The current state's clip follows its speed parameter.
  const GraphState& st = g->states[run_->state];
  // Set before advance so it applies to this frame. The factors multiply: state 2, clip 0.5 and
  // parameter 3 give 3, and a parameter of 0 holds the clip still. Clips fading out keep the speed
  // they last had.
  if (const int ci = run_->clip_of_state[run_->state]; ci >= 0) {
    float speed = st.speed * run_->mixer.clip(ci).speed;
    if (st.speed_parameter >= 0) speed *= static_cast<float>(run_->values[st.speed_parameter]);
    run_->mixer.set_speed(ci, speed);
  }
  // Before the transition tests, so exit times see this frame's time.
  run_->mixer.advance(engine().clock().game_delta());
  const GraphTransition* chosen = nullptr;
  for (const GraphTransition& t : g->any_transitions) {
    // Without this skip, a condition that stays true would re-enter and rewind the current state
    // every frame.
    if (t.to == run_->state && !t.to_self) continue;
    if (may_fire(t)) {
      chosen = &t;
      break;
    }
  }
  // Transitions of the current state are tried only when none from any state passed. In both lists
  // the first that passes wins.
  if (!chosen)
    for (const GraphTransition& t : g->transitions)
      if (t.from == run_->state && may_fire(t)) {
        chosen = &t;
        break;
      }
  // Before sampling, so a transition with no fade shows its new clip in this frame.
  if (chosen) fire(*chosen);
  bool draw = animate_off_screen_;
  if (!draw) {
    const OnScreenTest* seen = engine().service<OnScreenTest>();
    draw = !seen || seen->on_screen(object());
  }
  if (draw) run_->mixer.sample();
  // Runs after the transition tests, so a trigger set by a clip event is first tested on the next
  // frame.
  run_->mixer.dispatch_events(object(), *this);
}

}  // namespace hs
