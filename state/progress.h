// Progress: the progress store as an engine service, so components reach
// the player's saved progress through their engine.
#pragma once

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "platform/store/progress_store.h"

namespace hs {

class Progress : public Service {
 public:
  explicit Progress(std::unique_ptr<ProgressStore> store) : store_(std::move(store)) {}
  ProgressStore& store() { return *store_; }

 private:
  std::unique_ptr<ProgressStore> store_;
};

// The engine's progress store. The app (and every test that plays game
// code) adds the Progress service before the first scene opens.
ProgressStore& progress_store(Engine& engine);

}  // namespace hs
