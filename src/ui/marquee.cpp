/*
 * Works out the splash marquee. At width 366 the position wraps from 21 (only cell 22 lit) to -3
 * (only cell 0 lit).
 */
#include "ui/marquee.h"

namespace kestrova {

int MarqueeCellCount(int width) { return width / kMarqueeCellPitch + 1; }

bool MarqueeCellLit(int position, int cell) { return position < cell && cell < position + 4; }

int NextMarqueePosition(int position, int width) {
  ++position;
  if (width / kMarqueeCellPitch - 1 < position) position = -3;
  return position;
}

}  // namespace kestrova
