// How many threads a calculation runs on when its caller leaves the choice to
// it (threads = 0, "one per core"): the processors this process may really
// use, which on a batch node or in a container are fewer than the machine
// has, or the number the user sets in the environment.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmar {

// The environment variable that sets the thread count of every calculation
// whose caller asks for one per core.
inline constexpr const char* kThreadsVariable = "ZELMAR_THREADS";

// `requested` when it is not 0. Otherwise ZELMAR_THREADS when it is set and
// not empty (a whole number from 1 to 1024; anything else throws InputError
// naming it), else AvailableProcessors(); either no more than `useful` (the
// pieces the work is split into): when that is 1 or 0 the processors are
// not looked up at all.
unsigned ThreadsFor(unsigned requested, std::size_t useful);

// The processors of this process's affinity mask (sched_getaffinity), no more
// than its cgroup's CPU quota allows (cgroup v2 cpu.max, or v1
// cpu.cfs_quota_us over cpu.cfs_period_us, of its cgroup and every cgroup
// above it, rounded up); at least 1.
unsigned AvailableProcessors();

// The processors a cgroup quota allows: `root` is the cgroup file system's
// mount (/sys/fs/cgroup), `selfCgroup` the text of /proc/self/cgroup. The
// smallest limit of the process's cgroup and the cgroups above it; 0 when
// none is set or none can be read.
unsigned CgroupProcessorLimit(const std::string& root, std::string_view selfCgroup);

}  // namespace zelmar
