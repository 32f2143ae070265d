// Registers the rifle and shot classes (and the kits they stand on) with
// the class registry, and the kit bullet's end hook that undoes bullet time.
#pragma once

namespace hs {

class ClassRegistry;

void register_weapon_classes(ClassRegistry& registry);

// What the end of any bullet does: the follow camera leaves the bullet, the
// live rifle's CamReset runs, its follow chase stops, the follow flag drops.
void end_bullet_time();

}  // namespace hs
