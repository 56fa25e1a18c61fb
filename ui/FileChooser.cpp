#include "ui/FileChooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace zelmar::ui {

QString OpenFilter() { return QStringLiteral("Текстовые файлы csv (*.csv)"); }
QString SaveFilterPoint() { return QStringLiteral("Текстовые файлы csv с точкой (*.csv)"); }
QString SaveFilterComma() { return QStringLiteral("Текстовые файлы csv с запятой (*.csv)"); }

DialogFileChooser::DialogFileChooser(QWidget* parent)
    : OpenDialog1(new QFileDialog(parent)), SaveDialog1(new QFileDialog(parent)) {
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);  // the file need not exist
  OpenDialog1->setNameFilters({OpenFilter()});
  lastOpenFilter_ = OpenFilter();

  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters({SaveFilterPoint(), SaveFilterComma()});
  SaveDialog1->setDefaultSuffix(QStringLiteral("csv"));
  lastSaveFilter_ = SaveFilterPoint();

  for (QFileDialog* dialog : {OpenDialog1, SaveDialog1}) {
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setSizeGripEnabled(true);
  }
}

DialogFileChooser::~DialogFileChooser() = default;

std::optional<QString> DialogFileChooser::Run(QFileDialog* dialog, QString& lastFile,
                                              QString& lastFilter) {
  dialog->setDirectory(QDir::current());
  dialog->selectNameFilter(lastFilter);
  if (!lastFile.isEmpty()) dialog->selectFile(QFileInfo(lastFile).fileName());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  lastFile = dialog->selectedFiles().first();
  lastFilter = dialog->selectedNameFilter();
  // A confirmed dialog makes the chosen file's folder the working directory:
  // the companion files are read and written there.
  QDir::setCurrent(QFileInfo(lastFile).absolutePath());
  return lastFile;
}

std::optional<std::string> DialogFileChooser::ChooseOpenFile() {
  const auto chosen = Run(OpenDialog1, lastOpenFile_, lastOpenFilter_);
  if (!chosen) return std::nullopt;
  return QFile::encodeName(*chosen).toStdString();
}

std::optional<SaveChoice> DialogFileChooser::ChooseSaveFile() {
  const auto chosen = Run(SaveDialog1, lastSaveFile_, lastSaveFilter_);
  if (!chosen) return std::nullopt;
  SaveChoice choice;
  choice.file = QFile::encodeName(*chosen).toStdString();
  choice.format =
      lastSaveFilter_ == SaveFilterComma() ? zelmar::SaveFormat::Comma : zelmar::SaveFormat::Point;
  return choice;
}

}  // namespace zelmar::ui
