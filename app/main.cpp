// huntscope: reads the command line, boots the game, then runs it in a
// window or plays a script headless.
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "app/automation_runner.h"
#include "app/command_line.h"
#include "app/game_boot.h"
#include "app/launch_clock.h"
#include "app/script.h"
#include "app/step_stream.h"
#include "app/view_aimer.h"
#include "app/widget_probe.h"
#include "app/windowed_mode.h"
#include "platform/render/window.h"
#include "platform/store/progress_store.h"

namespace {

void fail_line(const std::string& message) { std::fprintf(stderr, "huntscope: %s\n", message.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  hs::seconds_since_launch();  // pins the launch where the kernel's start time is unreadable
  const hs::CommandLineResult cl = hs::parse_command_line(argc, argv);
  if (!cl.error.empty()) {
    fail_line(cl.error + " (try --help)");
    return 2;
  }
  const hs::CommandLine& opt = cl.options;
  if (opt.help) {
    std::fputs(hs::usage_text().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::fputs(hs::version_text().c_str(), stdout);
    return 0;
  }

  // The script is read and checked before the game starts, so a bad one
  // costs no load and leaves no half-run behind.
  hs::Script script;
  if (opt.script) {
    std::string text;
    if (std::string e = hs::read_script(*opt.script, text); !e.empty()) {
      fail_line(e);
      return 2;
    }
    hs::ScriptResult parsed = hs::parse_script(text);
    if (!parsed.error.empty()) {
      fail_line(parsed.error);
      return 2;
    }
    script = std::move(parsed.script);
  }

  // Before the window: a data folder that cannot be used is a mistake on
  // the command line.
  if (opt.data_dir) {
    if (std::string e = hs::prepare_data_dir(*opt.data_dir); !e.empty()) {
      fail_line(e);
      return 2;
    }
  }

  hs::Window window;
  hs::WindowRun window_run{opt.screenshot, opt.frames, opt.frame_log, opt.script.has_value(), opt.query_stream,
                           opt.data_dir.value_or(hs::default_data_dir())};
  if (!opt.headless && !hs::open_game_window(window, window_run)) return 1;

  hs::BootResult boot = hs::boot_game({opt.seed, opt.headless, opt.data_dir, std::nullopt, opt.verbose});
  if (!boot.error.empty()) {
    fail_line(boot.error);
    return boot.exit_code;
  }
  window_run.data_dir = boot.game.data_dir;
  if (!opt.headless && !opt.script) return hs::run_windowed(boot.game, window, window_run);

  hs::RunOutcome outcome;
  if (opt.headless) {
    hs::ScreenWidgetProbe widgets(*boot.game.engine);
    hs::CameraAimer aimer;
    hs::AutomationRunner runner(*boot.game.engine, *boot.game.input, opt.dt, std::cout, {&widgets, &aimer});
    if (opt.step_stream) {
      hs::run_step_stream(runner, std::cin, std::cout);
    } else {
      outcome = runner.run(script);
    }
  } else {
    outcome = hs::play_script_windowed(boot.game, window, window_run, script, std::cout);
  }
  if (outcome.exit_code != 0) fail_line(outcome.message);
  return outcome.exit_code;
}
