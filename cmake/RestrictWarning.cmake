# GCC 12.2 warns wrongly of overlapping copies (-Wrestrict) inside
# std::string when a one-character literal is assigned to a string or a
# literal is added before a temporary string, once optimisation inlines them
# (GCC bugs 105329 and 105651). The code does both freely. A compiler that
# warns about the two lines below, which copy nothing onto itself, gets
# -Wno-restrict; every other compiler keeps the warning.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-O3 -Wrestrict -Werror")
check_cxx_source_compiles([[
#include <string>
std::string number(unsigned value) { return std::to_string(value); }
void label(std::string& out, unsigned value) {
  out.assign("\n");
  out += " " + number(value) + " bytes";
}
int main() {
  std::string out;
  label(out, 7);
  return static_cast<int>(out.size());
}
]] MEMTALLY_RESTRICT_WARNING_IS_RIGHT)
unset(CMAKE_REQUIRED_FLAGS)

if(NOT MEMTALLY_RESTRICT_WARNING_IS_RIGHT)
  add_compile_options(-Wno-restrict)
endif()
