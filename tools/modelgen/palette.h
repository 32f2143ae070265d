// The shared colour palette: every generated model takes its colours from
// one picture, content/models/palette.png, a row of flat colour cells. A
// face's three corners sample the middle of one cell, so a whole animal or
// rifle is one mesh with one material, and mipmaps never blend neighbours
// (the texture coordinates do not change across a face).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hs::modelgen {

enum class Colour : uint8_t {
  // Animals
  DeerBrown, DeerLight, StagBrown, Antler, BearBrown, BearDark, ElephantGrey, ElephantDark, Ivory,
  BoarBrown, BoarDark, HippoGrey, HippoPink, LionTan, LionMane, ZebraWhite, ZebraBlack, RhinoGrey,
  HornGrey, WolfGrey, WolfLight, PigPink, PigDark, FoxOrange, FoxWhite, FoxBlack, DogBlack, DogTan,
  Eye, Nose, Hoof, EarPink,
  // Rifles
  Walnut, LightWood, DarkWood, GunBlack, GunGrey, Steel, PolymerGreen, PolymerTan, PolymerBlack,
  Lens, Brass, Olive,
  // Scenery
  BarkBrown, BarkGrey, PineGreen, PineDark, LeafGreen, LeafLight, CactusGreen, Snow, RockGrey, RockDark,
  Sand, DeadWood,
  Count
};

inline constexpr int kCellPixels = 8;
inline constexpr int kPaletteCells = 64;

// The palette cell's colour (8-bit RGB).
struct Rgb {
  uint8_t r, g, b;
};
Rgb colour_value(Colour c);
// Texture coordinate of the cell's middle.
double palette_u(Colour c);
inline constexpr double kPaletteV = 0.5;

// The palette picture as a PNG file's bytes (stored, uncompressed deflate:
// simple, and the same bytes everywhere). `changes` repaints some cells: an
// environment's variant of the scenery colours.
struct CellChange {
  Colour cell;
  Rgb value;
};
std::vector<uint8_t> palette_png(const std::vector<CellChange>& changes = {});
// Any RGBA8 picture (rows top to bottom) as PNG bytes.
std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace hs::modelgen
