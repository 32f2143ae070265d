// ClipStateMachine: a component that picks its object's clip from
// parameters, through the states and transitions of a state graph.
//
// Authored fields: "clips" (clip files), "graph" (a state graph file, see
// state_graph.h), "animate_off_screen" (default true). Game code sets
// float, bool, int and trigger parameters; each frame the clips advance on
// game time, then at most one transition fires (any-state transitions
// first, then those of the current state, in authored order), cross-fading
// to its state's clip from the start. A trigger stays set until a
// transition that tests it fires (or it is reset). A state's clip plays at
// the state's speed times the clip's own, times its speed parameter if it
// names one. Named operations: set_trigger, reset_trigger (a parameter
// name). Unknown parameter names and type mismatches are reported once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip_file.h"
#include "platform/animation/clip_mixer.h"
#include "platform/animation/state_graph.h"
#include "platform/core/component.h"
#include "platform/core/transient.h"

namespace hs {

class ClipStateMachine : public Component {
 public:
  static void describe(ClassBuilder<ClipStateMachine>& c);

  // Graph and clips made in code; copies keep them too.
  void set_graph(std::shared_ptr<const StateGraph> graph);
  void add_clip(std::shared_ptr<const MotionClip> clip);

  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  void set_int(std::string_view name, int value);
  int get_int(std::string_view name) const;
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool is_trigger_set(std::string_view name) const;

  // "" without a graph.
  const std::string& current_state() const;
  bool is_in_state(std::string_view name) const { return current_state() == name; }
  // Normalized time of the current state's clip (1 for a state without one).
  double state_normalized_time() const;
  // Jumps to a state whatever the transitions say.
  void cross_fade_to_state(std::string_view name, float duration);
  // Weight of a clip in the blend (0 when not playing or unknown).
  float clip_weight(std::string_view clip) const;

  bool animate_off_screen() const { return animate_off_screen_; }
  void set_animate_off_screen(bool on) { animate_off_screen_ = on; }

  void on_create() override;
  void on_frame() override;

 private:
  const StateGraph* graph() const;
  void ensure_ready() const;
  // Parameters to their defaults and states to their clips.
  void prepare_graph() const;
  int parameter(std::string_view name, ParameterType type) const;
  void report_once(const std::string& what) const;
  bool may_fire(const GraphTransition& t) const;
  void fire(const GraphTransition& t);
  void enter(int state, float fade);
  void op_set_trigger(std::string name) { set_trigger(name); }
  void op_reset_trigger(std::string name) { reset_trigger(name); }

  std::vector<ClipFileRef> clip_files_;
  std::vector<std::shared_ptr<const MotionClip>> added_;
  GraphFileRef graph_file_;
  std::shared_ptr<const StateGraph> code_graph_;
  bool animate_off_screen_ = true;

  // Built on first use, so parameters can be set before creation; a copy
  // keeps the authored clips, graph and switch and starts afresh.
  struct Run {
    ClipMixer mixer;
    bool ready = false;
    std::vector<double> values;
    std::vector<int> clip_of_state;
    std::vector<std::string> reported;
    int state = -1;
  };
  mutable Transient<Run> run_;
};

}  // namespace hs
