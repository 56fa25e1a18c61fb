// «Индуктивность и силы»: for the main window's coil table, the matrix of
// inductances, the coils in series (L, R, L/R, the stored energy and, at a
// frequency typed in, the reactance, |Z| and the voltage) and the axial force
// on each coil with a bar per coil, their sum, the force across every gap
// between neighbouring coils and the largest load across a gap, attraction
// or repulsion. The coil table is read as «Расчет» reads it and left as it is;
// calc/CoilCircuit computes every figure, the window converts and shows them.
// It is not modal; «Обновить» computes again after the table or the inputs
// changed, and a note says when the table no longer is the one shown.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/CoilCircuit.h"
#include "calc/TextTable.h"
#include "session/Workspace.h"
#include "ui/Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelmar::ui {

class ForceBarDelegate;
class TextGrid;
class TextTableModel;

class InductanceWindow : public QDialog {
  Q_OBJECT

 public:
  // `source` is the main window's state; the window reads its coil table and
  // decimal separator at every «Обновить».
  explicit InductanceWindow(const zelmar::Workspace& source, QWidget* parent = nullptr);
  ~InductanceWindow() override;

  // The figures shown, none after a refusal.
  const std::optional<zelmar::CircuitFigures>& Figures() const { return figures_; }
  // Each coil's bar: its force over the largest |force|, -1..1.
  const std::vector<double>& ForceBars() const;
  // True when the coil table differs from the one the figures were computed for.
  bool SourceChanged() const;

  // Side panel.
  QLineEdit* eFrequency = nullptr;
  QLineEdit* eWindingWidth = nullptr;
  QLineEdit* eWindingHeight = nullptr;
  QLabel* lWinding = nullptr;  // the winding section the figures use
  QPushButton* bUpdate = nullptr;
  QPushButton* bClose = nullptr;
  // The series circuit and the energy.
  QLineEdit* eL = nullptr;
  QLineEdit* eR = nullptr;
  QLineEdit* eTau = nullptr;
  QLineEdit* eI = nullptr;
  QLabel* lCurrentNote = nullptr;  // shown when the coils' currents differ
  QLineEdit* eEnergy = nullptr;
  QLineEdit* eReactance = nullptr;
  QLineEdit* eImpedance = nullptr;
  QLineEdit* eVoltage = nullptr;
  // The matrix and the forces.
  TextGrid* sgMatrix = nullptr;
  TextGrid* sgForces = nullptr;
  TextGrid* sgGaps = nullptr;  // the force across each gap, from the lowest up
  QLineEdit* eNetForce = nullptr;
  QLabel* lLargestLoad = nullptr;  // names the gap and the load's sense
  QLineEdit* eLargestLoad = nullptr;
  QLabel* lStatus = nullptr;

 public slots:
  // Reads the coil table and the inputs and shows the figures, or the
  // reason they cannot be computed and no figures.
  void bUpdateClick();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QWidget* BuildSidePanel();
  QWidget* BuildMatrixPanel();
  QWidget* BuildForcesPanel();
  // The frequency and the winding section typed in; a message when one is
  // not a number or out of range.
  std::optional<std::string> ReadInputs(const std::string& separator, zelmar::CircuitInput& input) const;
  void ShowFigures(const zelmar::CoilTable& coils, const std::string& separator);
  void ShowNoFigures(const QString& message);
  void ShowStatus(const QString& text, bool refusal);
  void ShowWindingSection(const zelmar::CircuitInput& input, const std::string& separator);
  void NoteSourceChange();

  const zelmar::Workspace& source_;
  std::optional<zelmar::CircuitFigures> figures_;
  // What the figures were computed from: the coil cells' texts and the
  // separator; empty before the first «Обновить».
  std::vector<std::string> shownTexts_;
  ShownTable matrix_;
  ShownTable forces_;
  ShownTable gaps_;
  ForceBarDelegate* bars_ = nullptr;
};

}  // namespace zelmar::ui
