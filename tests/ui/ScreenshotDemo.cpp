// Starts the desktop program's windows in a given state, for the screenshots
// in docs/: main (two coils calculated), dialog (the identical-coils dialog
// over the main window), info (the information window), progress (a run over
// 1.6 * 10^7 points with its progress dialog; prints the run's duration), save
// (the save dialog), plots (the plots window on the deviation against B0 over
// an XZ grid through the coils), profile (its profile page), inductance (the
// inductances and forces of a four-coil system at 50 Hz), design (the
// designer's dialog with the four-coil flat centre), threeaxis (the
// three-axis window with the example cage cancelling an ambient field; with
// -view its picture, with -plots the plots of its total field), cagedesign
// (the cage designer's dialog from the three-axis window with the four-coil
// flat centre of each set). Numbers are
// typed with the program's decimal separator, as a user of the locale types
// them.
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "numeric/FloatingPoint.h"
#include "ui/Application.h"
#include "ui/DesignDialog.h"
#include "ui/Information.h"
#include "ui/InductanceWindow.h"
#include "ui/Input.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"
#include "ui/ThreeAxisWindow.h"
#include "ui/Zelmar_V10.h"

using namespace zelmar::ui;

namespace {

// A number text written with "." in the window's own form.
QString Typed(const TfZelmar_V10& window, const char* dotted) {
  return QString(dotted).replace(u'.', QString::fromStdString(window.workspace().decimalSeparator));
}

void TypeRange(TfZelmar_V10& window, const char* const (&range)[zelmar::kRangeFieldCount]) {
  for (int f = 0; f < zelmar::kRangeFieldCount; ++f) window.RangeEdit(f)->setText(Typed(window, range[f]));
}

void TypeTwoCoils(TfZelmar_V10& window) {
  TextTableModel* model = window.InputModel();
  const char* rows[2][7] = {{"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"},
                            {"0.25", "0.4", "0.3", "100", "2", "1", "1.67E-8"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 7; ++c)
      model->setData(model->index(r + 1, c + 1), Typed(window, rows[r][c]), Qt::EditRole);
  }
  TypeRange(window, {"-0.1", "0.1", "0.05", "0", "0.1", "0.05", "0", "0.25", "0.05"});
}

// Answers the project's Open dialog with one file.
class OneProject : public FileChooser {
 public:
  explicit OneProject(std::string file) : file_(std::move(file)) {}
  std::optional<std::string> ChooseOpenFile() override { return file_; }
  std::optional<SaveChoice> ChooseSaveFile() override { return std::nullopt; }

 private:
  std::string file_;
};

}  // namespace

