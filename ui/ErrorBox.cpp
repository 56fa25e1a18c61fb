#include "render/Translation.h"
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/Placement.h"

namespace zelmar::ui {

namespace {

void ShowMessageBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("errorBox");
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
