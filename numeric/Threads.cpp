#include "numeric/Threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "numeric/Errors.h"

namespace zelmar {

namespace {

constexpr unsigned kMostThreads = 1024;

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A whole number of at most 18 digits (a line end after it allowed); -1 when
// the text is not one.
long long WholeNumber(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = -1;
  if (text.empty() || text.size() > 18) return -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

// The processors a quota of `quota` microseconds in every `period` allows,
// rounded up; 0 for no limit (a quota of "max" or -1) or an unreadable one.
unsigned QuotaProcessors(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  const long long processors = (quota + period - 1) / period;
  return static_cast<unsigned>(std::min<long long>(processors, kMostThreads));
}

// cgroup v2: "QUOTA PERIOD" or "max PERIOD".
unsigned CpuMaxProcessors(const std::string& folder) {
  const std::string text = FileText(folder + "/cpu.max");
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return 0;
  return QuotaProcessors(WholeNumber(std::string_view(text).substr(0, space)),
                         WholeNumber(std::string_view(text).substr(space + 1)));
}

// cgroup v1: cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us.
unsigned CfsProcessors(const std::string& folder) {
  return QuotaProcessors(WholeNumber(FileText(folder + "/cpu.cfs_quota_us")),
                         WholeNumber(FileText(folder + "/cpu.cfs_period_us")));
}

// The smallest limit of `path` (below `mount`) and every folder above it up to
// `mount`; 0 when none has one.
unsigned SmallestLimitUpwards(const std::string& mount, std::string path, unsigned (*limitOf)(const std::string&)) {
  unsigned smallest = 0;
  while (true) {
    const unsigned limit = limitOf(mount + path);
    if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
    if (path.empty() || path == "/") break;
    path.erase(path.rfind('/'));
  }
  return smallest;
}

}  // namespace

unsigned CgroupProcessorLimit(const std::string& root, std::string_view selfCgroup) {
  unsigned smallest = 0;
  auto take = [&smallest](unsigned limit) {
    if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
  };
  // Each line: "ID:CONTROLLERS:PATH"; "0::PATH" is the unified (v2) hierarchy.
  std::istringstream lines{std::string(selfCgroup)};
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (controllers.empty()) {
      take(SmallestLimitUpwards(root, path, CpuMaxProcessors));
      // In a cgroup namespace the process's own cgroup is the mount itself.
      take(CpuMaxProcessors(root));
    } else {
      std::istringstream names(controllers);
      for (std::string name; std::getline(names, name, ',');) {
        if (name != "cpu") continue;
        for (const char* mount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"}) {
          take(SmallestLimitUpwards(root + mount, path, CfsProcessors));
          take(CfsProcessors(root + mount));
        }
      }
    }
  }
  return smallest;
}

unsigned AvailableProcessors() {
  unsigned processors = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) processors = static_cast<unsigned>(CPU_COUNT(&set));
  if (processors == 0) {
    // More processors than a cpu_set_t holds: the count the system reports.
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    processors = online > 0 ? static_cast<unsigned>(online) : 1;
  }
  const unsigned quota = CgroupProcessorLimit("/sys/fs/cgroup", FileText("/proc/self/cgroup"));
  if (quota != 0) processors = std::min(processors, quota);
  return std::max(processors, 1u);
}

unsigned ThreadsFor(unsigned requested, std::size_t useful) {
  if (requested != 0) return requested;
  const unsigned most = static_cast<unsigned>(std::clamp<std::size_t>(useful, 1, kMostThreads));
  const char* set = std::getenv(kThreadsVariable);
  if (set != nullptr && *set != '\0') {
    const long long value = WholeNumber(set);
    if (value < 1 || value > kMostThreads) {
      throw InputError(std::string(kThreadsVariable) + " must be a whole number from 1 to " +
                       std::to_string(kMostThreads) + ", not '" + set + "'");
    }
    return std::min(static_cast<unsigned>(value), most);
  }
  if (most == 1) return 1;
  return std::min(AvailableProcessors(), most);
}

}  // namespace zelmar
