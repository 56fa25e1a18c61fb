// The information window: what the program computes, the inputs, the outputs,
// the file layouts, the reference constants, a picture of the coil system and
// what the tool bar's other buttons open.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zelmar::ui {

class TfInformation : public QDialog {
  Q_OBJECT

 public:
  explicit TfInformation(QWidget* parent = nullptr);

  QGroupBox *gbInf = nullptr, *gbContact = nullptr, *gbInput = nullptr;
  QGroupBox *gbFiles = nullptr, *gbOutput = nullptr, *gbInform = nullptr;
  // «Графики», «Подбор системы», «Экспорт», «Индуктивность».
  QGroupBox* gbTools = nullptr;
  QLabel* iSystem_01 = nullptr;
  QPushButton* bClose = nullptr;

 public slots:
  void bCloseClick();
};

}  // namespace zelmar::ui
