#pragma once
// The splash's progress marquee: 8-pixel cells every 16 pixels, a block of three lit cells running
// left to right and re-entering at the left.

namespace kestrova {

inline constexpr int kMarqueeCellWidth = 8;
inline constexpr int kMarqueeCellPitch = 16;

// (width / 16) + 1 cells: 23 for 366 pixels.
int MarqueeCellCount(int width);
// Cell `cell` is lit (blue) at position `position` when position < cell < position + 4.
bool MarqueeCellLit(int position, int cell);
// The position after one tick: one further, back to -3 once the block has left the box.
int NextMarqueePosition(int position, int width);

}  // namespace kestrova
