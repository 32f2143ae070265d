/*
 * Turns JSON text into checked Step values, or into one message about the first thing found wrong.
 * parse_script and parse_step parse the text and give each step object to a StepReader, which
 * finds the step key in the step_forms() table, refuses keys that form does not list, and then
 * fills the Step fields this kind needs. Errors travel as strings, an empty one meaning success.
 * The reader's messages carry no step number, because its two callers put different prefixes on
 * them. Nothing here runs a step or looks a path up in a scene.
 */
#include "app/script.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/key_names.h"
#include "app/state_keys.h"
#include "kits/touch_input/virtual_input.h"
#include "platform/core/json_text.h"

namespace hs {

namespace {

using Json = nlohmann::json;

// One row of the step grammar. The views point at string literals, so they stay valid for the
// whole run.
struct StepForm {
  std::string_view key;
  StepKind kind;
  std::vector<std::string_view> extras;  // keys allowed beside it
};

// Built on the first call and shared from then on. A new step needs a row here and a case in
// StepReader::read_body. An extra must not have the name of a step key, or read() would count two
// step keys in one step.
const std::vector<StepForm>& step_forms() {
  static const std::vector<StepForm> forms = {
      {"frames", StepKind::Frames, {}},
      {"seconds", StepKind::Seconds, {}},
      {"until_scene", StepKind::UntilScene, {"timeout"}},
      {"until_active", StepKind::UntilActive, {"timeout"}},
      {"click", StepKind::Click, {}},
      {"call", StepKind::Call, {"component", "method", "arg"}},
      {"key", StepKind::Key, {}},
      {"key_down", StepKind::KeyDown, {}},
      {"key_up", StepKind::KeyUp, {}},
      {"mouse", StepKind::Mouse, {}},
      {"mouse_down", StepKind::MouseDown, {}},
      {"mouse_up", StepKind::MouseUp, {}},
      {"wheel", StepKind::Wheel, {}},
      {"look", StepKind::Look, {}},
      {"axis", StepKind::Axis, {}},
      {"aim_at", StepKind::AimAt, {}},
      {"set_store", StepKind::SetStore, {}},
      {"set_state", StepKind::SetState, {}},
      {"load_scene", StepKind::LoadScene, {}},
      {"until_state", StepKind::UntilState, {"timeout"}},
      {"dump", StepKind::Dump, {"watch", "fields", "counts"}},
      {"screenshot", StepKind::Screenshot, {}},
      {"mouse_to", StepKind::MouseTo, {}},
      {"touch_down", StepKind::TouchDown, {"finger"}},
      {"touch_move", StepKind::TouchMove, {"finger"}},
      {"touch_up", StepKind::TouchUp, {"finger"}},
      {"tap", StepKind::Tap, {"finger"}},
  };
  return forms;
}

// Returns a pointer into the static table, which stays valid, or null for anything that is not a
// step key. Extras such as "timeout" give null too, and read() relies on that to skip them in its
// first pass.
const StepForm* form_of(std::string_view key) {
  for (const StepForm& f : step_forms())
    if (f.key == key) return &f;
  return nullptr;
}

// Words for error messages, with the article included so that they fit after "found". The parser
// stores whole numbers as signed or unsigned, and a script's writer need not know which, so both
// read the same.
std::string type_name(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Accepts numbers written as whole ones: 3 gives 3, while 3.0 is stored as a float and gives
// nullopt, as do strings and booleans. The unsigned case comes first because is_number_integer()
// is true for unsigned values as well.
std::optional<int64_t> as_int64(const Json& j) {
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    // 9223372036854775808 is one past the int64_t maximum and would turn negative in the cast,
    // slipping under upper bounds checked later.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<int64_t>();
  return std::nullopt;
}

// The bounds of step numbers: past them a step would run for ever or
// break the view for good.
constexpr int64_t kMaxFrames = 10'000'000;
// One day. It limits "seconds" steps and also the "timeout" of the waiting steps.
constexpr double kMaxSeconds = 86'400.0;
// Applies in both directions: look and wheel values run from -100000 to 100000.
constexpr double kMaxLookOrWheel = 100'000.0;

// What a script holds where a number was wanted: the number itself when it
// is one, else its kind.
std::string found(const Json& v) { return v.is_number() ? v.dump() : type_name(v); }

// A whole number from `lo` to `hi`; else why not, naming what and the bounds.
std::string bounded_count(const Json& v, const std::string& what, int64_t lo, int64_t hi, int64_t& out) {
  // Both ends are allowed. With bounds 0 and 10000000, 0 and 10000000 pass, while -1, 2.5 and "5"
  // are refused. On refusal `out` is left as it was.
  const std::optional<int64_t> n = as_int64(v);
  if (!n || *n < lo || *n > hi)
    return what + " expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " +
           found(v);
  out = *n;
  return {};
}

// A finite number from `lo` to `hi`; else why not.
std::string bounded_number(const Json& v, const std::string& what, double lo, double hi, double& out) {
  // is_number() has to be tested first, since get<double>() throws on a string, array or object.
  // Whole numbers are welcome here: 2 is read as 2.0.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
    auto text = [](double x) { return std::to_string(static_cast<int64_t>(x)); };  // the bounds are whole
    return what + " expects a number from " + text(lo) + " to " + text(hi) + ", found " + found(v);
  }
  out = v.get<double>();
  return {};
}

// Asked before a value read as int64_t is narrowed to int or int32_t, so that 2147483648 becomes
// an error message and not a different number.
bool fits_int32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The touch-input kit's axes; a script holding any other name would hold
// nothing the game reads.
constexpr std::string_view kAxes[] = {VirtualInput::kMouseX, VirtualInput::kMouseY, VirtualInput::kScrollWheel,
                                      VirtualInput::kHorizontal, VirtualInput::kVertical};

// The match is exact, including case.
bool known_axis(std::string_view name) {
  for (std::string_view a : kAxes)
    if (a == name) return true;
  return false;
}

// Joins the quoted names with commas for the error message: two axes a and b come out as "a", "b".
std::string axis_list() {
  std::string out;
  for (std::string_view a : kAxes) out += (out.empty() ? "\"" : ", \"") + std::string(a) + "\"";
  return out;
}

// Reads one step; returns an error without the "step N" prefix, or "".
class StepReader {
 public:
  // Keeps references to both arguments, so they must outlive the reader; the callers use a
  // temporary for one read() call. The Step should be a fresh one, because axes, store, state,
  // fields and watch are appended to and not cleared.
  StepReader(const Json& j, Step& out) : j_(j), out_(out) {}

