// The identical-coils dialog: fills the coil table with n identical coils
// stacked along Z at equal spacing and shows them in the main window.
#pragma once

#include <string>

#include <QDialog>

#include "session/InputPanel.h"
#include "session/Workspace.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelmar::ui {

class TfZelmar_V10;

class TfInput : public QDialog {
  Q_OBJECT

 public:
  explicit TfInput(TfZelmar_V10& mainWindow, QWidget* parent = nullptr);

  // The texts of the eight fields.
  zelmar::IdenticalCoilsTexts Fields() const;
  // The main window took a new decimal separator: the fields that still
  // show their start texts are written anew with it.
  void FollowSeparator(const std::string& before, const std::string& after);

  QLineEdit *enn = nullptr, *edz = nullptr, *ea = nullptr, *eb = nullptr;
  QLineEdit *eN = nullptr, *eI = nullptr, *eD = nullptr, *eRoe = nullptr;
  QLabel *lInput_nn = nullptr, *lInput_dz = nullptr, *lInput_a = nullptr, *lInput_b = nullptr;
  QLabel *lInput_N = nullptr, *lInput_I = nullptr, *lD = nullptr, *lRoe = nullptr;
  QPushButton* bInput = nullptr;
  QPushButton* bInputClose = nullptr;

 public slots:
  void bInputClick();
  void bInputCloseClick();

 private:
  void ShowFields(const zelmar::IdenticalCoilsTexts& fields);

  TfZelmar_V10& main_;
};

}  // namespace zelmar::ui
