#include "render/Translation.h"
#include "ui/ErrorBox.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include "ui/Placement.h"

namespace zelmar::ui {

namespace {

// Room for a title bar's icon and its three buttons beside the caption.
constexpr int kTitleBarButtons = 120;

// A window manager elides a caption wider than its window, and the box sizes
// itself by its text, allowing the caption only its width in the regular
// face and 50 px: a short message left the program's long title cut in the
// middle under openbox. A spacer across the box's grid keeps it as wide as
// the caption in a bold face (the usual one of title bars) and a quarter
// more (their faces are often larger than the program's), with the buttons,
// within the screen.
void MakeRoomForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont bold = box.font();
  bold.setBold(true);
  int wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) * 5 / 4 + kTitleBarButtons;
  if (const QScreen* screen = box.screen()) wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

void ShowMessageBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("errorBox");
  MakeRoomForCaption(box);
  KeepOnScreen(&box, box.parentWidget());
  box.exec();
}

// Empty: the message box.
ErrorPresenter& Presenter() {
  static ErrorPresenter presenter;
  return presenter;
}

}  // namespace

QString ApplicationTitle() {
  return QCoreApplication::translate("Zelmar", "Программа расчета системы n соосных прямоугольных катушек Zelmar V1.0");
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

void ShowErrorBox(const QString& message) {
  const ErrorPresenter& presenter = Presenter();
  (presenter ? presenter : ShowMessageBox)(ApplicationTitle(), ErrorBoxText(message));
}

UnsavedAnswer AskSaveChanges(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("saveChangesBox"));
  box.setInformativeText(QCoreApplication::translate("Zelmar", "Если не сохранить, изменения будут потеряны."));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  MakeRoomForCaption(box);
  KeepOnScreen(&box, parent);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedAnswer::Save;
    case QMessageBox::Discard:
      return UnsavedAnswer::Discard;
    default:
      return UnsavedAnswer::Cancel;
  }
}

bool SettleUnsavedEdits(QWidget* parent, const QString& text, const std::function<bool()>& save) {
  switch (AskSaveChanges(parent, text)) {
    case UnsavedAnswer::Save: {
      bool saved = false;
      Guarded([&] { saved = save(); });
      return saved;
    }
    case UnsavedAnswer::Discard:
      return true;
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}

bool AskReplaceFiles(QWidget* parent, const QStringList& files) {
  const QString text = QCoreApplication::translate("Zelmar", "Эти файлы уже есть и будут заменены:") +
                       QStringLiteral("\n\n") + files.join(u'\n') + QStringLiteral("\n\n") +
                       QCoreApplication::translate("Zelmar", "Заменить их?");
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName(QStringLiteral("replaceFilesBox"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  MakeRoomForCaption(box);
  KeepOnScreen(&box, parent);
  return box.exec() == QMessageBox::Yes;
}

QStringList ExistingFiles(const QStringList& names) {
  QStringList existing;
  for (const QString& name : names) {
    if (QFileInfo::exists(name)) existing << name;
  }
  return existing;
}

void ShowErrorBox(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowErrorBox(CoreText(e.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unknown error"));
  }
}

}  // namespace zelmar::ui
