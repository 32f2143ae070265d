/*
 * Steers agents over a navigation mesh through one shared Detour crowd and copies the simulated
 * positions back to their objects. Two lists carry the state: listed_ holds the agents that are
 * switched on, and slots_ maps a crowd index to its agent, with walk_->slot as the way back (-1
 * while not in the crowd). Until attach_mesh supplies a mesh, agents only wait in listed_. A
 * destination is kept in walk_ as well as handed to the crowd, so it can be requested again
 * whenever the crowd is rebuilt. Each update clears dead slots, decides arrival and braking, steps
 * the crowd and then writes back.
 */
#include "platform/navigation/nav_crowd.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/navigation/detour_vec.h"
#include "platform/navigation/nav_agent.h"

namespace hs {

// Found stores the reference as a plain unsigned int, so a Detour built with 64-bit references
// would have them cut short. This stops the build instead.
static_assert(sizeof(dtPolyRef) == sizeof(unsigned int), "the crowd keeps 32-bit polygon references");

namespace {

constexpr float kArriveEpsilon = 0.05f;  // metres; the crowd's own slow-down never quite reaches 0
constexpr float kSlideDistance = 1.0f;   // a target moved less than this slides instead of replanning
constexpr float kFacingMinSpeed = 0.05f;
constexpr double kMaxStep = 0.05;  // seconds; longer frames are split so steering stays stable
constexpr int kCrowdQueryNodes = 4096;
constexpr int kMaxPath = 512;
constexpr int kCrowdMaxCorners = 64;
constexpr int kAvoidanceType = 2;  // of the four configurations made below

bool is_pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// A default filter accepts a polygon when at least one of its flags is set, so polygons built with
// flags of 0 are ignored by the lookups and path queries here.
NavCrowd::NavCrowd(Engine& engine) : engine_(engine), filter_(std::make_unique<dtQueryFilter>()) {}

// Agents can outlive the crowd, so each one still alive is marked as unplaced and unlisted before
// the crowd goes. The mesh is borrowed and is not freed here.
NavCrowd::~NavCrowd() {
  for (auto& r : listed_)
    if (NavAgent* a = r.get()) {
      a->walk_->slot = -1;
      a->walk_->listed = false;
    }
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
}

std::optional<NavCrowd::Found> NavCrowd::find_nearest(const glm::vec3& p) const {
  if (!query_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
  // Widening boxes: most lookups hit the first one and stay cheap.
  for (float reach : {1.0f, 5.0f, 25.0f}) {
    // These are half extents. A reach of 1 searches 2 to each side and 4 up and down; the last
    // pass searches 50 and 100.
    const float ext[3] = {2.0f * reach, 4.0f * reach, 2.0f * reach};
    dtPolyRef ref = 0;
    Found f{};
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested. Passing &p.x relies on glm::vec3 being three adjacent floats.
    if (dtStatusSucceed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, &f.point.x)) && ref) {
      f.ref = ref;
      return f;
    }
  }
  return std::nullopt;
}

// Replaces the crowd, because dtCrowd takes its agent count and largest radius only at init. While
// crowd_ is null slots_ is empty, so the first loop never reads through a null crowd. If init
// fails, the agents stay listed with slot -1.
void NavCrowd::make_crowd(int capacity, float max_radius) {
  // Keep the agents in it, then put them back where they stood.
  std::vector<std::pair<Ref<NavAgent>, glm::vec3>> keep;
  for (auto& r : slots_)
    if (NavAgent* a = r.get()) {
      // The position has to be read before the slot is cleared and the crowd freed.
      keep.emplace_back(r, to_vec(crowd_->getAgent(a->walk_->slot)->npos));
      a->walk_->slot = -1;
    }
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  slots_.clear();
  capacity_ = capacity;
  max_radius_ = max_radius;
  if (!mesh_) return;
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(capacity_, max_radius_, mesh_)) {
    engine_.log("navigation: cannot make a crowd of " + std::to_string(capacity_) + " agents");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  slots_.resize(static_cast<size_t>(capacity_));
  // Avoidance from coarse to fine; agents use kAvoidanceType.
  dtObstacleAvoidanceParams av = *crowd_->getObstacleAvoidanceParams(0);
  // Entry i of each array makes up preset i. Preset 2, the one agents use, gets 7 divisions, 2
  // rings and depth 3.
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    av.velBias = 0.5f;
    av.adaptiveDivs = divs[i];
    av.adaptiveRings = rings[i];
    av.adaptiveDepth = depth[i];
    crowd_->setObstacleAvoidanceParams(i, &av);
  }
  // place snaps each agent to the mesh again, gives it a new slot and requests its unfinished
  // destination.
  for (auto& [r, pos] : keep)
    if (NavAgent* a = r.get()) place(*a, pos);
}

