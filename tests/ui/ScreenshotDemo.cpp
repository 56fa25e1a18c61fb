// Starts the desktop program's windows in a given state, for the screenshots
// in docs/: main (two coils calculated), dialog (the identical-coils dialog
// over the main window), info (the information window), progress (a run over
// 1.6 * 10^7 points with its progress dialog; prints the run's duration), save
// (the save dialog), plots (the plots window on the deviation against B0 over
// an XZ grid through the coils), profile (its profile page), inductance (the
// inductances and forces of a four-coil system at 50 Hz).
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "numeric/FloatingPoint.h"
#include "ui/Application.h"
#include "ui/Information.h"
#include "ui/InductanceWindow.h"
#include "ui/Input.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"
#include "ui/Zelmar_V10.h"

using namespace zelmar::ui;

namespace {

void TypeTwoCoils(TfZelmar_V10& window) {
  TextTableModel* model = window.InputModel();
  const char* rows[2][7] = {{"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"},
                            {"0.25", "0.4", "0.3", "100", "2", "1", "1.67E-8"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 7; ++c)
      model->setData(model->index(r + 1, c + 1), QString(rows[r][c]), Qt::EditRole);
  }
  const char* range[] = {"-0.1", "0.1", "0.05", "0", "0.1", "0.05", "0", "0.25", "0.05"};
  for (int f = 0; f < zelmar::kRangeFieldCount; ++f) window.RangeEdit(f)->setText(range[f]);
}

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
    fInput.edz->setText("0.05");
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
    const char* range[] = {"-0.1", "0.1", "0.00005", "-0.1", "0.1", "0.00005", "0.1", "0.1", "0.1"};
    for (int f = 0; f < zelmar::kRangeFieldCount; ++f) fZelmar_V10.RangeEdit(f)->setText(range[f]);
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
    const char* range[] = {"-0.15", "0.15", "0.005", "0", "0", "0.1", "-0.05", "0.3", "0.005"};
    for (int f = 0; f < zelmar::kRangeFieldCount; ++f) fZelmar_V10.RangeEdit(f)->setText(range[f]);
    fZelmar_V10.bCalc->click();
    fZelmar_V10.tbPlots->click();
    PlotsWindow* plots = fZelmar_V10.Plots();
    plots->cbQuantity->setCurrentIndex(static_cast<int>(zelmar::PlotQuantity::Deviation));
    plots->cbReference->setCurrentIndex(static_cast<int>(zelmar::DeviationReference::Centre));
    if (std::strcmp(mode, "profile") == 0) plots->tcPages->setCurrentIndex(1);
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
      for (int c = 0; c < 7; ++c) model->setData(model->index(r + 1, c + 1), QString(rows[r][c]), Qt::EditRole);
    }
    fZelmar_V10.tbInductance->click();
    fZelmar_V10.Inductance()->eFrequency->setText("50");
    fZelmar_V10.Inductance()->bUpdate->click();
    fZelmar_V10.hide();
  }
  return application.exec();
}
