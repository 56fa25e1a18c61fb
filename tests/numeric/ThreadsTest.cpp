// The thread count of a calculation left to choose it: the processors the
// process may use (affinity mask, cgroup CPU quota) or ZELMAR_THREADS.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "numeric/Errors.h"
#include "numeric/Threads.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

// ZELMAR_THREADS set (or unset) for the scope of a test, then as it was.
class ThreadsVariable {
 public:
  // A null value unsets the variable, which differs from setting it to an empty text.
  explicit ThreadsVariable(const char* value) {
    // Copied into a string, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    if (const char* old = ::getenv(kThreadsVariable)) old_ = old;
    if (value != nullptr) {
      ::setenv(kThreadsVariable, value, 1);
    } else {
      ::unsetenv(kThreadsVariable);
    }
  }
  ~ThreadsVariable() {
    if (old_) {
      ::setenv(kThreadsVariable, old_->c_str(), 1);
    } else {
      ::unsetenv(kThreadsVariable);
    }
  }

 private:
  // Empty when the variable was not set before, so that the destructor removes it instead of
  // leaving an empty value.
  std::optional<std::string> old_;
};

// A cgroup file system in a temporary folder: `files` are (path below the
// mount, contents).
struct CgroupCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;
  // Contents given for /proc/self/cgroup: lines of hierarchy number, controllers and path, parted
  // by colons.
  const char* selfCgroup;
  // Processors expected, where 0 means that no limit was found.
  unsigned limit;
};

// The limit is quota over period, rounded up: 150000 / 100000 = 1.5 gives 2, and 20000 / 100000 =
// 0.2 gives 1. With 2 for a and 4 for a/b the answer is 2, as a child cannot use more than its
// parent allows. A quota that cannot be read or has a zero period counts as none and is not an
// error.
TEST(CgroupProcessorLimit, IsTheSmallestQuotaOfTheProcessCgroupAndTheCgroupsAboveIt) {
  const CgroupCase cases[] = {
      {"v2, no quota", {{"cpu.max", "max 100000\n"}, {"a/cpu.max", "max 100000\n"}}, "0::/a\n", 0},
      {"v2, one and a half processors round up", {{"a/cpu.max", "150000 100000\n"}}, "0::/a\n", 2},
      {"v2, less than one processor is one", {{"a/cpu.max", "20000 100000\n"}}, "0::/a\n", 1},
      {"v2, the parent's quota is smaller",
       {{"a/cpu.max", "200000 100000\n"}, {"a/b/cpu.max", "400000 100000\n"}},
       "0::/a/b\n",
       2},
      {"v2, the child's quota is smaller",
       {{"a/cpu.max", "800000 100000\n"}, {"a/b/cpu.max", "300000 100000\n"}},
       "0::/a/b\n",
       3},
      {"v2, in a cgroup namespace the mount is the process's cgroup", {{"cpu.max", "300000 100000\n"}}, "0::/\n", 3},
      {"v2, a cgroup path the mount does not show", {{"cpu.max", "100000 100000\n"}}, "0::/docker/123\n", 1},
      {"v2, an unreadable quota", {{"a/cpu.max", "lots 100000\n"}}, "0::/a\n", 0},
      {"v2, a zero period", {{"a/cpu.max", "100000 0\n"}}, "0::/a\n", 0},
      {"v1, cfs quota over period",
       {{"cpu,cpuacct/j/cpu.cfs_quota_us", "250000\n"}, {"cpu,cpuacct/j/cpu.cfs_period_us", "100000\n"}},
       "4:cpu,cpuacct:/j\n3:memory:/j\n",
       3},
      {"v1, no quota",
       {{"cpu/j/cpu.cfs_quota_us", "-1\n"}, {"cpu/j/cpu.cfs_period_us", "100000\n"}},
       "2:cpu:/j\n",
       0},
      {"v1 quota of another controller is not read",
       {{"memory/j/cpu.cfs_quota_us", "100000\n"}, {"memory/j/cpu.cfs_period_us", "100000\n"}},
       "3:memory:/j\n",
       0},
      {"no cgroup file", {}, "0::/a\n", 0},
      {"no /proc/self/cgroup", {{"cpu.max", "100000 100000\n"}}, "", 0},
  };
  for (const CgroupCase& c : cases) {
    // A new folder for each case, so that no quota file of an earlier one is found.
    const test::TempFolder root;
    for (const auto& [path, contents] : c.files) {
      // Makes the parent folders from the top down: for "a/b/cpu.max" first "a", then "a/b". The
      // result of mkdir is not looked at, because a second file of the same case meets folders
      // that already exist.
      for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir((root / path.substr(0, slash)).c_str(), 0755);
      }
      test::WriteBytes(root / path, contents);
    }
    EXPECT_EQ(CgroupProcessorLimit(root.path(), c.selfCgroup), c.limit) << c.what;
  }
}