// The old crowd and query point into the old mesh, so both are freed before the pointer changes.
// Slots are set to -1 so that the last loop picks up every listed agent and places it from its
// transform.
void NavCrowd::attach_mesh(dtNavMesh* mesh) {
  for (auto& r : slots_)
    if (NavAgent* a = r.get()) a->walk_->slot = -1;
  slots_.clear();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  mesh_ = mesh;
  if (!mesh_) return;
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kCrowdQueryNodes))) {
    engine_.log("navigation: cannot make a mesh query for the crowd");
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    return;
  }
  // slots_ is empty here, so nothing is carried over, but a capacity or radius that grew earlier
  // is kept.
  make_crowd(capacity_, max_radius_);
  // Agents switched on before the service existed join now as well.
  for (NavAgent* a : engine_.find_all<NavAgent>())
    if (a->active() && !a->walk_->listed) {
      a->walk_->listed = true;
      listed_.push_back(Ref<NavAgent>(a));
    }
  std::erase_if(listed_, [](const Ref<NavAgent>& r) { return !r; });
  for (auto r : listed_)
    if (NavAgent* a = r.get(); a && a->walk_->slot < 0) place(*a, a->transform().position());
}

// Puts an agent into the crowd at the mesh point nearest to p and moves its object there. On
// failure the agent has no slot. The warned flag limits the log to one message until a placement
// succeeds.
bool NavCrowd::place(NavAgent& agent, const glm::vec3& p) {
  if (!crowd_) return false;
  auto f = find_nearest(p);
  if (!f) {
    if (!agent.walk_->warned)
      engine_.log("NavAgent on \"" + agent.object().path() + "\": no navigation mesh near (" + std::to_string(p.x) +
                  ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
    agent.walk_->warned = true;
    return false;
  }
  const size_t placed = placed_count();
  // One rebuild covers both needs: with 64 agents placed in 64 slots, the next one doubles the
  // pool to 128, and a wide agent raises the radius limit. The point in f stays valid because the
  // mesh and the query are untouched.
  if (agent.radius > max_radius_ || placed >= static_cast<size_t>(capacity_))
    make_crowd(placed >= static_cast<size_t>(capacity_) ? capacity_ * 2 : capacity_,
               std::max(max_radius_, agent.radius));
  if (!crowd_) return false;
  // Zeroed parameters are enough to obtain a slot. apply_params needs that slot to write the real
  // ones, and -1 tells it not to brake.
  dtCrowdAgentParams params;
  std::memset(&params, 0, sizeof(params));
  const int idx = crowd_->addAgent(&f->point.x, &params);
  if (idx < 0) return false;
  slots_[static_cast<size_t>(idx)] = Ref<NavAgent>(&agent);
  agent.walk_->slot = idx;
  agent.walk_->warned = false;
  apply_params(agent, -1.0f);
  agent.transform().set_position(f->point);
  if (agent.walk_->has_destination && !agent.walk_->arrived && !agent.walk_->stopped) request(agent);
  return true;
}

// Does nothing for an agent without a slot, so it can be called twice. The crowd entry, slots_ and
// walk_->slot must be cleared together or they would disagree about who owns the index.
void NavCrowd::unplace(NavAgent& agent) {
  if (agent.walk_->slot < 0) return;
  if (crowd_) crowd_->removeAgent(agent.walk_->slot);
  if (static_cast<size_t>(agent.walk_->slot) < slots_.size()) slots_[static_cast<size_t>(agent.walk_->slot)].reset();
  agent.walk_->slot = -1;
}

void NavCrowd::add(NavAgent& agent) {
  if (agent.walk_->listed) return;
  agent.walk_->listed = true;
  listed_.push_back(Ref<NavAgent>(&agent));
  place(agent, agent.transform().position());
}

// Clears the walk state too, so an agent added again later starts without a destination. Handles
// of destroyed agents are swept out of listed_ on the way.
void NavCrowd::remove(NavAgent& agent) {
  unplace(agent);
  if (agent.walk_->listed) {
    const auto id = agent.handle_id();
    std::erase_if(listed_, [id](const Ref<NavAgent>& r) { return r.id() == id || !r; });
  }
  agent.walk_->listed = false;
  agent.walk_->has_destination = agent.walk_->stopped = agent.walk_->arrived = false;
}

// Needs a live crowd and a valid slot, which the callers ensure. If the mesh no longer reaches the
// destination, nothing is requested and the destination stays remembered.
void NavCrowd::request(NavAgent& agent) {
  if (auto f = find_nearest(agent.walk_->destination)) crowd_->requestMoveTarget(agent.walk_->slot, f->ref, &f->point.x);
}

// Returns false, leaving the previous destination in force, when the agent is not placed, no mesh
// lies near p or no path is found. A path that only gets part of the way counts as success;
// path_partial tells the two apart.
bool NavCrowd::set_destination(NavAgent& agent, const glm::vec3& p) {
  if (!crowd_ || agent.walk_->slot < 0) return false;
  auto f = find_nearest(p);
  if (!f) return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.walk_->slot);
  // A chaser sets a destination every frame; a small move of a live target
  // slides the path's end along the mesh instead of planning anew.
  if (agent.walk_->has_destination && !agent.walk_->arrived && !agent.walk_->stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      glm::distance(f->point, agent.walk_->destination) < kSlideDistance &&
      ag->corridor.moveTargetPosition(&f->point.x, query_, filter_.get())) {
    // The crowd replans towards targetPos and targetRef, so they must follow the corridor's new
    // end. The destination becomes the point actually reached on the mesh, and the next move is
    // measured from there: 0.6 slides, 1.5 replans.
    dtVcopy(ag->targetPos, ag->corridor.getTarget());
    ag->targetRef = ag->corridor.getLastPoly();
    agent.walk_->destination = to_vec(ag->targetPos);
    return true;
  }
  std::vector<dtPolyRef> path(kMaxPath);
  int n = 0;
  // This search only answers whether a path exists; its polygons are dropped and the crowd plans
  // its own after requestMoveTarget.
  const dtStatus st = query_->findPath(ag->corridor.getFirstPoly(), f->ref, ag->npos, &f->point.x, filter_.get(),
                                       path.data(), &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  agent.walk_->destination = f->point;
  agent.walk_->has_destination = true;
  agent.walk_->arrived = false;
  // A stopped agent just remembers the destination, and resume requests it.
  if (!agent.walk_->stopped) crowd_->requestMoveTarget(agent.walk_->slot, f->ref, &f->point.x);
  return true;
}

// Keeps the destination for resume. The velocities are zeroed as well, since dropping the target
// alone would let the agent coast to a halt.
void NavCrowd::stop(NavAgent& agent) {
  agent.walk_->stopped = true;
  if (!crowd_ || agent.walk_->slot < 0) return;
  crowd_->resetMoveTarget(agent.walk_->slot);
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.walk_->slot);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

void NavCrowd::resume(NavAgent& agent) {
  if (!agent.walk_->stopped) return;
  agent.walk_->stopped = false;
  if (crowd_ && agent.walk_->slot >= 0 && agent.walk_->has_destination && !agent.walk_->arrived) request(agent);
}

// The destination is cleared first, or place would request it again. The agent leaves and rejoins
// the crowd because its corridor has to start at the polygon under the new position.
bool NavCrowd::warp(NavAgent& agent, const glm::vec3& p) {
  agent.walk_->has_destination = agent.walk_->arrived = false;
  agent.transform().set_position(p);
  if (!agent.walk_->listed) return false;
  unplace(agent);
  return place(agent, p);
}

glm::vec3 NavCrowd::velocity(const NavAgent& agent) const {
  if (!crowd_ || agent.walk_->slot < 0) return glm::vec3(0.0f);
  return to_vec(crowd_->getAgent(agent.walk_->slot)->vel);
}

// Pulls the corridor's polygons into a chain of corners and adds up the legs. If that fails, the
// direct distance to the target stands in.
float NavCrowd::path_length(int slot) const {
  const dtCrowdAgent* ag = crowd_->getAgent(slot);
  const dtPathCorridor& c = ag->corridor;
  float pts[kCrowdMaxCorners * 3];
  unsigned char flags[kCrowdMaxCorners];
  dtPolyRef refs[kCrowdMaxCorners];
  int n = 0;
  glm::vec3 prev = to_vec(c.getPos());
  if (dtStatusFailed(query_->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), pts, flags,
                                              refs, &n, kCrowdMaxCorners)))
    return glm::distance(prev, to_vec(c.getTarget()));
  float len = 0.0f;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = to_vec(pts + 3 * i);
    len += glm::distance(prev, p);
    prev = p;
  }
  if (n == kCrowdMaxCorners)
    len += glm::distance(prev, to_vec(c.getTarget()));  // very long path: the rest as the crow flies
  return len;
}

