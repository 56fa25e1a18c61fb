// The Open and Save file dialogs behind an interface, so that the tests can
// answer them without anything modal on the screen.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QFileIconProvider>
#include <QPointer>

#include <QString>

#include "files/Commands.h"

class QFileDialog;
class QWidget;

namespace zelmar::ui {

struct SaveChoice {
  std::string file;  // as the file system names it
  zelmar::SaveFormat format = zelmar::SaveFormat::Point;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The name confirmed in the open dialog; nullopt when it was cancelled.
  virtual std::optional<std::string> ChooseOpenFile() = 0;
  // The name and filter entry confirmed in the save dialog.
  virtual std::optional<SaveChoice> ChooseSaveFile() = 0;
  // A coil file was opened: the save dialog offers its name next; an empty
  // name (a new table) makes it offer none.
  virtual void FileOpened(const std::string& /*file*/) {}
};

// Makes the folder of `file` the program's working directory, as a confirmed
// file dialog does: the dialogs start there, and a cancelled Open reads the
// range file from there. A folder that cannot be entered leaves it where it
// is. A confirmed dialog does this (DialogFileChooser); the core's commands
// never move it.
void EnterFolderOf(const std::string& file);

// The filter entries of the two dialogs.
QString OpenFilter();
QString SaveFilterPoint();
QString SaveFilterComma();

// What a pair of dialogs offers: the open dialog's entry, the save dialog's
// two (numbers written with a point, with a comma) and the extension added
// to a name saved without one.
struct FileFilters {
  QString open;
  QString savePoint;
  QString saveComma;
  QString suffix;
};
// The coil data files (csv) of the main window.
FileFilters CoilFileFilters();
// The three-axis window's project files (toml), whose coil and range files
// are written in the form of the save entry chosen.
FileFilters ProjectFileFilters();

// Icons and type texts of the file dialogs' entries, told by the entry's kind
// and name only: a file's content is never read, so a folder holding a
// pseudo-file that blocks its reader (/proc/kmsg) or a FIFO never stops the
// dialog. The type texts are Russian like the rest of the program.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

// What every file dialog of the program is: Qt's own dialog (not the
// platform's), entries told by name only (NameOnlyIconProvider), sizes and
// dates in Russian forms and never cut, no read-only mode, a size grip,
// wholly on the screen (KeepOnScreen), and a name
// completer whose list never stays on the screen after the dialog closed
// (Qt shows it when the folder's listing arrives, even after a name typed
// fast and Enter closed the dialog).
void PrepareFileDialog(QFileDialog* dialog);

// OpenDialog1 and SaveDialog1: Qt file dialogs kept for the whole run, each
// starting in the working directory with the name and filter entry last
// confirmed in it (the save dialog with the name of a file opened since the
// last save), the name selected so that typing replaces it. The save
// dialog adds the filters' extension (".csv") to a name without one; the
// window, not the dialog, asks before files are replaced (all of them). Sizes and dates are written the
// Russian way whatever the locale.
class DialogFileChooser : public FileChooser {
 public:
  explicit DialogFileChooser(QWidget* parent, const FileFilters& filters = CoilFileFilters());
  ~DialogFileChooser() override;

  std::optional<std::string> ChooseOpenFile() override;
  std::optional<SaveChoice> ChooseSaveFile() override;
  void FileOpened(const std::string& file) override;

  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;

 private:
  QPointer<QFileDialog> open_, save_;
  std::optional<QString> Run(QFileDialog* dialog, QString& lastFile, QString& lastFilter);

  FileFilters filters_;
  QString lastOpenFile_, lastOpenFilter_;
  QString lastSaveFile_, lastSaveFilter_;
};

}  // namespace zelmar::ui
