// The worst inputs' shapes (WorstShapes.h): needles and texts of the
// position classes, the odd byte at the shape's place, over the clean filler.
#include "sweep/inputs/WorstShapes.h"

std::string WorstNeedle(const WorstShape& shape, int32_t length, LetterCase letterCase) {
  return ClassNeedle(shape.shape, length, OddPosition(shape.place, length), letterCase);
}

const Text& WorstText(const WorstShape& shape, int32_t size, int32_t length) {
  return ClassText(AdversaryFamily{shape.shape, Filler::Clean}, size, length, OddPosition(shape.place, length));
}