// Measures along the path only while the crowd has a valid one. While planning, stopped or
// arrived, it is the straight line to the destination.
float NavCrowd::remaining_distance(const NavAgent& agent) const {
  if (!crowd_ || agent.walk_->slot < 0 || !agent.walk_->has_destination) return 0.0f;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.walk_->slot);
  if (!agent.walk_->arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return path_length(agent.walk_->slot);
  return glm::distance(to_vec(ag->npos), agent.walk_->destination);
}

// stop resets the crowd's target, so a stopped agent counts as having a path by its flag, not by
// the target state.
bool NavCrowd::has_path(const NavAgent& agent) const {
  if (!crowd_ || agent.walk_->slot < 0 || !agent.walk_->has_destination || agent.walk_->arrived) return false;
  return agent.walk_->stopped || crowd_->getAgent(agent.walk_->slot)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::path_pending(const NavAgent& agent) const {
  if (!crowd_ || agent.walk_->slot < 0 || !agent.walk_->has_destination || agent.walk_->arrived || agent.walk_->stopped) return false;
  return is_pending(crowd_->getAgent(agent.walk_->slot)->targetState);
}

bool NavCrowd::path_partial(const NavAgent& agent) const {
  if (!crowd_ || agent.walk_->slot < 0 || !agent.walk_->has_destination) return false;
  const dtCrowdAgent* ag = crowd_->getAgent(agent.walk_->slot);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->partial;
}

// Runs for each placed agent on every update, so changed agent settings take effect at the next
// one. A negative remaining means no braking.
void NavCrowd::apply_params(NavAgent& agent, float remaining) {
  const float radius = std::clamp(agent.radius, 0.05f, max_radius_);
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = radius;
  p.height = std::max(0.1f, agent.height);
  p.maxAcceleration = std::max(0.0f, agent.acceleration);
  p.maxSpeed = std::max(0.0f, agent.speed);
  if (agent.auto_braking && remaining >= 0.0f) {
    // The speed from which the agent can still stop at the stopping distance.
    const float left = std::max(0.0f, remaining - std::max(0.0f, agent.stopping_distance));
    // From v² = 2ad: with acceleration 8, 1.5 left to go and a stopping distance of 0.5, the cap
    // is sqrt(2 · 8 · 1) = 4.
    p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * p.maxAcceleration * left));
  }
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = kAvoidanceType;
  p.queryFilterType = 0;
  crowd_->updateAgentParameters(agent.walk_->slot, &p);
}

