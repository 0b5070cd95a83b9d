#pragma once
// The libzip calls that the archive reader and the entry listing share, so
// that both open an archive and find a part's entry the same way.
#include <cstdint>
#include <string>
#include <string_view>

struct zip;

namespace defgen::xlsx {

// An archive over `bytes` (not empty; they must outlive it); nullptr with
// `text` set to what failed.
struct zip* openArchive(std::string_view bytes, std::string& text);

// The index of the entry that part `name` finds: one of that name, or
// failing that one whose name differs only in ASCII case, as part names are
// compared in packages; negative when there is none.
int64_t locatePart(struct zip* archive, std::string_view name);

}  // namespace defgen::xlsx
