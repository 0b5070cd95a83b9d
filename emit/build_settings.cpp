/*
 * Fills the two settings presets; members not listed keep the defaults of the struct.
 */
#include "emit/build_settings.h"

namespace defgen {

BuildSettings defgenSettings() { return BuildSettings{"*", LoaderLocation::BesideExecutable}; }

BuildSettings defgenResSettings() { return BuildSettings{"[^{0123456789}]*", LoaderLocation::ResSubdirectory}; }

}  // namespace defgen
