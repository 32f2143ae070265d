// Test components that record their lifecycle into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace hs::test {

// One vector for the whole program: the function is inline, so its static is shared by every
// source file that includes it. Entries outlive a test until take_journal() empties it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public Component {
 public:
  std::string label = "?";
  Ref<Object> target;
  int frames = 0;

  // The label is read when the hook runs, so it must be set beforehand; otherwise the entry reads
  // "?.create".
  void on_create() override { journal().push_back(label + ".create"); }
  void on_start() override { journal().push_back(label + ".start"); }
  void on_frame() override {
    ++frames;
    journal().push_back(label + ".frame");
  }
  void on_switched_on() override { journal().push_back(label + ".on"); }
  void on_switched_off() override { journal().push_back(label + ".off"); }
  void on_destroy() override { journal().push_back(label + ".destroy"); }
  void ping() { journal().push_back(label + ".ping"); }
  void hit(int amount) { journal().push_back(label + ".hit" + std::to_string(amount)); }

  // frames is not published, so a scene file can set only label and target.
  static void describe(ClassBuilder<Probe>& c) {
    c.field("label", &Probe::label);
    c.field("target", &Probe::target);
    c.operation("ping", &Probe::ping);
    c.operation("hit", &Probe::hit);
  }
};

// Creates after every class of order 0, as a reader of another's instance does.
class LateProbe : public Probe {
 public:
  static void describe(ClassBuilder<LateProbe>& c) {
    c.inherit<Probe>();
    c.order(100);
  }
};

// Hands over the entries and leaves the journal empty, so a later take holds only what happened
// since.
inline std::vector<std::string> take_journal() { return std::exchange(journal(), {}); }

}  // namespace hs::test
