// ObjectiveHandler: the staged objectives of a game scene.
//
// For the level in play it walks a list of objectives, one after another.
// Each objective may switch scene objects on and off, puts its own objects
// in the scene (an object of the scene switched on, or a copy of a template
// at a spawn point), may move the player, and for a kill objective counts
// the animals still to kill and shows the kills made against the kills
// needed. When it is created it makes one of the two player rigs live from
// the stored "Selection"; the kill objective sets the hunt timer's limit
// from the kills and the level band. One per scene, in the static
// `instance`, through which an animal's death reports its kill.
//
// The level data (`Level`, `Objective`, `AssociatedObject`) is authored in
// the scene file as nested objects, for example
//
//   "AllObjectives": [{"Name": "Clearing", "All": [
//     {"type": "Kill", "AsociatedObjects": [
//       {"Prefab": {"template": "templates/animals/guard_dog.json"}, "AObject": "Spawns/Dog",
//        "DisableOnNext": true}]},
//     {"type": "Secure", "SwitchPlayer": true, "PositionRef": "Checkpoints/Gate"}]}]
//
// Objective changes run behind a full-screen fade (`toFade`): StartFade
// fades it in, the change happens behind it (OutOfViewProcess), and it
// fades out again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

class TextLabel;
class WidgetImage;

enum class ObjectiveTypes : int32_t { Secure = 0, Kill = 1, Rescue = 2 };

template <>
struct FieldCodec<ObjectiveTypes> {
  // "Secure", "Kill", "Rescue" or their numbers 0, 1, 2.
  static std::string read(const FieldValue& j, ObjectiveTypes& out, FieldReader& r);
  static std::string show(const ObjectiveTypes& v);
  static void remap(ObjectiveTypes&, const RefRemap&) {}
};

struct AssociatedObject {
  // Removed when the next objective starts; also what pause and resume switch.
  bool DisableOnNext = false;
  // A template to copy, or empty to use AObject itself.
  Ref<Object> Prefab;
  // The object itself, or with a Prefab the spawn point the copy stands on.
  Ref<Object> AObject;
  // The copy made from Prefab (run time).
  Ref<Object> Instanced;
  bool operator==(const AssociatedObject&) const = default;
};

struct Objective {
  ObjectiveTypes type = ObjectiveTypes::Secure;
  bool SwitchPlayer = false;
  Ref<Object> PositionRef;
  bool Use = false;
  std::vector<Ref<Object>> AsociatedObjectsToEnable;
  std::vector<Ref<Object>> AsociatedObjectsToDisable;
  std::vector<AssociatedObject> AsociatedObjects;
  bool operator==(const Objective&) const = default;
};

struct Level {
  bool SwitchPlayer = false;
  Ref<Object> PositionRef;
  std::string Name;
  std::vector<Objective> All;
  bool operator==(const Level&) const = default;
};

template <>
struct FieldCodec<AssociatedObject> {
  static std::string read(const FieldValue& j, AssociatedObject& out, FieldReader& r);
  static void remap(AssociatedObject& v, const RefRemap& m);
};
template <>
struct FieldCodec<Objective> {
  static std::string read(const FieldValue& j, Objective& out, FieldReader& r);
  static void remap(Objective& v, const RefRemap& m);
};
template <>
struct FieldCodec<Level> {
  static std::string read(const FieldValue& j, Level& out, FieldReader& r);
  static void remap(Level& v, const RefRemap& m);
};

class ObjectiveHandler : public Component, public statics::ObjectiveHandler {
 public:
  static constexpr double kMessageDelay = 3.0;      // game seconds before a message box shows
  static constexpr double kTextOnTextDelay = 0.1;   // the same for settextontext
  static constexpr double kScenarioStepDelay = 3.0; // levels 11 and 12 move on again after it
  // Seconds per kill of the time limit: levels up to 5, 6 to 10, 11 and up.
  static constexpr float kSecondsPerKillEasy = 80.0f;
  static constexpr float kSecondsPerKillMiddle = 60.0f;
  static constexpr float kSecondsPerKillHard = 40.0f;

  static void describe(ClassBuilder<ObjectiveHandler>& c);

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  void EnemyKilled();
  void PreObjective();
  void InitObjeiveMech();
  void Progressed();
  void Pauseenemies();
  void Resumeenemies();
  void checklastobjective(std::string text);
  void settextontext(std::string text);
  void on_highlightedtext();
  void off_highlightedtext();
  // Fades the full-screen image in; the next objective starts behind it.
  void StartFade();

  // The objective in play, or nullptr when the level data does not reach it
  // (the handler's own steps report that authoring error once).
  Objective* current_objective();
  bool started() const { return Started; }
  bool is_fading() const { return fading; }

  std::vector<Level> AllObjectives;
  Ref<WidgetImage> toFade;
  int32_t currentLevel = 0;
  int32_t Progress = 0;
  int32_t Enemies = 0;
  Ref<TextLabel> lastcheckpointtext;
  std::vector<int32_t> LevelsOrder;
  std::vector<Level> AllObjectivesTemp;
  std::vector<Ref<Object>> missionobj;
  Ref<Object> players;
  Ref<Object> players1;
  Ref<TextLabel> killedEnemies;
  int32_t TotalEnemies = 0;
  int32_t KilledEnem = 0;
  // The node SwitchPlayerPosition moves; the scene gives it, or nothing moves.
  Ref<Object> Player;

 private:
  void CalculateLevelTime();
  void SwitchPlayerPosition(Object* position);
  void OutOfViewProcess();
  void level_caseScenerio();
  void FadingIn();
  void FadingOut();

  // Objective `index` of the level in play, or nullptr (reported once).
  Objective* objective_at(int32_t index);
  // Objective `objective` of level `level` (nullptr when there is none).
  Objective* objective_of(int32_t level, int32_t objective);
  // Switches on an objective's objects, or copies its templates onto their points.
  void place_objects(Objective& objective);
  void apply_switch_lists(const Objective& objective);
  void show_kills();
  void switch_off_record(int32_t level, size_t record);
  void set_fade_alpha(float alpha);
  float fade_alpha() const;

  bool Started = false;
  bool fading = false;
  bool fadeIn = false;
  bool fadeOut = false;
};

}  // namespace hs