  // Works in two passes, so that the order of keys inside the object does not matter: the first
  // finds the one step key, the second checks the remaining keys against that key's extras. Only
  // then is the body read.
  std::string read() {
    if (!j_.is_object()) return "expected an object, found " + type_name(j_);
    const StepForm* form = nullptr;
    for (auto& [k, _] : j_.items()) {
      const StepForm* f = form_of(k);
      if (!f) continue;
      // For example {"click": "A", "frames": 1} is refused, since one object could not say which
      // action comes first.
      if (form) return "two step keys \"" + std::string(form->key) + "\" and \"" + k + "\" in one step";
      form = f;
    }
    if (!form) {
      if (j_.empty()) return "empty step: it needs a step key such as \"frames\" or \"dump\"";
      // The library keeps object keys sorted, so this names the alphabetically first key, not the
      // first one written.
      return "unknown step key \"" + j_.begin().key() + "\"";
    }
    // A misspelt extra must be an error and not be ignored: {"tap": [5, 5], "fingr": 1} would
    // otherwise tap with the default finger.
    for (auto& [k, _] : j_.items()) {
      if (k == form->key) continue;
      bool allowed = false;
      for (auto e : form->extras) allowed = allowed || e == k;
      if (!allowed) return "unknown key \"" + k + "\" in a " + std::string(form->key) + " step";
    }
    // Kind and key are set before the body is read, because read_body switches on the kind and
    // wrong() quotes the key. The callers also test for a non-empty key to decide whether their
    // prefix can name the step.
    out_.kind = form->kind;
    out_.key = std::string(form->key);
    return read_body(j_.at(out_.key));
  }

