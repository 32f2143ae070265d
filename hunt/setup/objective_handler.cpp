/*
 * Reads the authored level records from JSON and then plays them stage by stage. The upper half is
 * a table-driven codec: each record type has a table of keys, and one pair of templates reads the
 * record and remaps its references through that table. At run time InitObjeiveMech sets up stage
 * 0, Progressed raises Progress, and StartFade lets on_frame drive a fade at whose darkest point
 * OutOfViewProcess clears the stage before Progress and places the one at Progress. Progress
 * therefore has to be raised before the fade-in ends. Enemies, TotalEnemies and KilledEnem carry
 * the kill count across stages.
 */
#include "hunt/setup/objective_handler.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "hunt/screen/timer_f.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_visual.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"
#include "state/progress.h"

namespace hs {
namespace {

// One authored member of a record: its key, and how it is read and how its
// references follow a copy.
template <class R>
struct RecordField {
  std::string_view key;
  // Returns an empty string on success, otherwise the error text; the codecs below follow the same
  // convention.
  std::string (*read)(R&, const FieldValue&, FieldReader&);
  void (*remap)(R&, const RefRemap&);
};

// Member is a template argument, so the lambdas capture nothing and convert to plain function
// pointers. That is what lets the tables below be constexpr.
template <class R, auto Member>
constexpr RecordField<R> member(std::string_view key) {
  using M = std::remove_reference_t<decltype(std::declval<R&>().*Member)>;
  return {key, [](R& r, const FieldValue& v, FieldReader& reader) { return FieldCodec<M>::read(v, r.*Member, reader); },
          [](R& r, const RefRemap& m) { FieldCodec<M>::remap(r.*Member, m); }};
}

// The keys of a record object, each through its member's codec; an unknown
// key is an error, so a misspelt field never passes unnoticed.
template <class R, size_t N>
std::string read_record(const FieldValue& j, std::string_view what, const std::array<RecordField<R>, N>& fields, R& out,
                        FieldReader& r) {
  // A key that is absent leaves its member at the value it already had. Reading stops at the first
  // error, with the members read before it already changed in `out`.
  if (!j.is_object()) return "expected " + std::string(what) + " object, found " + j.type_name();
  for (auto& [key, value] : j.json().items()) {
    // Named anew for the lambda: Clang 14 cannot capture a structured binding.
    auto f = std::find_if(fields.begin(), fields.end(),
                          [&name = key](const RecordField<R>& f) { return f.key == name; });
    if (f == fields.end()) {
      std::string known;
      for (const RecordField<R>& k : fields) known += (known.empty() ? "" : ", ") + std::string(k.key);
      return key + ": unknown key (" + known + ")";
    }
    // Each level of nesting puts its key in front, so a bad type inside an objective reads "type:
    // unknown objective type ...".
    if (std::string e = f->read(out, FieldValue(value), r); !e.empty()) return key + ": " + e;
  }
  return {};
}

// Calls remap for plain members too, so the codec of each member type needs one even if it does
// nothing, as the one for ObjectiveTypes does.
template <class R, size_t N>
void remap_record(R& v, const RefRemap& m, const std::array<RecordField<R>, N>& fields) {
  // References to objects outside the copied tree (a template) stay as they are.
  for (const RecordField<R>& f : fields) f.remap(v, m);
}

// Instanced is left out on purpose of the format: a scene file that names it gets the unknown key
// error, and its remap has to be done separately below.
constexpr std::array<RecordField<AssociatedObject>, 3> kAssociatedObjectFields{{
    member<AssociatedObject, &AssociatedObject::DisableOnNext>("DisableOnNext"),
    member<AssociatedObject, &AssociatedObject::Prefab>("Prefab"),
    member<AssociatedObject, &AssociatedObject::AObject>("AObject"),
}};

// The array size must match the number of entries. A size too large still compiles, but leaves an
// entry with null function pointers that remap_record would call.
constexpr std::array<RecordField<Objective>, 7> kObjectiveFields{{
    member<Objective, &Objective::type>("type"),
    member<Objective, &Objective::SwitchPlayer>("SwitchPlayer"),
    member<Objective, &Objective::PositionRef>("PositionRef"),
    member<Objective, &Objective::Use>("Use"),
    member<Objective, &Objective::AsociatedObjectsToEnable>("AsociatedObjectsToEnable"),
    member<Objective, &Objective::AsociatedObjectsToDisable>("AsociatedObjectsToDisable"),
    member<Objective, &Objective::AsociatedObjects>("AsociatedObjects"),
}};

constexpr std::array<RecordField<Level>, 4> kLevelFields{{
    member<Level, &Level::SwitchPlayer>("SwitchPlayer"),
    member<Level, &Level::PositionRef>("PositionRef"),
    member<Level, &Level::Name>("Name"),
    member<Level, &Level::All>("All"),
}};

}  // namespace

// Names are matched exactly, so "kill" is refused. A number outside 0 to 2 falls through to the
// last message, and `out` keeps its old value on either error.
std::string FieldCodec<ObjectiveTypes>::read(const FieldValue& j, ObjectiveTypes& out, FieldReader&) {
  if (j.is_integer() && j.as_int() >= 0 && j.as_int() <= 2) {
    out = static_cast<ObjectiveTypes>(j.as_int());
    return {};
  }
  if (j.is_string()) {
    const std::string s = j.as_string();
    if (s == "Secure") out = ObjectiveTypes::Secure;
    else if (s == "Kill") out = ObjectiveTypes::Kill;
    else if (s == "Rescue") out = ObjectiveTypes::Rescue;
    else return "unknown objective type \"" + s + "\" (Secure, Kill, Rescue)";
    return {};
  }
  return "expected Secure, Kill or Rescue, found " + j.type_name();
}

std::string FieldCodec<ObjectiveTypes>::show(const ObjectiveTypes& v) {
  switch (v) {
    // The quotes are part of the result, which makes it a JSON string that read accepts again.
    case ObjectiveTypes::Kill: return "\"Kill\"";
    case ObjectiveTypes::Rescue: return "\"Rescue\"";
    default: return "\"Secure\"";
  }
}

std::string FieldCodec<AssociatedObject>::read(const FieldValue& j, AssociatedObject& out, FieldReader& r) {
  return read_record(j, "an associated object", kAssociatedObjectFields, out, r);
}
void FieldCodec<AssociatedObject>::remap(AssociatedObject& v, const RefRemap& m) {
  remap_record(v, m, kAssociatedObjectFields);
  FieldCodec<Ref<Object>>::remap(v.Instanced, m);  // filled at run time, but a copy's follows the copy too
}
std::string FieldCodec<Objective>::read(const FieldValue& j, Objective& out, FieldReader& r) {
  return read_record(j, "an objective", kObjectiveFields, out, r);
}
void FieldCodec<Objective>::remap(Objective& v, const RefRemap& m) { remap_record(v, m, kObjectiveFields); }
std::string FieldCodec<Level>::read(const FieldValue& j, Level& out, FieldReader& r) {
  return read_record(j, "a level", kLevelFields, out, r);
}
void FieldCodec<Level>::remap(Level& v, const RefRemap& m) { remap_record(v, m, kLevelFields); }

void ObjectiveHandler::describe(ClassBuilder<ObjectiveHandler>& c) {
  // First of the scene: the rig it shows creates its rifle before the hunt
  // screen and the rest read the rifle's single instance.
  c.order(-100);
  c.field("AllObjectives", &ObjectiveHandler::AllObjectives);
  c.field("toFade", &ObjectiveHandler::toFade);
  // on_create and InitObjeiveMech both overwrite this from GlobalScripts::CurrLevelIndex.
  c.field("currentLevel", &ObjectiveHandler::currentLevel);
  c.field("Progress", &ObjectiveHandler::Progress);
  c.field("Enemies", &ObjectiveHandler::Enemies);
  c.field("lastcheckpointtext", &ObjectiveHandler::lastcheckpointtext);
  c.field("LevelsOrder", &ObjectiveHandler::LevelsOrder);
  c.field("missionobj", &ObjectiveHandler::missionobj);
  c.field("players", &ObjectiveHandler::players);
  c.field("players1", &ObjectiveHandler::players1);
  c.field("killedEnemies", &ObjectiveHandler::killedEnemies);
  c.field("TotalEnemies", &ObjectiveHandler::TotalEnemies);
  c.field("KilledEnem", &ObjectiveHandler::KilledEnem);
  c.field("Player", &ObjectiveHandler::Player);
  // Operations are reached by these strings. "Progressed" and "on_highlightedtext" are also passed
  // to call_later below, so a rename must change both places.
  c.operation("EnemyKilled", &ObjectiveHandler::EnemyKilled);
  c.operation("PreObjective", &ObjectiveHandler::PreObjective);
  c.operation("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech);
  c.operation("Progressed", &ObjectiveHandler::Progressed);
  c.operation("Pauseenemies", &ObjectiveHandler::Pauseenemies);
  c.operation("Resumeenemies", &ObjectiveHandler::Resumeenemies);
  c.operation("checklastobjective", &ObjectiveHandler::checklastobjective);
  c.operation("settextontext", &ObjectiveHandler::settextontext);
  c.operation("on_highlightedtext", &ObjectiveHandler::on_highlightedtext);
  c.operation("off_highlightedtext", &ObjectiveHandler::off_highlightedtext);
  c.operation("StartFade", &ObjectiveHandler::StartFade);
}

void ObjectiveHandler::on_create() {
  // The live rig shows its view, not its own body, and drops its third
  // child (the stand-in the other rig's choice would use).
  int32_t selection = 0;
  // Without a progress service the selection stays 0 and picks `players`. A stored value other
  // than 0 or 1 leaves both rigs as the scene has them.
  if (auto* progress = engine().service<hs::Progress>()) selection = progress->store().read_int("Selection");
  Object* rig = selection == 0 ? players.get() : selection == 1 ? players1.get() : nullptr;
  if (rig) {
    rig->set_shown(true);
    if (Object* first = rig->child(0))
      if (auto* look = first->get<MeshVisual>()) look->set_enabled(false);
    if (Object* third = rig->child(2)) third->set_shown(false);
  }
  instance.set(this);
  AllObjectivesTemp = AllObjectives;
  currentLevel = GlobalScripts::CurrLevelIndex;
}

// Clears the flag that on_frame waits for, so InitObjeiveMech has to run after this or the fades
// stand still.
void ObjectiveHandler::on_start() { Started = false; }

// The quiet lookup: an index outside the data, including the -1 that Progress - 1 gives in stage
// 0, yields nullptr. The pointer leads into AllObjectives and is good only while those vectors are
// not resized.
Objective* ObjectiveHandler::objective_of(int32_t level, int32_t objective) {
  if (level < 0 || size_t(level) >= AllObjectives.size()) return nullptr;
  auto& all = AllObjectives[size_t(level)].All;
  if (objective < 0 || size_t(objective) >= all.size()) return nullptr;
  return &all[size_t(objective)];
}

// The lookup for steps that need the objective to exist. The report key holds level and index, so
// each missing pair is reported separately.
Objective* ObjectiveHandler::objective_at(int32_t index) {
  Objective* o = objective_of(currentLevel, index);
  if (!o)
    engine().report_once("ObjectiveHandler.level." + std::to_string(currentLevel) + "." + std::to_string(index),
                         "ObjectiveHandler on " + object().path() + ": level " + std::to_string(currentLevel) +
                             " has no objective " + std::to_string(index));
  return o;
}

Objective* ObjectiveHandler::current_objective() { return objective_of(currentLevel, Progress); }

// `Use` gates both lists. Hiding comes second, so an object named in both ends up hidden.
void ObjectiveHandler::apply_switch_lists(const Objective& objective) {
  if (!objective.Use) return;
  for (const auto& ref : objective.AsociatedObjectsToEnable)
    if (Object* o = ref.get()) o->set_shown(true);
  for (const auto& ref : objective.AsociatedObjectsToDisable)
    if (Object* o = ref.get()) o->set_shown(false);
}

void ObjectiveHandler::place_objects(Objective& objective) {
  for (AssociatedObject& record : objective.AsociatedObjects) {
    Object* point = record.AObject.get();
    if (!point) continue;  // nothing to show and nowhere to put a copy
    if (Object* prefab = record.Prefab.get()) {
      const Transform& at = point->transform();
      // The copy is remembered so that OutOfViewProcess can destroy it when the stage is over; the
      // spawn point's own visibility is not changed.
      record.Instanced = engine().copy(*prefab, at.position(), at.rotation()).ref();
    } else {
      point->set_shown(true);
    }
  }
}

void ObjectiveHandler::show_kills() {
  if (TextLabel* text = killedEnemies.get())
    text->set_text(std::to_string(KilledEnem) + "/" + std::to_string(TotalEnemies));
}

// Applies only the switch lists of stage 0. Objects, counters and the time limit wait for
// InitObjeiveMech.
void ObjectiveHandler::PreObjective() {
  Progress = 0;
  if (Objective* o = objective_at(Progress)) apply_switch_lists(*o);
}

void ObjectiveHandler::InitObjeiveMech() {
  Progress = 0;
  Started = true;
  currentLevel = GlobalScripts::CurrLevelIndex;
  Objective* o = objective_at(Progress);
  if (!o) return;
  // Each record counts as one kill. This must come before CalculateLevelTime and TotalEnemies,
  // which both read Enemies; if the first stage is not a kill stage, they use the value Enemies
  // already had.
  if (o->type == ObjectiveTypes::Kill) Enemies = int32_t(o->AsociatedObjects.size());
  CalculateLevelTime();
  place_objects(*o);
  if (o->SwitchPlayer) SwitchPlayerPosition(o->PositionRef.get());
  // Runs after place_objects, so the switch lists have the last word on an object that appears in
  // both.
  apply_switch_lists(*o);
  TotalEnemies = Enemies;
  show_kills();
}

void ObjectiveHandler::CalculateLevelTime() {
  const int level = GlobalScripts::CurrLevelIndex;
  // Both bounds are inclusive: four kills give 320 s on level 5, 240 s on levels 6 to 10 and 160 s
  // on level 11. Only InitObjeiveMech calls this, so kills of later stages add no time.
  const float per_kill = level <= 5 ? kSecondsPerKillEasy : level <= 10 ? kSecondsPerKillMiddle : kSecondsPerKillHard;
  if (TimerF* timer = statics::TimerF::timemanager.get()) timer->time = float(Enemies) * per_kill;
}

void ObjectiveHandler::EnemyKilled() {
  Objective* o = objective_of(currentLevel, Progress);
  const bool kill = o && o->type == ObjectiveTypes::Kill;
  // Outside a kill stage a kill still counts while Enemies is not zero, for instance when animals
  // of an earlier stage are left. Reaching zero does not advance Progress by itself.
  if (!kill && Enemies == 0) return;
  --Enemies;
  ++KilledEnem;
  show_kills();
}

// Moves the index and runs the level's scripted step only. The new stage's objects appear when a
// fade reaches OutOfViewProcess.
void ObjectiveHandler::Progressed() {
  ++Progress;
  level_caseScenerio();
}

// Looks in stage 0 whatever the current Progress is, with `record` counted from zero. A level with
// fewer records is passed over silently.
void ObjectiveHandler::switch_off_record(int32_t level, size_t record) {
  Objective* first = objective_of(level, 0);
  if (!first || record >= first->AsociatedObjects.size()) return;
  if (Object* o = first->AsociatedObjects[record].AObject.get()) o->set_shown(false);
}

// Runs just after Progress was raised, so a test for 3 fires on entering the fourth objective.
// Levels not listed have no scripted step.
void ObjectiveHandler::level_caseScenerio() {
  switch (currentLevel) {
    case 1:
      if (Progress == 3) checklastobjective(" Now Shoot Barral to Destroy Tank ");
      if (Progress == 4) {
        if (TextLabel* text = lastcheckpointtext.get()) text->set_text(" Go to the Final Check Point. ");
        call_later("on_highlightedtext", kMessageDelay);
      }
      break;
    case 2:
      if (Progress == 3) {
        if (TextLabel* text = lastcheckpointtext.get()) text->set_text("Congratulations All prisoners are free Now");
        call_later("on_highlightedtext", kMessageDelay);
      }
      break;
    case 11:
    case 12:
      if (Progress == 2) {
        switch_off_record(currentLevel, 1);
        // The delayed call takes Progress from 2 to 3, where this test no longer matches, so the
        // step happens once and does not repeat itself.
        call_later("Progressed", kScenarioStepDelay);
      }
      break;
    case 13:
      if (Progress == 2) {
        switch_off_record(13, 2);
        switch_off_record(13, 3);
      }
      break;
    case 14:
      if (Progress == 2) switch_off_record(14, 1);
      break;
    default:
      break;
  }
}

// The text is set at once, while the box around it is shown only after the delay.
void ObjectiveHandler::checklastobjective(std::string text) {
  if (TextLabel* label = lastcheckpointtext.get()) label->set_text(std::move(text));
  call_later("on_highlightedtext", kMessageDelay);
}

void ObjectiveHandler::settextontext(std::string text) {
  // A binding without an argument hands an empty text.
  if (TextLabel* label = lastcheckpointtext.get()) label->set_text(std::move(text));
  call_later("on_highlightedtext", kTextOnTextDelay);
}

// The label's parent is the message box, so the switch covers the whole box. A label without a
// parent is left alone.
void ObjectiveHandler::on_highlightedtext() {
  if (TextLabel* label = lastcheckpointtext.get())
    if (Object* box = label->object().parent()) box->set_shown(true);
}

void ObjectiveHandler::off_highlightedtext() {
  if (TextLabel* label = lastcheckpointtext.get())
    if (Object* box = label->object().parent()) box->set_shown(false);
}

// Moves the position only; the player keeps its rotation.
void ObjectiveHandler::SwitchPlayerPosition(Object* position) {
  Object* player = Player.get();
  if (!player || !position) return;
  player->transform().set_position(position->transform().position());
}

void ObjectiveHandler::OutOfViewProcess() {
  // Clearing comes first and does not depend on the next stage existing. Only the stage at
  // Progress - 1 is cleared, so a stage passed over without its own fade keeps its objects.
  if (Objective* previous = objective_of(currentLevel, Progress - 1)) {
    for (AssociatedObject& record : previous->AsociatedObjects) {
      if (!record.DisableOnNext) continue;
      // An object of the scene is only hidden, while a copy made from a template is destroyed.
      if (!record.Prefab) {
        if (Object* o = record.AObject.get()) o->set_shown(false);
      } else if (Object* copy = record.Instanced.get()) {
        engine().destroy(*copy);
      }
    }
  }
  Objective* o = objective_at(Progress);
  if (!o) return;
  place_objects(*o);
  if (o->type == ObjectiveTypes::Kill) {
    // Enemies restarts at the new stage's number while the total grows: after 4/4, a stage with
    // three animals shows 4/7.
    Enemies = int32_t(o->AsociatedObjects.size());
    // The counter adds the new stage's kills to those needed so far: kills
    // made count for the whole hunt, so a total of the first stage alone
    // would read 5/4 in the second.
    TotalEnemies += Enemies;
    show_kills();
  }
  if (o->SwitchPlayer) SwitchPlayerPosition(o->PositionRef.get());
  apply_switch_lists(*o);
}

void ObjectiveHandler::Pauseenemies() {
  Objective* o = objective_of(currentLevel, Progress);
  // Outside a kill stage there is nothing to pause, and records without DisableOnNext stay as they
  // are.
  if (!o || o->type != ObjectiveTypes::Kill) return;
  for (AssociatedObject& record : o->AsociatedObjects)
    if (record.DisableOnNext)
      if (Object* obj = record.AObject.get()) obj->set_shown(false);
}

// Keeps no list of what Pauseenemies hid but selects records by the same tests, so the two must be
// changed together. If Progress moved in between, this acts on the new stage.
void ObjectiveHandler::Resumeenemies() {
  Objective* o = objective_of(currentLevel, Progress);
  if (!o || o->type != ObjectiveTypes::Kill) return;
  for (AssociatedObject& record : o->AsociatedObjects)
    if (record.DisableOnNext)
      if (Object* obj = record.AObject.get()) obj->set_shown(true);
}

// Only arms the fade; on_frame does the work, and not before InitObjeiveMech has set Started. The
// fade starts from the image's present alpha, so a call during a fade-out turns it round from
// where it is.
void ObjectiveHandler::StartFade() {
  if (WidgetImage* image = toFade.get()) image->object().set_shown(true);
  fading = true;
  fadeIn = true;
  fadeOut = false;
}

float ObjectiveHandler::fade_alpha() const {
  WidgetImage* image = toFade.get();
  return image ? image->color().a : 0.0f;
}

void ObjectiveHandler::set_fade_alpha(float alpha) {
  if (WidgetImage* image = toFade.get()) {
    glm::vec4 c = image->color();
    // The clamp makes the fade land exactly on 0 or 1, the values at which FadingIn and FadingOut
    // end.
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    image->set_color(c);
  }
}

void ObjectiveHandler::on_frame() {
  if (!Started || !fading) return;
  if (fadeIn) FadingIn();
  else if (fadeOut) FadingOut();
}

void ObjectiveHandler::FadingIn() {
  // Without an image the change happens at once, behind nothing.
  const float alpha = toFade ? fade_alpha() : 1.0f;
  if (alpha < 1.0f) {
    // Alpha rises by one per game second. With steps of 0.25 it reaches 1 on the fourth frame and
    // the stage changes on the fifth, after the image has been set fully opaque.
    set_fade_alpha(alpha + float(engine().clock().game_delta()));
    return;
  }
  // The flags turn before the stage change, so the next frame goes to FadingOut and
  // OutOfViewProcess runs once per fade-in.
  fadeIn = false;
  fadeOut = true;
  OutOfViewProcess();
}

void ObjectiveHandler::FadingOut() {
  // With no image the fade-out ends on its first frame, just as the fade-in does.
  const float alpha = toFade ? fade_alpha() : 0.0f;
  if (alpha > 0.0f) {
    set_fade_alpha(alpha - float(engine().clock().game_delta()));
    return;
  }
  fadeOut = false;
  fading = false;
  fadeIn = false;
  // Hidden with alpha at 0, so the next StartFade begins from a clear image.
  if (WidgetImage* image = toFade.get()) image->object().set_shown(false);
}

}  // namespace hs
