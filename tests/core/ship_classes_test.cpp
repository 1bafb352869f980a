/*
 * Pins the ShipClasses table to literal values and checks the rules that link a ship type to its
 * picture, its shape and the KnownClass lookup. The type number is the row index throughout, so
 * inserting or reordering rows breaks these tests.
 */
#include "core/ship_classes.h"

#include <gtest/gtest.h>

#include <string>

// The rows that the cockpit, the flight and the editor read, one class each.
TEST(ShipClasses, EachClassAsTheCockpitAndTheFlightUseIt) {
  // The blank first and last rows keep each position equal to its type number.
  const struct {
    const char* label;
    int labelX, hitRadius, explosions, fullHull;
    float previewScale;
    int topSpeed, turnStep, torpedoes;
  } want[] = {
      {"", 0, 0, 0, 0, 0, 0, 0, 0},
      {"DEF", 20, 40, 3, 50, 0, 60, 3, 6},
      {"LIF", 20, 40, 3, 40, 0, 80, 5, 2},
      {"GUN", 20, 40, 3, 80, 0, 40, 2, 12},
      {"BSL", 20, 40, 3, 80, 0, 40, 3, 8},
      {"BTL-SHP", 5, 50, 5, 50, 0.4f, 0, 0, 0},
      {"LGT-CRS", 5, 80, 10, 200, 0.2f, 0, 0, 0},
      {"DRP-CRY", 5, 90, 20, 400, 0.15f, 0, 0, 0},
      {"ROYAL", 15, 200, 50, 840, 0.05f, 0, 0, 0},
      {"CON", 20, 70, 8, 100, 0.3f, 0, 0, 0},
      {"WARHOG", 8, 70, 8, 70, 0.3f, 0, 0, 0},
      {"", 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // This must stop the test, since the loop indexes both tables by type and a shorter one would be
  // read past its end.
  ASSERT_EQ(std::size(want), ShipClasses.size());
  for (int t = 0; t <= InertType; ++t) {
    const ShipClass& c = ShipClasses[t];
    // Wrapping the label in a string compares the text rather than a pointer.
    EXPECT_EQ(std::string(c.label), want[t].label) << t;
    EXPECT_EQ(c.labelX, want[t].labelX) << t;
    EXPECT_EQ(c.hitRadius, want[t].hitRadius) << t;
    EXPECT_EQ(c.explosions, want[t].explosions) << t;
    EXPECT_EQ(c.fullHull, want[t].fullHull) << t;
    EXPECT_EQ(c.previewScale, want[t].previewScale) << t;
    EXPECT_EQ(c.topSpeed, want[t].topSpeed) << t;
    EXPECT_EQ(c.turnStep, want[t].turnStep) << t;
    EXPECT_EQ(c.torpedoes, want[t].torpedoes) << t;
  }
}

// Small craft are drawn by their craft picture, capital ships by a shape of
// the ship-shape file, in type order; rows 0 and 11 draw nothing.
TEST(ShipClasses, PicturesAndShapesFollowTheType) {
  for (int t = 0; t <= InertType; ++t) {
    const ShipClass& c = ShipClasses[t];
    bool craft = t >= 1 && t <= LastSmallCraft;
    bool capital = t >= FirstCapitalShip && t <= LastShipClass;
    EXPECT_EQ(c.craftPicture, craft ? t : 0) << t;
    // Shape numbers restart after the small craft, so the type following LastSmallCraft has shape
    // 1; 0 means the class has none.
    EXPECT_EQ(c.shape, capital ? t - LastSmallCraft : 0) << t;
  }
  // These sums tie the type ranges to the picture and shape counts, so adding a class means
  // changing both together.
  EXPECT_EQ(LastSmallCraft + OtherSidePictures, CraftPictures);
  EXPECT_EQ(LastShipClass - LastSmallCraft, CapitalShapes);
}

// Types 0 and InertType have rows in the table but still give null. For a known type the result is
// the address of the table's own row, not a copy.
TEST(ShipClasses, OnlyTheTypesOneToTenAreKnown) {
  EXPECT_EQ(KnownClass(NoShip), nullptr);
  EXPECT_EQ(KnownClass(InertType), nullptr);
  EXPECT_EQ(KnownClass(-1), nullptr);
  EXPECT_EQ(KnownClass(1), &ShipClasses[1]);
  EXPECT_EQ(KnownClass(LastShipClass), &ShipClasses[10]);
}