 private:
  // Names only the kind of the value found, so it suits a wrong type; the bounded_ helpers show
  // the number itself when a range is broken.
  std::string wrong(const Json& v, std::string_view expected) const {
    return "\"" + out_.key + "\" expects " + std::string(expected) + ", found " + type_name(v);
  }

  // Checks the form alone. Whether the path names an object can be told only against live scenes,
  // when the step runs.
  std::string read_path(const Json& v) {
    if (!v.is_string()) return wrong(v, "a path string");
    out_.text = v.get<std::string>();
    if (std::string err = check_path_form(out_.text); !err.empty()) return err;
    return {};
  }

  // Required, with no default, so that a script has to say how long a wait may last. Zero is
  // allowed. The result goes to out_.seconds, the same field a "seconds" step uses.
  std::string read_timeout() {
    if (!j_.contains("timeout")) return "missing \"timeout\" (seconds of real time to wait at most)";
    return bounded_number(j_.at("timeout"), "\"timeout\" (seconds)", 0.0, kMaxSeconds, out_.seconds);
  }

  // Stores the canonical spelling and not the script's own, so "escape" and "Escape" produce the
  // same step.
  std::string read_key_name(const Json& v) {
    if (!v.is_string()) return wrong(v, "an SDL key name such as \"R\" or \"Escape\"");
    auto name = canonical_key_name(v.get<std::string>());
    if (!name) return "unknown key name \"" + v.get<std::string>() + "\" (SDL key names: \"R\", \"Escape\", \"Space\", ...)";
    out_.text = *name;
    return {};
  }

  // Unlike key names, button names must match exactly: "Left" is refused.
  std::string read_button(const Json& v) {
    if (!v.is_string()) return wrong(v, "\"left\", \"right\" or \"middle\"");
    const std::string b = v.get<std::string>();
    if (b == "left") out_.button = MouseButton::Left;
    else if (b == "right") out_.button = MouseButton::Right;
    else if (b == "middle") out_.button = MouseButton::Middle;
    else return "\"" + out_.key + "\" expects \"left\", \"right\" or \"middle\", found \"" + b + "\"";
    return {};
  }

  // [X, Y] in window pixels, finite.
  std::string read_point(const Json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
      return "\"" + out_.key + "\" expects [X, Y] in window pixels";
    // A position shares the field that holds a movement in a "look" step; out_.kind tells which of
    // the two it is.
    out_.look = {v[0].get<float>(), v[1].get<float>()};
    return {};
  }

  // Optional: without "finger" the Step keeps its default number. Ten fingers can be told apart, 0
  // to 9.
  std::string read_finger() {
    if (!j_.contains("finger")) return {};
    auto n = as_int64(j_.at("finger"));
    if (!n || *n < 0 || *n > 9) return "\"finger\" expects a finger number from 0 to 9";
    out_.finger = *n;
    return {};
  }

  // "fields": [["PATH", "TYPE", "FIELD"], ...]
  std::string read_fields() {
    if (!j_.contains("fields")) return {};
    const Json& f = j_.at("fields");
    if (!f.is_array()) return "\"fields\" expects an array of [PATH, TYPE, FIELD], found " + type_name(f);
    for (size_t i = 0; i < f.size(); ++i) {
      const Json& e = f[i];
      const std::string at = "\"fields\" entry " + std::to_string(i);
      if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string() || !e[2].is_string())
        return at + " expects [PATH, TYPE, FIELD] (three strings)";
      // The order is fixed: ["Canvas/Score", "Text", "size"] asks for field "size" of component
      // "Text" on the object at "Canvas/Score".
      FieldQuery q{e[0].get<std::string>(), e[1].get<std::string>(), e[2].get<std::string>()};
      if (std::string err = check_path_form(q.path); !err.empty()) return at + ": " + err;
      if (q.component.empty() || q.field.empty()) return at + ": empty component or field name";
      out_.fields.push_back(std::move(q));
    }
    return {};
  }

