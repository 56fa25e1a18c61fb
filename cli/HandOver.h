// The commands whose work needs a large library run in a helper program of
// their own: map draws with Qt Gui (zelmar-cli-map), export writes HDF5
// (zelmar-cli-export). Once the command line is checked, zelmar-cli becomes
// the helper by exec, with the same arguments; so every other command starts
// without loading either library, and a node without X libraries runs them.
#pragma once

namespace zelmar::cli {

inline constexpr const char* kMapHelper = "zelmar-cli-map";
inline constexpr const char* kExportHelper = "zelmar-cli-export";

// Replaces this process by the helper: beside this program (the build tree),
// else in the installed libexec folder. Throws when it cannot be started.
[[noreturn]] void HandOverTo(const char* helperName);

}  // namespace zelmar::cli
