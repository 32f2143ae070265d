// The automation runner: plays a checked script against a booted game on a
// fixed real frame time (or, given a frame driver, in a window on real
// time), turning the input steps into a device's events (ScriptedDevice)
// and writing one JSON line per dump step to its output (and nothing else).
//
// Once the game asks to quit, no further frame runs: waiting steps end at
// once, until_* steps fail unless already satisfied, click fails (it needs
// frames), and the remaining steps, dumps included, still run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "app/automation_hooks.h"
#include "app/path_resolver.h"
#include "app/script.h"
#include "app/scripted_device.h"

namespace hs {

class Engine;
class InputState;

struct RunOutcome {
  int exit_code = 0;     // 0 every step ran; 3 a step could not be carried out
  std::string message;   // names the step and the reason when exit_code != 0
};

class AutomationRunner {
 public:
  AutomationRunner(Engine& engine, InputState& input, double frame_seconds, std::ostream& out,
                   AutomationHooks hooks = {});

  RunOutcome run(const Script& script);
  // One step on its own (a step stream): "" or why it could not be carried out.
  std::string run_one(const Step& s) { return run_step(s); }

 private:
  // An error that stops the run, or "".
  std::string run_step(const Step& s);
  std::string wait_until(const Step& s);
  std::string click(const Step& s);
  std::string tap(const Step& s);
  // The middle of the shown widget at a path, or an error.
  std::string widget_centre(const std::string& path, glm::vec2& at);
  std::string call(const Step& s);
  std::string aim_at(const Step& s);
  std::string set_store(const Step& s);
  std::string set_state(const Step& s);
  std::string load_scene(const Step& s);
  std::string screenshot(const Step& s);
  std::string dump(const Step& s);
  // Runs one frame; false (running none) once the game has asked to quit
  // or its window is closed.
  bool frame();
  // Whether `seconds` of real time have passed since `start` (the real time
  // then) or, on a fixed frame time, since `frames` frames ago.
  bool elapsed(double seconds, double start, uint64_t frames) const;
  bool quit() const;
  bool state_matches(const Step& s) const;

  Engine& engine_;
  InputState& input_;
  double dt_;
  std::ostream& out_;
  AutomationHooks hooks_;
  PathResolver paths_;
  ScriptedDevice device_;
  bool window_closed_ = false;
};

}  // namespace hs
