// Makes the scene-flow components known by name to scene files.
#pragma once

namespace hs {
void register_state_classes();
}
