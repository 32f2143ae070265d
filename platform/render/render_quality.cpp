// The quality table.
#include "platform/render/render_quality.h"

#include <algorithm>
#include <iterator>

namespace hs {

RenderQuality quality_for_level(int level) {
  // Rows fill RenderQuality by position, so the columns must keep the order of its members.
  static constexpr RenderQuality kTable[] = {
      {0.5f, 0.5f, false, true, 0.25f, false, 0, 0.0f, false, 1},
      {0.67f, 0.5f, false, true, 0.5f, false, 512, 45.0f, false, 2},
      {0.75f, 0.5f, true, false, 0.75f, false, 768, 60.0f, false, 2},
      {0.85f, 0.75f, true, false, 1.0f, true, 2048, 110.0f, true, 1},
      {1.0f, 1.0f, true, false, 1.0f, true, 2048, 150.0f, true, 1},
  };
  // With five rows, level 7 reads row 4 and level -1 reads row 0.
  return kTable[std::clamp(level, 0, int(std::size(kTable)) - 1)];
}

}  // namespace hs
