// Load and calculate without a window, for the batch tool and the Python
// module: a coil data file named by its path, its range file beside it, the
// Calculate command, and a refusal of either as one exception. The working
// directory never moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calc/FieldMap.h"
#include "numeric/Errors.h"
#include "session/Workspace.h"

namespace zelmar {

// A load or a calculation the program refuses: what() is the status text
// the window would show ("Неправильный формат файла", "Нет входных данных
// для расчета", "Введите D > 0", ...), code() the failed input check's code
// when a check refused it.
class Refused : public InputError {
 public:
  explicit Refused(const std::string& statusText, std::optional<std::int32_t> code = std::nullopt)
      : InputError(statusText), code_(code) {}
  std::optional<std::int32_t> code() const noexcept { return code_; }

 private:
  std::optional<std::int32_t> code_;
};

// Open of the coil data file `path` and its range file (OpenDataFile) into
// `ws`. Throws InOutError (no such regular file), ListIndexError, Refused
// (a header is wrong: "Неправильный формат файла: NAME, строка 1: ожидается
// заголовок "..."").
void LoadDataFile(Workspace& ws, const std::string& path);

// Throws Refused as the three-axis Calculate refuses before its run: no coil
// in any set ("Нет входных данных для расчета"), or a failed check
// (CheckThreeAxisInput, with its code).
void RefuseUnlessCalculable(const ThreeAxisCoils& coils, const CalcRange& range);

// Throws Refused unless the last command left ws.eReady at kStatusReady.
void RefuseUnlessReady(const Workspace& ws);

// LoadDataFile, then the Calculate command over what it loaded, in ws's
// unit and decimal separator; Refused when either refuses. Throws what the
// run throws.
void LoadAndCalculate(Workspace& ws, const std::string& path, const RunControl& control = {});

}  // namespace zelmar
