#pragma once
// What one seed of the property test makes: its workbook set, the mutated
// copy (when the seed draws one) and the row threshold of the compact form
// that the programs run with.
#include <cstdint>
#include <optional>

#include "tests/property/set_model.h"

namespace defgen::property {

struct SeedSets {
  WorkbookSet base;
  bool mutate = false;
  WorkbookSet mutated;  // the base set with `mutation` applied, when `mutate`
  Mutation mutation;
  std::optional<uint32_t> compact_rows_above;  // none: the programs' own threshold
};

SeedSets seedSets(uint64_t seed);

}  // namespace defgen::property