  // Here v is the value under the step key; extras are fetched from j_ by name. The switch has no
  // default label, which lets a compiler warn when a StepKind lacks a case.
  std::string read_body(const Json& v) {
    switch (out_.kind) {
      case StepKind::Frames:
        // out_.count serves several kinds: frames here, signed steps for "wheel", and the build
        // index for "load_scene".
        return bounded_count(v, "\"frames\"", 0, kMaxFrames, out_.count);
      case StepKind::Seconds:
        return bounded_number(v, "\"seconds\"", 0.0, kMaxSeconds, out_.seconds);
      case StepKind::UntilScene:
        if (!v.is_string() || v.get<std::string>().empty()) return wrong(v, "a scene name");
        out_.text = v.get<std::string>();
        return read_timeout();
      case StepKind::UntilActive:
        if (std::string err = read_path(v); !err.empty()) return err;
        return read_timeout();
      case StepKind::Click:
      case StepKind::AimAt:
        return read_path(v);
      // The component and method are checked for being non-empty strings, not for existing; that
      // depends on the object the path leads to.
      case StepKind::Call: {
        if (std::string err = read_path(v); !err.empty()) return err;
        for (const char* k : {"component", "method"}) {
          if (!j_.contains(k)) return std::string("missing \"") + k + "\"";
          const Json& s = j_.at(k);
          if (!s.is_string() || s.get<std::string>().empty())
            return std::string("\"") + k + "\" expects a name, found " + type_name(s);
        }
        out_.component = j_.at("component").get<std::string>();
        out_.method = j_.at("method").get<std::string>();
        if (j_.contains("arg")) {
          const Json& a = j_.at("arg");
          // The JSON type picks the Value's type, so the way a number is written matters: 3 is
          // passed as an int and 3.0 as a double. as_int64 must be asked before is_number(), which
          // is true for whole numbers as well.
          if (a.is_boolean()) out_.arg = Value(a.get<bool>());
          else if (auto i = as_int64(a)) {
            if (!fits_int32(*i)) return "\"arg\" is a whole number out of the 32-bit range";
            out_.arg = Value(static_cast<int>(*i));
          } else if (a.is_number()) out_.arg = Value(a.get<double>());
          else if (a.is_string()) out_.arg = Value(a.get<std::string>());
          else return "\"arg\" expects an int, float, bool or string, found " + type_name(a);
        }
        return {};
      }
      case StepKind::Key:
      case StepKind::KeyDown:
      case StepKind::KeyUp:
        return read_key_name(v);
      case StepKind::Mouse:
      case StepKind::MouseDown:
      case StepKind::MouseUp:
        return read_button(v);
      case StepKind::Wheel: {
        // bounded_count compares whole numbers, so the shared limit is converted once, from
        // 100000.0 to 100000.
        constexpr auto kMaxSteps = static_cast<int64_t>(kMaxLookOrWheel);
        return bounded_count(v, "\"wheel\" (steps)", -kMaxSteps, kMaxSteps, out_.count);
      }
      case StepKind::Look: {
        if (!v.is_array() || v.size() != 2) return "\"look\" expects [DX, DY] in pixels, found " + type_name(v);
        double d[2];
        for (int i = 0; i < 2; ++i)
          if (std::string err = bounded_number(v[i], std::string("\"look\" ") + (i ? "DY" : "DX") + " (pixels)",
                                               -kMaxLookOrWheel, kMaxLookOrWheel, d[i]);
              !err.empty())
            return err;
        // Written only after both parts have passed: [120, -45] gives {120, -45}, while a bad DY
        // leaves out_.look untouched.
        out_.look = {static_cast<float>(d[0]), static_cast<float>(d[1])};
        return {};
      }
      case StepKind::Axis:
        // One step can set several axes. An empty object is refused because the step would do
        // nothing.
        if (!v.is_object() || v.empty()) return wrong(v, "an object of axis names and values");
        for (auto& [name, value] : v.items()) {
          if (!known_axis(name))
            return "unknown axis \"" + name + "\" (the axes are " + axis_list() + ")";
          if (!value.is_number()) return "axis \"" + name + "\" expects a number, found " + type_name(value);
          out_.axes.emplace_back(name, value.get<float>());
        }
        return {};
      case StepKind::SetStore:
        // An empty object is accepted here, unlike for axes and states, and leaves out_.store
        // empty.
        if (!v.is_object()) return wrong(v, "an object of store keys and whole numbers");
        for (auto& [name, value] : v.items()) {
          if (name.empty()) return "a store key needs a name, found \"\"";
          auto n = as_int64(value);
          if (!n) return "store key \"" + name + "\" expects a whole number, found " + type_name(value);
          if (!fits_int32(*n)) return "store key \"" + name + "\": " + value.dump() + " is out of the 32-bit range";
          out_.store.emplace_back(name, static_cast<int32_t>(*n));
        }
        return {};
      case StepKind::SetState:
      case StepKind::UntilState:
        if (!v.is_object() || v.empty()) return wrong(v, "an object of state keys and values");
        for (auto& [name, value] : v.items()) {
          // This check has to precede the conversions: the last one calls get<double>(), which
          // throws on a value that is not a number. The flag tells check_state_value whether the
          // step waits for the state or sets it.
          if (std::string err = check_state_value(name, value, out_.kind == StepKind::UntilState); !err.empty())
            return err;
          if (value.is_boolean()) out_.state.emplace_back(name, Value(value.get<bool>()));
          else if (auto i = as_int64(value)) out_.state.emplace_back(name, Value(static_cast<int>(*i)));
          else out_.state.emplace_back(name, Value(value.get<double>()));
        }
        // Only the waiting form has a timeout; "set_state" is finished here, and its form refuses
        // the key.
        return out_.kind == StepKind::UntilState ? read_timeout() : std::string();
      case StepKind::LoadScene:
        // The JSON type decides between name and index: "3" is a scene called 3, while 3 is build
        // index 3 and sets by_index.
        if (v.is_string() && !v.get<std::string>().empty()) {
          out_.text = v.get<std::string>();
          return {};
        }
        // Index 0 is valid. A negative or too large number falls through to the shared message
        // below.
        if (auto i = as_int64(v); i && *i >= 0 && fits_int32(*i)) {
          out_.count = *i;
          out_.by_index = true;
          return {};
        }
        return wrong(v, "a scene name or a build index from 0");
      case StepKind::MouseTo:
        return read_point(v);
      case StepKind::TouchDown:
      case StepKind::TouchMove:
      case StepKind::TouchUp:
        // The point is read before the finger, so when both are wrong the message is about the
        // point.
        if (std::string err = read_point(v); !err.empty()) return err;
        return read_finger();
      case StepKind::Tap:
        // A point, or a widget to tap in its middle.
        if (v.is_string()) {
          if (std::string err = read_path(v); !err.empty()) return err;
        } else if (std::string err = read_point(v); !err.empty()) {
          // Replaces read_point's message, which would mention only the point and hide that a path
          // is accepted too.
          return "\"tap\" expects [X, Y] in window pixels or a widget's path";
        }
        return read_finger();
      case StepKind::Screenshot:
        if (!v.is_string() || v.get<std::string>().empty()) return wrong(v, "a file name for the PNG");
        out_.text = v.get<std::string>();
        return {};
      case StepKind::Dump:
        // The label may be empty, in contrast to scene and file names, which must have at least
        // one character.
        if (!v.is_string()) return wrong(v, "a label string");
        out_.text = v.get<std::string>();
        if (std::string err = read_fields(); !err.empty()) return err;
        if (j_.contains("counts")) {
          if (!j_.at("counts").is_boolean()) return "\"counts\" expects true or false, found " + type_name(j_.at("counts"));
          out_.counts = j_.at("counts").get<bool>();
        }
        if (j_.contains("watch")) {
          const Json& w = j_.at("watch");
          if (!w.is_array()) return "\"watch\" expects an array of paths, found " + type_name(w);
          // Entries keep the script's order, and the first bad one stops the step; its index in
          // the message counts from 0.
          for (size_t i = 0; i < w.size(); ++i) {
            if (!w[i].is_string()) return "\"watch\" entry " + std::to_string(i) + " expects a path string, found " + type_name(w[i]);
            std::string p = w[i].get<std::string>();
            if (std::string err = check_path_form(p); !err.empty())
              return "\"watch\" entry " + std::to_string(i) + ": " + err;
            out_.watch.push_back(std::move(p));
          }
        }
        return {};
    }
    // Reached only if step_forms() holds a kind without a case above, since each case returns.
    return "unhandled step";
  }

