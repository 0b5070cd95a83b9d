/*
 * Turns one seed into a base set, a row threshold and a mutated copy; the mutation continues the
 * generator's random stream, so extra draws there change it.
 */
#include "tests/property/seed_sets.h"

#include "tests/property/compact_form.h"
#include "tests/property/mutations.h"
#include "tests/property/set_generator.h"

namespace defgen::property {

SeedSets seedSets(uint64_t seed) {
  SeedSets sets;
  Random random(seed);
  Random side(seed + (uint64_t(1) << 63));
  sets.base = generateSet(random, side);
  sets.compact_rows_above = compactRowsAbove(seed, sets.base);
  sets.mutated = sets.base;
  sets.mutate = random.percent(85) && mutateSet(random, sets.mutated, sets.mutation);
  return sets;
}

}  // namespace defgen::property