TEST(ThreadsFor, ACountAskedForIsTaken) {
  const ThreadsVariable variable("3");
  // An explicit count wins over the variable's 3.
  EXPECT_EQ(ThreadsFor(5, 1000), 5u);
  EXPECT_EQ(ThreadsFor(7, 1), 7u);  // its caller limits it to the work
}

// The variable's value is cut to the useful work but never below one thread: 8 for 2 pieces gives
// 2, and 8 for none gives 1.
TEST(ThreadsFor, TheVariableSetsTheCountNoMoreThanTheWorkUses) {
  const struct {
    const char* value;
    std::size_t useful;
    unsigned threads;
  } cases[] = {{"3", 1000, 3}, {"1", 1000, 1}, {"64", 1000, 64}, {"8", 2, 2}, {"8", 0, 1}, {"1024", 5000, 1024}};
  for (const auto& c : cases) {
    const ThreadsVariable variable(c.value);
    EXPECT_EQ(ThreadsFor(0, c.useful), c.threads) << c.value << " for " << c.useful;
  }
}

TEST(ThreadsFor, AVariableThatIsNoCountIsRefusedByName) {
  // Covers both sides of the range (0 and 1025), text before or after the digits, and a number too
  // large for 64 bits.
  for (const char* value : {"0", "-2", "abc", "2.5", "1025", " 4", "4x", "99999999999999999999"}) {
    const ThreadsVariable variable(value);
    try {
      ThreadsFor(0, 1000);
      // Reached only when the call returns, so a value wrongly accepted fails the test and is
      // named.
      ADD_FAILURE() << value << " was taken";
    } catch (const InputError& e) {
      EXPECT_EQ(e.message(), std::string("ZELMAR_THREADS must be a whole number from 1 to 1024, not '") + value + "'");
    }
  }
}

TEST(ThreadsFor, AnEmptyVariableCountsAsUnset) {
  unsigned unset = 0;
  {
    // The count with no variable depends on the machine, so it is measured here instead of being
    // written down as a number.
    const ThreadsVariable variable(nullptr);
    unset = ThreadsFor(0, 1000);
  }
  const ThreadsVariable variable("");
  EXPECT_EQ(ThreadsFor(0, 1000), unset);
}

// In a child whose affinity mask holds processor 0 alone (as `taskset -c 0`
// starts a program): one thread, unless the variable says otherwise.
TEST(ThreadsFor, FollowsTheAffinityMaskUnlessTheVariableIsSet) {
  test::ChildOptions onFirstProcessor;
  // Runs in the child, so the narrowed mask never touches the test process. If processor 0 may not
  // be used, the child exits with 1 and the test fails.
  onFirstProcessor.prepare = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0) ::_exit(1);
  };
  // The results come back from the child as text. The expected "1 3 1" is the count from the mask,
  // the count with the variable set to 3, and the processors available, which the variable does
  // not change.
  const std::string counts = test::InChild(
      [] {
        ::unsetenv(kThreadsVariable);
        const unsigned alone = ThreadsFor(0, 1000);
        ::setenv(kThreadsVariable, "3", 1);
        return std::to_string(alone) + " " + std::to_string(ThreadsFor(0, 1000)) + " " +
               std::to_string(AvailableProcessors());
      },
      onFirstProcessor);
  EXPECT_EQ(counts, "1 3 1");
}

TEST(AvailableProcessors, AreNoMoreThanTheAffinityMaskHolds) {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Nothing after this makes sense without the mask, so a failure ends the test here.
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  const unsigned processors = AvailableProcessors();
  EXPECT_GE(processors, 1u);
  // An upper bound and not an equality, because a cgroup quota can lower the count below the mask.
  EXPECT_LE(processors, static_cast<unsigned>(CPU_COUNT(&set)));
}

}  // namespace
}  // namespace zelmar