  const Json& j_;
  Step& out_;
};

}  // namespace

// Catches paths that could not name anything, before the game starts. "tag:" and "tag:/child" both
// fail with "names no tag", as nothing stands between the prefix and the slash or the end. A plain
// path needs only to be non-empty.
std::string check_path_form(std::string_view path) {
  if (path.empty()) return "empty path";
  for (std::string_view prefix : {"tag:", "type:", "text:"}) {
    if (!path.starts_with(prefix)) continue;
    std::string_view rest = path.substr(prefix.size());
    if (rest.empty() || rest.front() == '/')
      return "path \"" + std::string(path) + "\" names no " + std::string(prefix.substr(0, prefix.size() - 1));
  }
  return {};
}

// The name "-" means standard input and is not looked up on disk, so a file really called that has
// to be given as "./-".
std::string read_script(const std::string& name, std::string& text) {
  if (name != "-") {
    std::error_code ec;
    // The error_code overload does not throw. If the status cannot be told, the kind matches
    // neither test and the read below reports the trouble.
    const auto kind = std::filesystem::status(name, ec).type();
    if (kind == std::filesystem::file_type::not_found) return "cannot read the script " + name + ": no such file";
    if (kind == std::filesystem::file_type::directory)
      return "cannot read the script " + name + ": it is a folder; --script takes a JSON file (or - for standard input)";
  }
  // The reader's error is the rest of a sentence, which is why the return below puts the script's
  // name in front of it.
  const std::string e = name == "-" ? read_text(std::cin, text) : read_text_file(name, text);
  if (e.empty()) return {};
  return name == "-" ? "the script on standard input " + e : "the script " + name + " " + e;
}

