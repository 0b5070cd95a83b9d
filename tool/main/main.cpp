// Entry of both programs; DEFGEN_RES selects the defgen-res settings.
#include "tool/main/driver.h"

int main(int argc, char** argv) {
#if DEFGEN_RES
  return defgen::runProgram(argc, argv, defgen::defgenResSettings());
#else
  return defgen::runProgram(argc, argv, defgen::defgenSettings());
#endif
}
