/*
 * Passes an agent's requests on to the crowd of the engine's Navigation service, which does the
 * walking. The crowd is looked up afresh on each call, so nothing here holds a pointer to it.
 * Switching on adds the agent, switching off or destroying removes it. Without the service,
 * queries give neutral answers.
 */
#include "platform/navigation/nav_agent.h"

#include "platform/core/engine.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/navigation.h"

namespace hs {

void NavAgent::describe(ClassBuilder<NavAgent>& c) {
  c.field("speed", &NavAgent::speed);
  c.field("angular_speed", &NavAgent::angular_speed);
  c.field("acceleration", &NavAgent::acceleration);
  c.field("stopping_distance", &NavAgent::stopping_distance);
  c.field("radius", &NavAgent::radius);
  c.field("height", &NavAgent::height);
  c.field("auto_braking", &NavAgent::auto_braking);
  c.operation("stop", &NavAgent::stop);
  c.operation("resume", &NavAgent::resume);
}

// Null when the engine has no Navigation service; callers have to test for it.
NavCrowd* NavAgent::crowd() const {
  Navigation* nav = engine().service<Navigation>();
  return nav ? &nav->crowd() : nullptr;
}

void NavAgent::on_switched_on() {
  if (NavCrowd* c = crowd()) c->add(*this);
}

void NavAgent::on_switched_off() {
  if (NavCrowd* c = crowd()) c->remove(*this);
}

void NavAgent::on_destroy() {
  if (NavCrowd* c = crowd()) c->remove(*this);
}

bool NavAgent::set_destination(const glm::vec3& p) {
  NavCrowd* c = crowd();
  return c && c->set_destination(*this, p);
}

// Reads `walk_` directly, so it needs no crowd.
glm::vec3 NavAgent::destination() const { return walk_->has_destination ? walk_->destination : transform().position(); }

glm::vec3 NavAgent::velocity() const {
  NavCrowd* c = crowd();
  return c ? c->velocity(*this) : glm::vec3(0.0f);
}

// Without a crowd the flag is set here, so `is_stopped()` still reflects the request.
void NavAgent::stop() {
  if (NavCrowd* c = crowd())
    c->stop(*this);
  else
    walk_->stopped = true;
}

void NavAgent::resume() {
  if (NavCrowd* c = crowd())
    c->resume(*this);
  else
    walk_->stopped = false;
}

float NavAgent::remaining_distance() const {
  NavCrowd* c = crowd();
  return c ? c->remaining_distance(*this) : 0.0f;
}

bool NavAgent::has_path() const {
  NavCrowd* c = crowd();
  return c && c->has_path(*this);
}

bool NavAgent::path_pending() const {
  NavCrowd* c = crowd();
  return c && c->path_pending(*this);
}

bool NavAgent::path_partial() const {
  NavCrowd* c = crowd();
  return c && c->path_partial(*this);
}

// With no crowd the object still moves to p, but the result is false because no mesh point was
// found.
bool NavAgent::warp(const glm::vec3& p) {
  if (NavCrowd* c = crowd()) return c->warp(*this, p);
  transform().set_position(p);
  return false;
}

}  // namespace hs
