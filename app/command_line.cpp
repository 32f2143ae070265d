/*
 * Turns the arguments into a CommandLine or one error text, the first fault found. A loop splits
 * each argument into a flag and an optional value, checks it and stores it. Rules about which
 * options go together run only after the loop, so the order of options does not matter. They use
 * `seen` where a stored value alone cannot tell a given option from its default. The usage and
 * version texts follow.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <set>

namespace hs {

namespace {

// The whole text must be digits: "12x" fails because parsing stops at the x, and
// 18446744073709551616 fails as out of range. `out` may have been written even when this returns
// false, as with "12x".
bool parse_u64(std::string_view s, uint64_t& out) {
  if (s.empty() || s.front() == '-' || s.front() == '+') return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Accepts "0.02" and "2e-2", but also "-1", "inf" and "nan", so the caller has to check the range
// and that the number is finite.
bool parse_seconds(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

CommandLineResult parse_command_line(const std::vector<std::string_view>& args) {
  CommandLineResult r;
  CommandLine& o = r.options;
  std::set<std::string, std::less<>> seen;
  // Returns a copy of the result, so on an error the options hold whatever was read up to then and
  // should not be acted on.
  auto fail = [&r](std::string why) {
    r.error = std::move(why);
    return r;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view flag = arg;
    std::optional<std::string_view> inline_value;
    if (arg.starts_with("--")) {
      // Splits at the first '=', so "--script=a=b" has the value "a=b". "--seed=" has an empty
      // value, which is not the same as having none: the next argument is not taken in its place.
      if (size_t eq = arg.find('='); eq != std::string_view::npos) {
        flag = arg.substr(0, eq);
        inline_value = arg.substr(eq + 1);
      }
    } else if (arg != "-h" && arg != "-v") {
      // A lone "-" is refused here too; it is good only as the value of --script, which the loop
      // consumes together with its flag.
      return fail("unexpected argument '" + std::string(arg) + "'");
    }
    // Short forms become long ones before the duplicate check, so "-h --help" counts as --help
    // given twice.
    if (arg == "-h") flag = "--help";
    if (arg == "-v") flag = "--version";
    // A new option has to be in one of these two lists, or it is reported as unknown.
    const bool takes_value = flag == "--script" || flag == "--seed" || flag == "--dt" || flag == "--data-dir" ||
                             flag == "--screenshot" || flag == "--frames" || flag == "--frame-log";
    const bool is_switch = flag == "--help" || flag == "--headless" || flag == "--version" || flag == "--step-stream" ||
                           flag == "--verbose" || flag == "--query-stream";
    if (!takes_value && !is_switch) return fail("unknown option '" + std::string(flag) + "'");
    if (!seen.insert(std::string(flag)).second) return fail(std::string(flag) + " given more than once");
    if (is_switch) {
      if (inline_value) return fail(std::string(flag) + " takes no value");
      // The last branch takes whatever switch is left, now --headless. A new switch needs its own
      // branch before it, or it would turn headless on.
      if (flag == "--help") o.help = true;
      else if (flag == "--version") o.version = true;
      else if (flag == "--step-stream") o.step_stream = true;
      else if (flag == "--verbose") o.verbose = true;
      else if (flag == "--query-stream") o.query_stream = true;
      else o.headless = true;
      continue;
    }
    std::string_view value;
    if (inline_value) {
      value = *inline_value;
    } else {
      if (i + 1 >= args.size()) return fail(std::string(flag) + " needs a value");
      // The next argument is taken whatever it looks like. That lets "-" through for --script, and
      // "--seed -5" gets the message about seeds instead of one about an unexpected argument.
      // Advancing i keeps the value from being read as an option.
      value = args[++i];
    }
    if (flag == "--script") {
      if (value.empty()) return fail("--script needs a file name, or - for standard input");
      o.script = std::string(value);
    } else if (flag == "--seed") {
      if (!parse_u64(value, o.seed))
        return fail("--seed needs a whole number from 0 to 18446744073709551615, not '" + std::string(value) + "'");
    } else if (flag == "--dt") {
      // The finite check is there for "nan", which is neither below the minimum nor above the
      // maximum and would pass both comparisons. The upper bound is a third, so 0.3333 passes and
      // 0.334 does not.
      if (!parse_seconds(value, o.dt) || !std::isfinite(o.dt) || o.dt < CommandLine::kMinDt ||
          o.dt > CommandLine::kMaxDt)
        return fail("--dt needs a number of seconds from 0.001 to 0.333 (a third of a second), not '" +
                    std::string(value) + "'");
    } else if (flag == "--screenshot") {
      if (value.empty()) return fail("--screenshot needs a file name");
      o.screenshot = std::filesystem::path(value);
    } else if (flag == "--frame-log") {
      if (value.empty()) return fail("--frame-log needs a file name");
      o.frame_log = std::filesystem::path(value);
    } else if (flag == "--frames") {
      uint64_t n = 0;
      // Zero is refused because there would be no last frame to write, and the upper limit keeps
      // the cast to int below in range.
      if (!parse_u64(value, n) || n == 0 || n > 1000000)
        return fail("--frames needs a whole number from 1 to 1000000, not '" + std::string(value) + "'");
      o.frames = static_cast<int>(n);
    } else {
      // Whatever valued option is left, now --data-dir, lands here; a new one needs a branch of
      // its own above.
      if (value.empty()) return fail("--data-dir needs a folder");
      o.data_dir = std::filesystem::path(value);
    }
  }

  // Help and version skip the rules on combinations, so "--help --headless" is accepted. A
  // malformed argument has still been refused in the loop, even after --help.
  if (o.help || o.version) return r;
  if (o.step_stream && !o.headless) return fail("--step-stream goes with --headless");
  if (o.step_stream && o.script) return fail("--step-stream reads its steps from standard input: give no --script");
  // From here on a headless run has exactly one source of steps: a script or the step stream.
  if (o.headless && !o.script && !o.step_stream)
    return fail("--headless needs --script FILE (or --script - for standard input, or --step-stream)");
  // --step-stream needs no mention: without --headless it was refused above, and with it this line
  // refuses the pair.
  if (o.query_stream && (o.headless || o.script || o.screenshot))
    return fail("--query-stream goes with a player's window: no --headless, --script or --screenshot");
  // dt holds 1/60 whether or not it was given, so only `seen` can tell. Giving the default value
  // explicitly is refused in a window as well.
  if (seen.contains("--dt") && !o.headless) return fail("--dt applies to --headless runs only (a window runs on real time)");
  if (o.screenshot && o.headless) return fail("--screenshot needs a window (headless runs draw nothing)");
  if (o.frame_log && o.headless) return fail("--frame-log needs a window (headless runs draw no frames)");
  if (o.screenshot && o.script)
    return fail("--screenshot goes without --script (a script takes its own screenshots with its screenshot step)");
  // The same holds for frames: "--frames 1" equals the default but still needs --screenshot.
  if (seen.contains("--frames") && !o.screenshot) return fail("--frames goes with --screenshot FILE");
  return r;
}

// Skips the program name. The views point into argv and are needed only during the call, since
// stored values are copied into strings and paths.
CommandLineResult parse_command_line(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_command_line(args);
}

// The limits and defaults in this text are written by hand: 0.001 to 0.333 and 1/60 for --dt, 1
// for --seed and --frames. A change to CommandLine's values has to be repeated here and in the
// parser's messages.
std::string usage_text() {
  return R"(usage: huntscope [--seed N] [--data-dir DIR] [--screenshot FILE [--frames N]] [--frame-log FILE]
       huntscope --query-stream [--seed N] [--data-dir DIR] [--frame-log FILE]
       huntscope --headless --script FILE|- [--seed N] [--dt SECONDS] [--data-dir DIR]
       huntscope --headless --step-stream [--seed N] [--dt SECONDS] [--data-dir DIR]
       huntscope --script FILE|- [--seed N] [--data-dir DIR] [--frame-log FILE]
       huntscope --help | -h | --version | -v
       (--verbose goes with any of the first four)

huntscope: a first-person sniper hunting game.

Without --headless the game opens a window and runs on real time until the
window is closed or the game quits. With --script and no --headless it
plays the script in the window on real time and exits when the script ends.

Controls:
  Mouse         move to look around (in the hunt), left button fires,
                right button raises or drops the scope, the wheel steps
                the zoom; click the menus' buttons
  Keys          R reloads, Q switches to the next rifle you own, Z X C V
                move the aim offset, Escape goes back (and pauses the
                hunt), F11 switches full screen, F12 writes a screenshot
  Gamepad       right stick looks, right trigger fires, left trigger
                raises the scope, shoulder buttons step the zoom
  Touch screen  drag to look, the pad at the lower right fires and the one
                above it steps the scope; tap the menus' buttons

  --headless        run with no window and no audio, on a fixed frame time,
                    playing the script given with --script
  --script FILE|-   the automation script (JSON); - reads standard input
  --step-stream     headless: read one step (a JSON object) per line from
                    standard input and run each as it arrives; output is
                    flushed after every step, a step that fails answers
                    with {"error": ..., "step": N} on standard output and
                    the run goes on; the run ends at the end of the input
  --query-stream    in a player's window: read one dump step per line from
                    standard input and answer each between two frames with
                    its line (what widgets show and where, in window
                    pixels); any other step is refused with an error line,
                    so nothing but the player's own input moves the game
  --seed N          seed of the game's random numbers (default 1)
  --dt SECONDS      real time of one headless frame, from 0.001 to 0.333
                    (default 1/60); game time never advances by more than
                    a third of a second a frame
  --data-dir DIR    folder of the progress store and the window settings,
                    created when absent (default $XDG_DATA_HOME/huntscope,
                    else ~/.local/share/huntscope)
  --screenshot FILE in a window: draw the first N frames from launch (see
                    --frames), write the last one to FILE as PNG and exit
  --frames N        frames drawn before --screenshot's picture (default 1)
  --frame-log FILE  in a window: write one JSON line per frame drawn (frame,
                    scene, dt_ms, update_ms, render_ms, loading)
  --verbose         echo the game's debug lines on standard error (they
                    are always in a dump's events)
  --version, -v     print the version and exit
  --help, -h        print this text and exit

In a window, F12 writes a screenshot into the data folder, F11 switches
full screen, and Escape is the back key of the screens that bind one. The
window's size, place and full-screen state are kept in window.json in the
data folder.

A script run prints only the lines of the script's dump steps on standard
output, one JSON object a line; logs and errors go to standard error. The
same script, seed and data folder give the same output headless. In a
window frames follow the machine's speed, so seconds and until_* steps are
the portable ones.

When the game asks to quit during a script, the step that caused it
finishes and no further frame runs: frames and seconds steps end at once,
until_* steps fail unless what they wait for already holds, click fails,
and every other step (dump included) still runs.

Exit status:
  0  every step ran (in a window: the window was closed or the game quit)
  1  the game could not start (content missing or broken, no display)
  2  bad command line, or a script that does not parse or has a malformed
     step (the message names the step, counted from 0)
  3  a step could not be carried out (the message names the step and why)

Environment:
  HUNTSCOPE_CONTENT  the content folder (default: the source tree's content/)
)";
}

// The newline is part of the text, so it can be printed as it is, like the usage text.
std::string version_text() { return std::string("huntscope ") + HS_VERSION + "\n"; }

}  // namespace hs
