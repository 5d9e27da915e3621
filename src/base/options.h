// The option word: the listings asked for on the command line.
#ifndef MEMTALLY_BASE_OPTIONS_H_
#define MEMTALLY_BASE_OPTIONS_H_

namespace memtally {

inline constexpr int OPT_DETAIL = 0x01;   // -d: detailed analysis listing
inline constexpr int OPT_UNUSED = 0x02;   // -u: unused routines listing
inline constexpr int OPT_CALLERS = 0x04;  // -c: collect and list callers

}  // namespace memtally

#endif  // MEMTALLY_BASE_OPTIONS_H_
