#include "render/Translation.h"
#include "ui/FieldExportUi.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QObject>

#include "calc/FieldMap.h"
#include "ui/FileChooser.h"
#include "ui/LongRun.h"

namespace zelmar::ui {

QString ExportFilterVtkHdf() {
  return QCoreApplication::translate("Zelmar", "VTKHDF для ParaView, h5py, MATLAB (*.hdf *.vtkhdf *.h5)");
}
QString ExportFilterCsv() { return QCoreApplication::translate("Zelmar", "CSV UTF-8 для pandas, numpy, таблиц (*.csv)"); }

ExportChoice ExportChoiceOf(const QString& name, const QString& filter) {
  ExportChoice choice;
  choice.path = QFile::encodeName(name).toStdString();
  if (const auto format = zelmar::ExportFormatOf(choice.path)) {
    choice.format = *format;
    return choice;
  }
  const bool csv = filter == ExportFilterCsv();
  choice.format = csv ? zelmar::ExportFormat::Csv : zelmar::ExportFormat::VtkHdf;
  choice.path += csv ? ".csv" : ".hdf";
  return choice;
}

DialogExportChooser::DialogExportChooser(QWidget* parent, std::function<std::string()> dataFile)
    : ExportDialog1(new QFileDialog(parent)), dataFile_(std::move(dataFile)) {
  ExportDialog1->setObjectName(QStringLiteral("ExportDialog1"));
  ExportDialog1->setWindowTitle(QCoreApplication::translate("Zelmar", "Экспорт всех точек сетки"));
  ExportDialog1->setAcceptMode(QFileDialog::AcceptSave);
  ExportDialog1->setFileMode(QFileDialog::AnyFile);
  ExportDialog1->setNameFilters({ExportFilterVtkHdf(), ExportFilterCsv()});
  PrepareFileDialog(ExportDialog1);
  ExportDialog1->setDefaultSuffix(QStringLiteral("hdf"));
  // The suffix added to a bare name follows the filter entry.
  QObject::connect(ExportDialog1, &QFileDialog::filterSelected, ExportDialog1, [this](const QString& filter) {
    ExportDialog1->setDefaultSuffix(filter == ExportFilterCsv() ? QStringLiteral("csv") : QStringLiteral("hdf"));
  });
  lastFilter_ = ExportFilterVtkHdf();
}

std::optional<ExportChoice> DialogExportChooser::ChooseExportFile() {
  ExportDialog1->setDirectory(QDir::current());
  ExportDialog1->selectNameFilter(lastFilter_);
  ExportDialog1->setDefaultSuffix(lastFilter_ == ExportFilterCsv() ? QStringLiteral("csv") : QStringLiteral("hdf"));
  const std::string data = dataFile_ ? dataFile_() : std::string();
  // The last export's name while the table is still the same file's; after
  // Open, Save as another name or a new table, a name after the table's file.
  if (!lastFile_.isEmpty() && data == lastData_) {
    ExportDialog1->selectFile(QFileInfo(lastFile_).fileName());
  } else {
    const QString base = data.empty() ? QStringLiteral("Zelmar")
                                      : QFileInfo(QFile::decodeName(data.c_str())).completeBaseName();
    ExportDialog1->selectFile(base + QStringLiteral(".hdf"));
  }
  // The name is selected: typing replaces it.
  if (auto* name = ExportDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->selectAll();
  if (ExportDialog1->exec() != QDialog::Accepted || ExportDialog1->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  lastFile_ = ExportDialog1->selectedFiles().first();
  lastData_ = data;
  lastFilter_ = ExportDialog1->selectedNameFilter();
  return ExportChoiceOf(lastFile_, lastFilter_);
}

std::string PointCountText(std::int64_t points) {
  const std::int64_t ones = points % 10, tens = points % 100;
  const char* word = "точек";
  if (ones == 1 && tens != 11) {
    word = "точка";
  } else if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) {
    word = "точки";
  }
  return std::to_string(points) + " " + word;
}

std::string RunExport(LongRun& runner, zelmar::Workspace& ws, const zelmar::CalculationRecord& record,
                      const ExportChoice& choice) {
  std::int64_t written = 0;
  // The dialog tells what is going on: an export, not a calculation.
  struct Restore {
    LongRun& runner;
    ProgressTexts saved;
    ~Restore() { runner.SetProgressTexts(saved); }
  } restore{runner, runner.GetProgressTexts()};
  runner.SetProgressTexts({QCoreApplication::translate("Zelmar", "Идет экспорт ..."),
                          QCoreApplication::translate("Zelmar", "Экспорт прерывается ...")});
  const std::exception_ptr error =
      runner.Run(ws, [&](zelmar::Workspace&, const zelmar::RunControl& control) {
        zelmar::ExportControl exportControl;
        exportControl.progress = control.progress;
        exportControl.cancel = control.cancel;
        try {
          written = zelmar::ExportField(record, choice.path, choice.format, exportControl);
        } catch (const zelmar::ExportCancelled&) {
          // As a cancelled run: the window's workspace stays as it was.
          throw zelmar::RunCancelled();
        }
      });
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const zelmar::RunCancelled&) {
      return zelmar::ExportCancelled().what();
    }
  }
  const std::string name = QFileInfo(QFile::decodeName(choice.path.c_str())).fileName().toStdString();
  return "Экспорт завершен: " + PointCountText(written) + " в " + name;
}

}  // namespace zelmar::ui