int main(int argc, char** argv) {
  zelmar::ResetFloatingPointControl();
  Application application(argc, argv);
  const char* mode = argc > 1 ? argv[1] : "main";

  TfZelmar_V10 fZelmar_V10;
  TfInformation fInformation;
  TfInput fInput(fZelmar_V10);
  fZelmar_V10.SetSecondaryWindows(&fInformation, &fInput);
  fZelmar_V10.show();

  if (std::strcmp(mode, "main") == 0 || std::strcmp(mode, "dialog") == 0) {
    TypeTwoCoils(fZelmar_V10);
    fZelmar_V10.bCalc->click();
    fZelmar_V10.sgOutput->setCurrentIndex(fZelmar_V10.OutputModel()->index(1, 1));
  }
  if (std::strcmp(mode, "dialog") == 0) {
    fInput.enn->setText("10");
    fInput.edz->setText(Typed(fZelmar_V10, "0.05"));
    fZelmar_V10.tbNewInputFile->click();
  }
  if (std::strcmp(mode, "info") == 0) {
    fZelmar_V10.tbInformation->click();
    fZelmar_V10.hide();  // the window alone in the picture
  }
  if (std::strcmp(mode, "save") == 0) {
    TypeTwoCoils(fZelmar_V10);
    QTimer::singleShot(300, &fZelmar_V10, [&] { fZelmar_V10.tbSaveInputFile->click(); });
  }
  if (std::strcmp(mode, "progress") == 0) {
    TypeTwoCoils(fZelmar_V10);
    TypeRange(fZelmar_V10, {"-0.1", "0.1", "0.00005", "-0.1", "0.1", "0.00005", "0.1", "0.1", "0.1"});
    QTimer::singleShot(500, &fZelmar_V10, [&] {
      const auto start = std::chrono::steady_clock::now();
      fZelmar_V10.bCalc->click();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      std::fprintf(stderr, "run: %.2f s, status: %s\n", took.count(),
                   fZelmar_V10.eReady->text().toUtf8().constData());
    });
  }
  if (std::strcmp(mode, "plots") == 0 || std::strcmp(mode, "profile") == 0) {
    TypeTwoCoils(fZelmar_V10);
    TypeRange(fZelmar_V10, {"-0.15", "0.15", "0.005", "0", "0", "0.1", "-0.05", "0.3", "0.005"});
    fZelmar_V10.bCalc->click();
    fZelmar_V10.tbPlots->click();
    PlotsWindow* plots = fZelmar_V10.Plots();
    plots->cbQuantity->setCurrentIndex(static_cast<int>(zelmar::PlotQuantity::Deviation));
    plots->cbReference->setCurrentIndex(static_cast<int>(zelmar::DeviationReference::Centre));
    if (std::strcmp(mode, "profile") == 0) plots->tcPages->setCurrentIndex(1);
    fZelmar_V10.hide();
  }
  if (std::strcmp(mode, "design") == 0) {
    fZelmar_V10.tbDesign->click();
    DesignDialog* design = fZelmar_V10.findChild<DesignDialog*>();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (design == nullptr) design = qobject_cast<DesignDialog*>(w);
    }
    if (design != nullptr) design->bDesign->click();
    fZelmar_V10.hide();
  }
  if (std::strncmp(mode, "threeaxis", 9) == 0) {
    // The example cage against a field like the Earth's, its currents
    // applied and calculated: threeaxis shows the field and currents page,
    // threeaxis-view the picture of the sets, threeaxis-plots the plots of
    // the total field.
    fZelmar_V10.tbThreeAxis->click();
    ThreeAxisWindow* cage = fZelmar_V10.ThreeAxis();
    cage->SetFileChooser(std::make_unique<OneProject>(ZELMAR_SOURCE_DIR "/examples/cage.toml"));
    cage->bOpenProject->click();
    cage->rbCancel->setChecked(true);
    const char* ambient[3] = {"1.7E-5", "2E-6", "-4.8E-5"};
    for (int c = 0; c < 3; ++c) cage->eField[static_cast<std::size_t>(c)]->setText(Typed(fZelmar_V10, ambient[c]));
    cage->bCurrents->click();
    cage->bApply->click();
    cage->bCalc->click();
    cage->tcPages->setCurrentIndex(std::strcmp(mode, "threeaxis-view") == 0 ? 3 : 1);
    if (std::strcmp(mode, "threeaxis-plots") == 0) {
      cage->bPlots->click();
      PlotsWindow* plots = cage->Plots();
      plots->cbPlane->setCurrentIndex(static_cast<int>(zelmar::PlotPlane::XZ));
      cage->hide();
    }
    fZelmar_V10.hide();
  }
  if (std::strcmp(mode, "cagedesign") == 0) {
    fZelmar_V10.tbThreeAxis->click();
    ThreeAxisWindow* window = fZelmar_V10.ThreeAxis();
    window->bDesignCage->click();
    window->CageDesign()->bDesign->click();
    window->hide();
    fZelmar_V10.hide();
  }
  if (std::strcmp(mode, "inductance") == 0) {
    // Outer and inner pairs of 0.5 m squares, 26 and 11 turns.
    TextTableModel* model = fZelmar_V10.InputModel();
    const char* rows[4][7] = {{"-0.25", "0.5", "0.5", "26", "5", "1.5", "1.67E-8"},
                              {"-0.064", "0.5", "0.5", "11", "5", "1.5", "1.67E-8"},
                              {"0.064", "0.5", "0.5", "11", "5", "1.5", "1.67E-8"},
                              {"0.25", "0.5", "0.5", "26", "5", "1.5", "1.67E-8"}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 7; ++c) {
        model->setData(model->index(r + 1, c + 1), Typed(fZelmar_V10, rows[r][c]), Qt::EditRole);
      }
    }
    fZelmar_V10.tbInductance->click();
    fZelmar_V10.Inductance()->eFrequency->setText("50");
    fZelmar_V10.Inductance()->bUpdate->click();
    fZelmar_V10.hide();
  }
  return application.exec();
}
