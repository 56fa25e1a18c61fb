// «Экспорт» of the main window: the file dialog that names the file and its
// format, and the export of the last run through the long-run machinery
// (a progress dialog with «Отмена» when it takes longer than a moment).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "export/FieldExport.h"
#include "session/Workspace.h"

class QFileDialog;
class QWidget;

namespace zelmar::ui {

class LongRun;

struct ExportChoice {
  std::string path;
  zelmar::ExportFormat format = zelmar::ExportFormat::VtkHdf;
};

class ExportChooser {
 public:
  virtual ~ExportChooser() = default;
  // The file confirmed in the export dialog; nullopt when it was cancelled.
  virtual std::optional<ExportChoice> ChooseExportFile() = 0;
};

// The filter entries of the export dialog, VTKHDF first (the default).
QString ExportFilterVtkHdf();
QString ExportFilterCsv();

// The name confirmed with a filter entry, and its format: a name ending in a
// suffix of either format is taken as it is; any other gets the suffix of the
// filter entry (".hdf" or ".csv").
ExportChoice ExportChoiceOf(const QString& name, const QString& filter);

// ExportDialog1: a Qt file dialog kept for the whole run, starting in the
// working directory with the name and filter entry last confirmed in it;
// before the first export it offers the name of the coil file (`dataFile`,
// the file last opened or saved) with the format's suffix, or "Zelmar" with
// it. It asks before replacing a file. Unlike Open and Save it leaves the
// working directory alone.
class DialogExportChooser : public ExportChooser {
 public:
  explicit DialogExportChooser(QWidget* parent, std::function<std::string()> dataFile = {});
  std::optional<ExportChoice> ChooseExportFile() override;

  QFileDialog* ExportDialog1 = nullptr;

 private:
  std::function<std::string()> dataFile_;
  QString lastFile_, lastFilter_;
  std::string lastData_;  // the table's file at the last export
};

// Exports `record` as `choice` says through `runner` and returns the status
// text: "Экспорт завершен: N точек в NAME", or "Экспорт прерван" after
// «Отмена». Throws the error that ended the export (nothing is written then).
std::string RunExport(LongRun& runner, zelmar::Workspace& ws, const zelmar::CalculationRecord& record,
                      const ExportChoice& choice);

// "1 точка", "2 точки", "5 точек", ...
std::string PointCountText(std::int64_t points);

}  // namespace zelmar::ui
