#include "render/Translation.h"
#include "ui/FileChooser.h"

#include "ui/Placement.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QPointer>

namespace zelmar::ui {

QString OpenFilter() { return QCoreApplication::translate("Zelmar", "Текстовые файлы csv (*.csv)"); }
QString SaveFilterPoint() { return QCoreApplication::translate("Zelmar", "Текстовые файлы csv с точкой (*.csv)"); }
QString SaveFilterComma() { return QCoreApplication::translate("Zelmar", "Текстовые файлы csv с запятой (*.csv)"); }

FileFilters CoilFileFilters() { return {OpenFilter(), SaveFilterPoint(), SaveFilterComma(), QStringLiteral("csv")}; }

FileFilters ProjectFileFilters() {
  return {QCoreApplication::translate("Zelmar", "Проекты трехосной системы (*.toml)"),
          QCoreApplication::translate("Zelmar", "Проект трехосной системы, файлы csv с точкой (*.toml)"),
          QCoreApplication::translate("Zelmar", "Проект трехосной системы, файлы csv с запятой (*.toml)"),
          QStringLiteral("toml")};
}

namespace {

// The size and date columns of a file dialog in Russian forms; the file
// system model writes them in the forms of the system's locale.
class RussianColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files != nullptr && index.isValid()) {
      const QModelIndex source = mapToSource(index);
      if (index.column() == kSizeColumn && !files->isDir(source)) {
        return russian_.formattedDataSize(files->size(source));
      }
      if (index.column() == kDateColumn) {
        return russian_.toString(files->lastModified(source), QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;
  const QLocale russian_{QLocale::Russian, QLocale::Russia};
};

QStyle::StandardPixmap PixmapOf(const QFileInfo& info) {
  if (info.isSymLink()) return info.isDir() ? QStyle::SP_DirLinkIcon : QStyle::SP_FileLinkIcon;
  if (info.isDir()) return QStyle::SP_DirIcon;
  return QStyle::SP_FileIcon;
}

}  // namespace

QIcon NameOnlyIconProvider::icon(IconType type) const {
  switch (type) {
    case Computer:
      return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    case Drive:
      return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    case Folder:
      return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    default:
      return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  }
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  return QApplication::style()->standardIcon(PixmapOf(info));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.absoluteFilePath() == QLatin1String("/")) return QCoreApplication::translate("Zelmar", "Диск");
  if (info.isDir()) return QCoreApplication::translate("Zelmar", "Папка");
  if (!info.isFile()) return QCoreApplication::translate("Zelmar", "Особый файл");  // FIFO, socket, device
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QCoreApplication::translate("Zelmar", "Файл") : QCoreApplication::translate("Zelmar", "Файл %1").arg(suffix);
}

namespace {

// Keeps a name completer's list from outliving its dialog. Qt shows the list
// while a name is typed, and again when the folder's listing arrives; Enter
// that confirms the name can close the dialog with the list still up (it
// stayed on the screen under a window manager, and took the next click on
// the main window only to close itself). The list goes when the dialog is
// hidden, and a list shown while the dialog is hidden goes at once.
class PopupGuard : public QObject {
 public:
  PopupGuard(QWidget* dialog, QWidget* popup) : QObject(popup), dialog_(dialog), popup_(popup) {
    dialog->installEventFilter(this);
    popup->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (popup_ == nullptr) return false;
    if (watched == dialog_ && event->type() == QEvent::Hide) {
      popup_->hide();
    } else if (watched == popup_ && event->type() == QEvent::Show &&
               (dialog_ == nullptr || !dialog_->isVisible())) {
      QMetaObject::invokeMethod(popup_, &QWidget::hide, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QPointer<QWidget> dialog_;
  QPointer<QWidget> popup_;
};

}  // namespace

namespace {
// Room for the list's four columns with names of a few dozen letters.
constexpr QSize kFileDialogSize(860, 500);
}  // namespace

void PrepareFileDialog(QFileDialog* dialog) {
  // One provider for every dialog, alive until the program ends.
  static NameOnlyIconProvider* const icons = new NameOnlyIconProvider;
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ReadOnly, false);
  dialog->setSizeGripEnabled(true);
  dialog->setIconProvider(icons);
  dialog->setProxyModel(new RussianColumns(dialog));
  // Every column as wide as its texts, the names taking the rest; the
  // places beside the list as wide as theirs.
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
    places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 4);
  }
  dialog->resize(dialog->size().expandedTo(kFileDialogSize));
  KeepOnScreen(dialog, dialog->parentWidget());
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    if (QCompleter* completer = name->completer()) {
      new PopupGuard(dialog, completer->popup());
    }
  }
}

DialogFileChooser::DialogFileChooser(QWidget* parent, const FileFilters& filters)
    : OpenDialog1(new QFileDialog(parent)),
      SaveDialog1(new QFileDialog(parent)),
      open_(OpenDialog1),
      save_(SaveDialog1),
      filters_(filters) {
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);  // the file need not exist
  OpenDialog1->setNameFilters({filters_.open});
  lastOpenFilter_ = filters_.open;

  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters({filters_.savePoint, filters_.saveComma});
  SaveDialog1->setDefaultSuffix(filters_.suffix);
  // The window asks once for every file Save replaces (the data file's
  // companions too), so the dialog does not ask for the chosen one alone.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
  lastSaveFilter_ = filters_.savePoint;

  for (QFileDialog* dialog : {OpenDialog1, SaveDialog1}) PrepareFileDialog(dialog);
}

DialogFileChooser::~DialogFileChooser() {
  delete open_;
  delete save_;
}

void EnterFolderOf(const std::string& file) {
  QDir::setCurrent(QFileInfo(QString::fromStdString(file)).absolutePath());
}

std::optional<QString> DialogFileChooser::Run(QFileDialog* dialog, QString& lastFile,
                                              QString& lastFilter) {
  dialog->setDirectory(QDir::current());
  dialog->selectNameFilter(lastFilter);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!lastFile.isEmpty()) {
    dialog->selectFile(QFileInfo(lastFile).fileName());
  } else if (name != nullptr) {
    name->clear();  // a new table: no name of an earlier file
  }
  // The pre-filled name is selected: typing a name replaces it.
  if (name != nullptr) name->selectAll();
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  lastFile = dialog->selectedFiles().first();
  lastFilter = dialog->selectedNameFilter();
  EnterFolderOf(lastFile.toStdString());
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
      lastSaveFilter_ == filters_.saveComma ? zelmar::SaveFormat::Comma : zelmar::SaveFormat::Point;
  return choice;
}

void DialogFileChooser::FileOpened(const std::string& file) {
  lastSaveFile_ = file.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(file));
}

}  // namespace zelmar::ui