void NavCrowd::write_back(NavAgent& agent, double seconds) {
  const dtCrowdAgent* ag = crowd_->getAgent(agent.walk_->slot);
  Transform& tf = agent.transform();
  tf.set_position(to_vec(ag->npos));
  const glm::vec2 v(ag->vel[0], ag->vel[2]);
  // The direction of a very small velocity is mostly noise, so a nearly still agent keeps its
  // facing.
  if (glm::length(v) < kFacingMinSpeed || agent.angular_speed <= 0.0f) return;
  const glm::vec3 f = tf.forward();
  const float current = glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? std::atan2(f.x, f.z) : 0.0f;
  // The remainder picks the shorter way round: from 170 to -170 degrees the raw difference is
  // -340, which becomes +20. Here v.y holds the z velocity.
  float turn = std::remainder(std::atan2(v.x, v.y) - current, 2.0f * glm::pi<float>());
  const float most = glm::radians(agent.angular_speed) * static_cast<float>(seconds);
  turn = std::clamp(turn, -most, most);
  // The new rotation is yaw alone, so any pitch or roll on the object is replaced.
  tf.set_rotation(glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void NavCrowd::update(double seconds) {
  // Written as a negated test so that a NaN is turned away too.
  if (!crowd_ || !(seconds > 0.0)) return;
  float widest = max_radius_;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].id().generation != 0 && !slots_[i]) {  // gone without leaving
      crowd_->removeAgent(static_cast<int>(i));
      slots_[i].reset();
    } else if (NavAgent* a = slots_[i].get()) {
      widest = std::max(widest, a->radius);
    }
  }
  // An agent's radius may have grown since it was placed. The rebuild replaces slots_, so it waits
  // until the loop over them is done.
  if (widest > max_radius_) make_crowd(capacity_, widest);
  if (!crowd_) return;

  for (auto& r : slots_) {
    NavAgent* a = r.get();
    if (!a) continue;
    float remaining = -1.0f;
    const dtCrowdAgent* ag = crowd_->getAgent(a->walk_->slot);
    if (a->walk_->has_destination && !a->walk_->arrived && !a->walk_->stopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      remaining = path_length(a->walk_->slot);
      // Arrival is decided once and holds until a new destination or a warp. The small minimum
      // lets agents with a stopping distance of 0 arrive.
      if (remaining <= std::max(a->stopping_distance, kArriveEpsilon)) {
        a->walk_->arrived = true;
        crowd_->resetMoveTarget(a->walk_->slot);
      }
    }
    apply_params(*a, remaining);
  }
  // A frame of 0.12 s gives ceil(2.4) = 3 steps of 0.04 s. Objects are written once, after the
  // last step, with the whole frame time for turning.
  const int steps = std::max(1, static_cast<int>(std::ceil(seconds / kMaxStep)));
  for (int i = 0; i < steps; ++i) crowd_->update(static_cast<float>(seconds / steps), nullptr);
  for (auto& r : slots_)
    if (NavAgent* a = r.get()) write_back(*a, seconds);
}

size_t NavCrowd::placed_count() const {
  size_t n = 0;
  for (auto& r : slots_)
    if (r) ++n;
  return n;
}

}  // namespace hs
