#include "emit/common/common_file.h"
#include "base/platform.h"
namespace defgen::common {
void genRegexpAndLoad1(std::string&) {}
Error genRegexpAndLoad2(std::string& buf, const std::string& df) { return platform::writeFile(df, buf); }
}