// For one step on its own, so the prefix holds the step key but no number: {"frames": -1} gives
// (frames): "frames" expects a whole number from 0 to 10000000, found -1.
std::string parse_step(std::string_view text, Step& out) {
  Json doc;
  if (std::string e = parse_json(text, doc, {.refuse_duplicate_keys = true}); !e.empty())
    return "step is not valid JSON: " + e;
  // Clears what an earlier call left, so lists do not pile up when a caller reuses the Step. Text
  // that is not valid JSON returns before this and leaves `out` unchanged.
  out = Step{};
  std::string err = StepReader(doc, out).read();
  if (!err.empty() && !out.key.empty()) return "(" + out.key + "): " + err;
  return err;
}

// All or nothing: it stops at the first bad step and returns either the whole script or an error
// with no steps. An empty "steps" array is a valid script.
ScriptResult parse_script(std::string_view text) {
  ScriptResult r;
  Json doc;
  if (std::string e = parse_json(text, doc, {.refuse_duplicate_keys = true}); !e.empty()) {
    r.error = "script is not valid JSON: " + e;
    return r;
  }
  if (!doc.is_object()) {
    r.error = "script must be an object {\"steps\": [...]}, found " + type_name(doc);
    return r;
  }
  // Runs before the test for "steps", so {"step": []} is told about its unknown key and not about
  // a missing array.
  for (auto& [k, _] : doc.items())
    if (k != "steps") {
      r.error = "script: unknown key \"" + k + "\" (a script is {\"steps\": [...]})";
      return r;
    }
  if (!doc.contains("steps") || !doc.at("steps").is_array()) {
    r.error = "script: \"steps\" must be an array of steps";
    return r;
  }
  const Json& steps = doc.at("steps");
  r.script.steps.resize(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string err = StepReader(steps[i], r.script.steps[i]).read();
    if (!err.empty()) {
      const std::string& key = r.script.steps[i].key;
      // Steps count from 0. A step whose key was not settled gets "step 2: ...", the others "step
      // 2 (click): ...".
      r.error = "step " + std::to_string(i) + (key.empty() ? "" : " (" + key + ")") + ": " + err;
      // Must follow the building of the message, because `key` refers into the element destroyed
      // here.
      r.script.steps.clear();
      return r;
    }
  }
  return r;
}

}  // namespace hs
