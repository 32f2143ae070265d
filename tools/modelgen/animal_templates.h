// The animals' template files: each generated animal with what the hunt
// runs on it (its animal-AI settings, navigation agent, damage receiver
// and hit receivers on its zones), the aggressive twin of each dangerous
// animal, the dead body, and the guard dog with its own controller.
#pragma once

#include <string>
#include <vector>

#include "tools/modelgen/animals.h"
#include "tools/modelgen/content_files.h"

namespace hs::modelgen {

// How an animal behaves in the hunt.
struct Temperament {
  std::string file;
  bool dangerous = false;  // has an aggressive twin and attacks when near
  int calm_aggression = 0;  // 0 shy (flees on sight), 1 wary (flees from shots)
  double attack_damage = 10, attack_range = 2, attack_rate = 1;
  double walk = 1, trot = 2.5, run = 7;
  double sight = 30, hearing = 100, flee = 40;
  int score = 10;
};

const Temperament& temperament_of(const std::string& file);

// The living template (the calm one where there is a twin), the twin, and the
// dead body, as files.
std::vector<ContentFile> animal_template_files(const AnimalModel& a);

}  // namespace hs::modelgen
