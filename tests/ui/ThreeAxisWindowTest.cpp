// «Трехосная система»: the window from the tool bar opens a project of three
// coil sets, calculates the total field with the sets' uniformity, shows the
// coupling matrix, the currents for a field at the centre or against an
// ambient one with the residual over the grid, refuses bad input with its
// status, saves the five files of a project, and hands its run to the plots.
// The figures of the cage are checked against the field of its straight
// sides computed here by the Biot–Savart law.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <array>
#include <cmath>

#include "calc/NumberText.h"
#include "files/Batch.h"
#include "files/ThreeAxisProject.h"
#include "session/InputPanel.h"
#include "tests/ui/UiFixture.h"
#include "ui/PlotsWindow.h"
#include "ui/TextGrid.h"
#include "ui/ThreeAxisWindow.h"

namespace zelmar::ui::test {

namespace {

// mu0 / 4 pi as the program takes it: its literals for mu0 and 4 pi.
constexpr long double kMu0Over4Pi = 1.25663704E-6L / 12.5663704L;

// A number of the fixture's texts (written with ".", whatever the locale).
long double Number(const char* text) { return ReadReal(text, "."); }

// The fixture's cage: in each set two square coils of side `side` at
// +-spacing/2 along the set's axis, 100 turns of 1 mm wire at 1 A.
struct SetGeometry {
  const char* side;
  const char* half;  // half the spacing
};
constexpr SetGeometry kCage[3] = {{"0.84", "0.22869"}, {"0.92", "0.25047"}, {"1", "0.27225"}};
constexpr const char* kCageRange[kRangeFieldCount] = {"-0.05", "0.05", "0.05", "-0.05", "0.05",
                                                      "0.05",  "-0.05", "0.05", "0.05"};
constexpr long double kTurns = 100;

using V3 = std::array<long double, 3>;

V3 Minus(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
long double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
long double Norm(const V3& a) { return std::sqrt(Dot(a, a)); }

// A coil's corner given in its set's frame (u, v, w), in the cage's
// coordinates: the x set has a along y, b along z and its axis along x; the
// y set a along z, b along x, its axis along y.
V3 InCage(int set, long double u, long double v, long double w) {
  switch (set) {
    case 0: return {w, u, v};
    case 1: return {v, w, u};
    default: return {u, v, w};
  }
}

// The field (T) at p of a straight wire from a to b carrying `current`.
V3 SegmentField(const V3& a, const V3& b, long double current, const V3& p) {
  const V3 u = Minus(b, a), r1 = Minus(p, a), r2 = Minus(p, b);
  const V3 c = Cross(u, r1);
  const long double k = kMu0Over4Pi * current / Dot(c, c) * (Dot(u, r1) / Norm(r1) - Dot(u, r2) / Norm(r2));
  return {c[0] * k, c[1] * k, c[2] * k};
}

// The field at p of set `set` with its currents times `scale`: each coil's
// four sides, in the sense that gives the field along +w at its centre.
V3 SetField(int set, long double scale, const V3& p) {
  const long double side = Number(kCage[set].side);
  const long double half = Number(kCage[set].half);
  V3 total{};
  for (const long double dz : {-half, half}) {
    const long double A = side / 2;
    const long double corners[4][2] = {{-A, -A}, {A, -A}, {A, A}, {-A, A}};
    for (int c = 0; c < 4; ++c) {
      const V3 a = InCage(set, corners[c][0], corners[c][1], dz);
      const V3 b = InCage(set, corners[(c + 1) % 4][0], corners[(c + 1) % 4][1], dz);
      const V3 f = SegmentField(a, b, kTurns * scale, p);
      for (int k = 0; k < 3; ++k) total[k] += f[k];
    }
  }
  return total;
}

// The centre field of the set's pair of squares of side 2A at +-d on their
// axis: for each square 8 (mu0 / 4 pi) N I A^2 / ((A^2 + d^2) sqrt(2 A^2 + d^2)).
long double PairCentreField(int set) {
  const long double A = Number(kCage[set].side) / 2;
  const long double d = Number(kCage[set].half);
  return 2 * (8 * kMu0Over4Pi * kTurns * A * A / ((A * A + d * d) * std::sqrt(2 * A * A + d * d)));
}

// The grid points of kCageRange.
std::vector<V3> GridPoints() {
  std::vector<V3> points;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      for (int k = -1; k <= 1; ++k) points.push_back({0.05L * i, 0.05L * j, 0.05L * k});
    }
  }
  return points;
}

// Writes the cage as a project into `folder`: NAME.toml and its four files.
std::string WriteCageProject(const QString& folder, const QString& name = QStringLiteral("cage"),
                             const std::array<long double, 3>& scales = {1, 1, 1}) {
  ThreeAxisWorkspace w;
  InitialiseThreeAxis(w);
  w.scales = scales;
  for (int s = 0; s < 3; ++s) {
    Workspace& set = w.sets[static_cast<std::size_t>(s)];
    for (int row = 1; row <= 2; ++row) {
      const std::string dz = row == 1 ? std::string("-") + kCage[s].half : std::string(kCage[s].half);
      const std::string cells[7] = {dz, kCage[s].side, kCage[s].side, "100", "1", "1", "1.67E-8"};
      for (int c = 0; c < 7; ++c) set.sgInput.SetCell(c + 1, row, cells[c]);
    }
  }
  for (int f = 0; f < kRangeFieldCount; ++f) w.results.range[f] = kCageRange[f];
  const std::string path = (folder + "/" + name + ".toml").toStdString();
  SaveThreeAxisProject(w, path, SaveFormat::Point);
  return path;
}

}  // namespace

class ThreeAxisWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  std::unique_ptr<QTemporaryDir> folder_;
  ScriptedChooser* chooser_ = nullptr;

  TfZelmar_V10& Main() { return program_->main; }
  ThreeAxisWindow& Window() { return *Main().ThreeAxis(); }
  const std::string& Separator() { return Main().workspace().decimalSeparator; }
  QString Local(const QString& dotted) { return program_->Local(dotted); }

  // The number a field or cell shows, read with the user's separator.
  long double Read(const QString& text) { return ReadReal(text.trimmed().toStdString(), Separator()); }
  // The three numbers of a "x; y; z" text.
  V3 ReadVector(const QString& text) {
    const QStringList parts = text.split(QStringLiteral("; "));
    if (parts.size() != 3) return {NAN, NAN, NAN};
    return {Read(parts[0]), Read(parts[1]), Read(parts[2])};
  }
  QString Cell(TextGrid* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

  void Open() {
    Main().tbThreeAxis->click();
    auto chooser = std::make_unique<ScriptedChooser>();
    chooser_ = chooser.get();
    Window().SetFileChooser(std::move(chooser));
  }
  void OpenProject(const std::string& path) {
    chooser_->openAnswer = path;
    Window().bOpenProject->click();
  }
  void OpenCage() {
    Open();
    OpenProject(WriteCageProject(folder_->path()));
  }
  void TypeField(const V3& b) {
    for (std::size_t c = 0; c < 3; ++c) {
      Window().eField[c]->setText(QString::fromStdString(WriteGeneral15(b[c], Separator())));
    }
  }
  static bool Near(long double value, long double expected, long double relative) {
    return std::fabs(value - expected) <= relative * std::fabs(expected);
  }

 private slots:
  void init() {
    // The separator of the locale the suite runs under.
    QLocale::setDefault(QLocale::system());
    program_ = std::make_unique<Program>();
    folder_ = std::make_unique<QTemporaryDir>();
  }
  void cleanup() {
    program_.reset();
    folder_.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void opensFromTheToolBarOverTheProgramsState() {
    QCOMPARE(Main().tbThreeAxis->text(), QString("Трехосная система"));
    QVERIFY(Main().tbThreeAxis->toolTip().startsWith("Трехосная система: три набора катушек"));
    Main().tbThreeAxis->click();
    ThreeAxisWindow* window = Main().ThreeAxis();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QString("Трехосная система катушек[*]"));  // no project yet
    // Its state is the one the main window holds, in the user's separator.
    QCOMPARE(&window->workspace(), &Main().threeAxisWorkspace());
    QCOMPARE(window->workspace().results.decimalSeparator, Separator());
    QCOMPARE(window->RangeEdit(kStepX)->text(), Local("0.1"));
    for (const SetAxis axis : kSetAxes) {
      QCOMPARE(window->eScale[IndexOf(axis)]->text(), QString("1"));
      QCOMPARE(window->InputModel(axis)->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
               QString("dz, м"));
    }
    QVERIFY(!window->bPlots->isEnabled());
    QVERIFY(!window->bApply->isEnabled());
    // It can be made small enough for the smaller screen, 1024 x 768, with
    // a frame and title bar.
    const QSize least = window->minimumSizeHint();
    QVERIFY2(least.width() <= 1024 - 16 && least.height() <= 768 - 48,
             qPrintable(QString("%1 x %2").arg(least.width()).arg(least.height())));
    // A second click brings the same window.
    Main().tbThreeAxis->click();
    QCOMPARE(Main().ThreeAxis(), window);
  }

  void opensAProjectAndCalculatesTheTotalField() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    QCOMPARE(w.eReady->text(), QString("Открыт проект %1").arg(QDir(folder_->path()).filePath("cage.toml")));
    for (int s = 0; s < 3; ++s) {
      TextTableModel* model = w.InputModel(kSetAxes[static_cast<std::size_t>(s)]);
      QCOMPARE(model->Cell(kCoilDz, 1), Local(QString("-") + kCage[s].half));
      QCOMPARE(model->Cell(kCoilA, 2), Local(kCage[s].side));
      QCOMPARE(model->Cell(kCoilRoe, 2), Local("1.67E-8"));
      QVERIFY(model->Cell(kCoilDz, 3).isEmpty());
    }
    for (int f = 0; f < kRangeFieldCount; ++f) QCOMPARE(w.RangeEdit(f)->text(), Local(kCageRange[f]));
    QCOMPARE(w.iSystem->Coils().CoilCount(), 6);

    w.bCalc->click();
    QCOMPARE(w.eReady->text(), QString("Готов ..."));
    // 3 x 3 x 3 points, z fastest: the centre is row 14.
    QVERIFY(!w.OutputModel()->Cell(1, 27).isEmpty());
    QVERIFY(w.OutputModel()->Cell(1, 28).isEmpty());
    for (int c = kResultX; c <= kResultZ; ++c) QCOMPARE(w.OutputModel()->Cell(c, 14), QString("0"));
    // The result table in gauss: the sets' centre fields along their axes.
    for (int s = 0; s < 3; ++s) {
      const long double shown = Read(w.OutputModel()->Cell(kResultBx + s, 14));
      QVERIFY2(Near(shown, PairCentreField(s) * 10000, 1e-3L), qPrintable(w.OutputModel()->Cell(kResultBx + s, 14)));
    }
    // The table is the core's run over the same sets, and so are Bc and P.
    ThreeAxisWorkspace expected;
    SetDecimalSeparator(expected, Separator());
    InitialiseThreeAxis(expected);
    LoadThreeAxisProject(expected, QDir(folder_->path()).filePath("cage.toml").toStdString());
    CalculateThreeAxisCommand(expected);
    for (int row = 1; row <= 27; ++row) {
      for (int c = 1; c <= kResultColumnCount; ++c) {
        QCOMPARE(w.OutputModel()->Cell(c, row), QString::fromStdString(expected.results.sgOutput.Cell(c, row)));
      }
    }
    QCOMPARE(w.eBav->text(), QString::fromStdString(expected.results.eBav));
    QCOMPARE(w.eP->text(), QString::fromStdString(expected.results.eP));
    // The sets' tables show R and U as «Расчет» writes them.
    QVERIFY(!w.InputModel(SetAxis::X)->Cell(kCoilR, 1).isEmpty());
    QVERIFY(w.bPlots->isEnabled());
  }

  void theCouplingMatrixOfASymmetricCageIsDiagonal() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.tcPages->setCurrentIndex(1);
    // The matrix is that of the tables' currents, whatever the scales.
    w.eScale[0]->setText(Local("2"));
    w.bCalc->click();
    QVERIFY(w.Coupling().has_value());
    TextGrid* grid = w.sgCoupling;
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(grid->model()->columnCount(), 4);
    const QStringList rows = {"Bx", "By", "Bz"};
    const QStringList columns = {"Набор x", "Набор y", "Набор z"};
    for (int r = 1; r <= 3; ++r) {
      QCOMPARE(grid->model()->headerData(r, Qt::Vertical).toString(), rows[r - 1]);
      QCOMPARE(grid->model()->headerData(r, Qt::Horizontal).toString(), columns[r - 1]);
      const long double diagonal = Read(Cell(grid, r, r));
      QVERIFY2(Near(diagonal, PairCentreField(r - 1), 1e-13L), qPrintable(Cell(grid, r, r)));
      for (int c = 1; c <= 3; ++c) {
        if (c == r) continue;
        QVERIFY2(std::fabs(Read(Cell(grid, r, c))) <= 1e-15L * diagonal, qPrintable(Cell(grid, r, c)));
      }
      QVERIFY(!grid->TextCut(grid->model()->index(r, r)));
    }
    // Ctrl+C copies the cells as a spreadsheet pastes them.
    grid->selectAll();
    const QStringList lines = grid->SelectedText().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1].split('\t').size(), 3);
    QCOMPARE(lines[1].split('\t')[1], Cell(grid, 2, 2));
  }

  void theCurrentsForATargetGiveItAtTheCentre() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    const V3 target = {1e-5L, -2e-5L, 3.5e-5L};
    w.tcPages->setCurrentIndex(1);
    TypeField(target);
    w.bCurrents->click();
    QVERIFY2(w.Currents().has_value(), qPrintable(w.lCurrentsStatus->text()));
    QVERIFY(w.bApply->isEnabled());
    // The matrix is diagonal: each scale is its component over the set's
    // centre field per unit scale.
    std::array<QString, 3> scales;
    for (int s = 0; s < 3; ++s) {
      scales[s] = Cell(w.sgCurrents, s + 1, 1);
      QVERIFY2(Near(Read(scales[s]), target[s] / PairCentreField(s), 1e-12L), qPrintable(scales[s]));
      // The coils' currents, 1 A in the tables, are the scale in amperes.
      QCOMPARE(Cell(w.sgCurrents, s + 1, 2), scales[s]);
      for (int c = 1; c <= 2; ++c) QVERIFY(!w.sgCurrents->TextCut(w.sgCurrents->model()->index(s + 1, c)));
    }
    const V3 centre = ReadVector(w.eCentre->text());
    for (int c = 0; c < 3; ++c) QVERIFY2(Near(centre[c], target[c], 1e-13L), qPrintable(w.eCentre->text()));
    // The power of the currents: each coil's R (4 * side * 100 turns of
    // 1 mm wire, the program's pi 3.1415926) times its current squared.
    long double power = 0;
    for (int s = 0; s < 3; ++s) {
      const long double R = 1.67E-8L * 4 * Number(kCage[s].side) * kTurns / (3.1415926L * 0.25e-6L);
      power += 2 * R * Read(scales[s]) * Read(scales[s]);
    }
    QVERIFY2(Near(Read(w.eCurrentsPower->text()), power, 1e-12L), qPrintable(w.eCurrentsPower->text()));
    // No residual without an ambient field.
    QVERIFY(!w.gbResidual->isEnabled());
    QVERIFY(w.eResidualLargest->text().isEmpty());

    // «Применить» puts the scales into the sets' fields; «Расчет» then gives
    // the target at the centre.
    w.bApply->click();
    for (int s = 0; s < 3; ++s) QCOMPARE(w.eScale[static_cast<std::size_t>(s)]->text(), scales[s]);
    w.rbTesla->click();
    w.bCalc->click();
    QCOMPARE(w.eReady->text(), QString("Готов ..."));
    QCOMPARE(w.OutputModel()->headerData(kResultBx, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Bx(x,y,z), Тл"));
    for (int c = 0; c < 3; ++c) {
      QCOMPARE(w.OutputModel()->Cell(kResultBx + c, 14), QString::fromStdString(WriteGeneral4(target[c], Separator())));
    }
    // The scales stay those «Применить» gave, not their 15-digit texts.
    QCOMPARE(w.workspace().scales[0], w.Currents()->scales[0]);
  }

  void cancellingAnAmbientFieldLeavesTheResidualOverTheGrid() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    const V3 ambient = {1.7e-5L, 2e-6L, -4.8e-5L};
    w.rbCancel->click();
    QVERIFY(w.gbResidual->isEnabled());
    TypeField(ambient);
    w.bCurrents->click();
    QVERIFY2(w.Currents().has_value(), qPrintable(w.lCurrentsStatus->text()));
    const V3 centre = ReadVector(w.eCentre->text());
    for (int c = 0; c < 3; ++c) QVERIFY2(Near(centre[c], -ambient[c], 1e-13L), qPrintable(w.eCentre->text()));
    // The residual |B + ambient| over the 27 points, from the sides' fields
    // at the scales shown.
    V3 scales;
    for (int s = 0; s < 3; ++s) scales[s] = Read(Cell(w.sgCurrents, s + 1, 1));
    long double largest = 0, sum = 0;
    std::vector<long double> residuals;
    for (const V3& p : GridPoints()) {
      V3 b = ambient;
      for (int s = 0; s < 3; ++s) {
        const V3 f = SetField(s, scales[s], p);
        for (int c = 0; c < 3; ++c) b[c] += f[c];
      }
      residuals.push_back(Norm(b));
      largest = std::max(largest, residuals.back());
      sum += residuals.back();
    }
    QVERIFY2(Near(Read(w.eResidualLargest->text()), largest, 1e-9L), qPrintable(w.eResidualLargest->text()));
    QVERIFY2(Near(Read(w.eResidualMean->text()), sum / 27, 1e-9L), qPrintable(w.eResidualMean->text()));
    // Where it is largest: a grid point with that residual.
    const V3 at = ReadVector(w.eResidualAt->text());
    bool found = false;
    const std::vector<V3> points = GridPoints();
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (Norm(Minus(points[i], at)) < 1e-12L) found = Near(residuals[i], largest, 1e-9L);
    }
    QVERIFY2(found, qPrintable(w.eResidualAt->text()));
    // At the centre the sets cancel the ambient field to rounding.
    const V3 rest = ReadVector(w.eResidualCentre->text());
    QVERIFY2(Norm(rest) <= 1e-18L, qPrintable(w.eResidualCentre->text()));
    // Another choice asks for the currents again.
    w.rbTarget->click();
    QVERIFY(!w.Currents().has_value());
    QVERIFY(w.eResidualLargest->text().isEmpty());
  }

  void theUniformityOfEachSetAndOfTheTotal() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.eScale[0]->setText(Local("0.5"));
    w.tcPages->setCurrentIndex(2);
    w.bCalc->click();
    QVERIFY(w.Uniformity().has_value());
    TextGrid* grid = w.sgUniformity;
    QCOMPARE(grid->model()->headerData(4, Qt::Vertical).toString(), QString("Все наборы"));
    const std::vector<V3> points = GridPoints();
    for (int row = 1; row <= 4; ++row) {
      // Each set alone at its table's currents; all of them with the scales.
      auto field = [row](const V3& p) {
        V3 b{};
        for (int s = 0; s < 3; ++s) {
          if (row <= 3 && s != row - 1) continue;
          const V3 f = SetField(s, row == 4 && s == 0 ? 0.5L : 1.0L, p);
          for (int c = 0; c < 3; ++c) b[c] += f[c];
        }
        return b;
      };
      const V3 b0 = field({0, 0, 0});
      long double worst = 0;
      for (const V3& p : points) worst = std::max(worst, Norm(Minus(field(p), b0)) / Norm(b0) * 100);
      QVERIFY2(Near(Read(Cell(grid, row, 1)), Norm(b0), 1e-12L), qPrintable(Cell(grid, row, 1)));
      const V3 shownB0 = ReadVector(Cell(grid, row, 2));
      for (int c = 0; c < 3; ++c) QVERIFY(std::fabs(shownB0[c] - b0[c]) <= 1e-12L * Norm(b0));
      QVERIFY2(Near(Read(Cell(grid, row, 3)), worst, 1e-9L), qPrintable(Cell(grid, row, 3)));
      for (int c = 1; c <= 4; ++c) QVERIFY2(!grid->TextCut(grid->model()->index(row, c)), qPrintable(Cell(grid, row, c)));
      // A point of the grid.
      for (const long double x : ReadVector(Cell(grid, row, 4))) {
        QVERIFY2(x == 0 || std::fabs(std::fabs(x) - 0.05L) < 1e-15L, qPrintable(Cell(grid, row, 4)));
      }
    }
  }

  void aRefusedInputShowsItsStatusAndNoFormerFigures() {
    const struct {
      const char* what;
      std::function<void(ThreeAxisWindow&, Program&)> spoil;
      bool calculate;  // «Расчет», else «Рассчитать токи»
      QString status;
    } cases[] = {
        {"wire diameter 0 in the y set",
         [](ThreeAxisWindow& w, Program& p) {
           w.InputModel(SetAxis::Y)->setData(w.InputModel(SetAxis::Y)->index(2, kCoilD), p.Local("0"), Qt::EditRole);
         },
         true, "Набор катушек y: Введите D > 0"},
        {"a step of 0", [](ThreeAxisWindow& w, Program&) { w.RangeEdit(kStepY)->setText("0"); }, true,
         "Введите StepY <> 0"},
        {"a scale that is not a number", [](ThreeAxisWindow& w, Program&) { w.eScale[2]->setText("два"); }, true,
         "Введите масштаб тока набора z: число"},
        {"the x set empty, for the currents",
         [](ThreeAxisWindow& w, Program&) {
           for (int row = 1; row <= 2; ++row) {
             for (int column = kCoilDz; column <= kCoilU; ++column) {
               w.InputModel(SetAxis::X)->setData(w.InputModel(SetAxis::X)->index(row, column), "", Qt::EditRole);
             }
           }
         },
         false, "Матрица связи вырождена: наборы катушек не создают поле любого направления"},
        {"a field component that is not a number",
         [](ThreeAxisWindow& w, Program&) { w.eField[1]->setText("1 мкТл"); }, false, "Введите By, Тл: число"},
        {"the grid on the z set's frame, for the currents",
         [](ThreeAxisWindow& w, Program& p) {
           // A point on the side x = +a/2 of the z set's upper coil.
           for (const int f : {kXmin, kXmax}) w.RangeEdit(f)->setText(p.Local("0.5"));
           for (const int f : {kZmin, kZmax}) w.RangeEdit(f)->setText(p.Local("0.27225"));
         },
         false, "Набор катушек z: Расчетная сетка совпадает с рамкой по абсциссе x"},
        {"a text below the y set's coils, for the currents",
         [](ThreeAxisWindow& w, Program&) {
           w.InputModel(SetAxis::Y)->setData(w.InputModel(SetAxis::Y)->index(5, kCoilA), "abc", Qt::EditRole);
         },
         false, "Набор катушек y: Катушка 3: строка пуста, а ниже заполнена строка 5"},
    };
    for (const auto& c : cases) {
      init();
      OpenCage();
      ThreeAxisWindow& w = Window();
      // Figures from a calculation that went through first.
      w.bCalc->click();
      w.bCurrents->click();
      QVERIFY(w.Coupling().has_value() && w.Currents().has_value());
      c.spoil(w, *program_);
      (c.calculate ? w.bCalc : w.bCurrents)->click();
      const QString shown = c.calculate ? w.eReady->text() : w.lCurrentsStatus->text();
      QVERIFY2(shown == c.status, qPrintable(QString(c.what) + ": " + shown));
      QVERIFY2(TakeErrors().empty(), c.what);
      if (c.calculate) {
        if (c.status.startsWith("Введите масштаб")) {
          // Nothing ran: the former results stay.
          QVERIFY(!w.OutputModel()->Cell(1, 1).isEmpty());
          continue;
        }
        QVERIFY2(w.OutputModel()->Cell(1, 1).isEmpty(), c.what);
        QVERIFY(!w.Uniformity().has_value());
        QVERIFY(!w.Coupling().has_value());
        QVERIFY(!w.bPlots->isEnabled());
      } else {
        QVERIFY2(!w.Currents().has_value(), c.what);
        QVERIFY(!w.bApply->isEnabled());
        QVERIFY(w.eCentre->text().isEmpty());
        // The result table of the calculation before stays.
        QVERIFY(!w.OutputModel()->Cell(1, 1).isEmpty());
      }
    }
  }

  // A range text that is not a number ends either command with the error
  // box, as the main window's «Расчет», and leaves no figures from before.
  void aRangeTextThatIsNotANumberEndsTheCommandWithTheErrorBox() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.bCalc->click();
    w.bCurrents->click();
    QVERIFY(w.Coupling().has_value() && w.Currents().has_value());
    w.RangeEdit(kXmin)->setText("abc");
    const QString message = "'abc' is not a valid floating point value";
    w.bCurrents->click();
    auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors[0].text, "Xmin: " + message + ".");  // the field named here too
    QCOMPARE(w.lCurrentsStatus->text(), "Xmin: " + message);
    QCOMPARE(w.focusWidget(), w.RangeEdit(kXmin));
    QVERIFY(!w.Currents().has_value());
    w.bCalc->click();
    errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors[0].text, "Xmin: " + message + ".");  // the field named
    QCOMPARE(w.focusWidget(), w.RangeEdit(kXmin));
    QVERIFY(!w.Coupling().has_value());
    QVERIFY(!w.Uniformity().has_value());
  }

  void saveWritesTheFiveFilesThatOpenAgain() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.eScale[1]->setText(Local("-2.5"));
    w.RangeEdit(kZmax)->setText(Local("0.1"));
    const QString saved = QDir(folder_->path()).filePath("saved/system.toml");
    QVERIFY(QDir(folder_->path()).mkpath("saved"));
    chooser_->saveAnswer = SaveChoice{saved.toStdString(), SaveFormat::Comma};
    w.bSaveProject->click();
    QCOMPARE(w.eReady->text(), QString("Проект сохранен: %1").arg(saved));
    const QStringList files = QDir(folder_->path() + "/saved").entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"system.toml", "system_Range.csv", "system_X.csv", "system_Y.csv", "system_Z.csv"}));
    const ThreeAxisProject project = ReadThreeAxisProject(saved.toStdString());
    QCOMPARE(project.scales[0], 1.0);
    QCOMPARE(project.scales[1], -2.5);
    QCOMPARE(QString::fromStdString(project.coils[2]), QString("system_Z.csv"));
    // The comma format: "0,22869" in the coil files.
    QFile x(QDir(folder_->path()).filePath("saved/system_X.csv"));
    QVERIFY(x.open(QIODevice::ReadOnly));
    QVERIFY(x.readAll().contains("0,22869;0,84;0,84;100;1;1;1,67E-8"));

    // Opened again, in a window that shows something else meanwhile.
    w.eScale[1]->setText("1");
    OpenProject(saved.toStdString());
    QCOMPARE(w.eScale[1]->text(), Local("-2.5"));
    QCOMPARE(w.RangeEdit(kZmax)->text(), Local("0.1"));
    QCOMPARE(w.InputModel(SetAxis::Z)->Cell(kCoilDz, 2), Local(kCage[2].half));

    // A folder that does not exist: the error box, and nothing written.
    const QStringList before = QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden);
    chooser_->saveAnswer = SaveChoice{QDir(folder_->path()).filePath("missing/other.toml").toStdString(),
                                      SaveFormat::Point};
    w.bSaveProject->click();
    const auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
  }

  void aProjectThatCannotBeOpenedLeavesTheSystemAsItWas() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    const QString dir = folder_->path();
    auto write = [&](const QString& name, const QByteArray& text) {
      QFile file(dir + "/" + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    write("bad_X.csv", "x;y\r\n1;2");
    write("headers.toml", "[x]\ncoils = \"bad_X.csv\"\n[y]\ncoils = \"cage_Y.csv\"\n[z]\ncoils = \"cage_Z.csv\"\n");
    write("missing.toml", "[x]\ncoils = \"none.csv\"\n[y]\ncoils = \"cage_Y.csv\"\n[z]\ncoils = \"cage_Z.csv\"\n");
    write("syntax.toml", "[x\ncoils = 1\n");
    const struct {
      const char* file;
      QString status;  // shown in the status line (its start); else the error box
      QString error;
    } cases[] = {
        {"headers.toml", "Набор катушек x: Неправильный формат файла", ""},
        {"missing.toml", "", QString("Набор катушек x: %1/none.csv: файл не найден").arg(dir)},
        {"syntax.toml", QString("Файл проекта %1/syntax.toml: строка 1: ").arg(dir), ""},
    };
    for (const auto& c : cases) {
      w.eReady->clear();
      OpenProject((dir + "/" + c.file).toStdString());
      const auto errors = TakeErrors();
      if (!c.status.isEmpty()) {
        // A TOML syntax error goes on in the library's words.
        QVERIFY2(w.eReady->text().startsWith(c.status), qPrintable(w.eReady->text()));
        QVERIFY(errors.empty());
      } else {
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY2(errors[0].text.startsWith(c.error), qPrintable(errors[0].text));
      }
      // The cage is still there.
      QCOMPARE(w.InputModel(SetAxis::X)->Cell(kCoilA, 1), Local(kCage[0].side));
      QCOMPARE(w.workspace().Set(SetAxis::X).sgInput.Cell(kCoilDz, 2), Local(kCage[0].half).toStdString());
    }
  }

  void theRunGoesToThePlotsWithTheThreeSets() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.bCalc->click();
    QVERIFY(w.bPlots->isEnabled());
    QVERIFY(w.LastRun().threeAxis != nullptr);
    QCOMPARE(w.LastRun().threeAxis->CoilCount(), 6);
    QCOMPARE(w.LastRun().samples->size(), std::size_t{27});
    w.bPlots->click();
    PlotsWindow* plots = w.Plots();
    QVERIFY(plots != nullptr && plots->isVisible());
    QVERIFY(plots->HasRun());
    // A refused calculation leaves the plots without a run.
    w.RangeEdit(kStepX)->setText("0");
    w.bCalc->click();
    QVERIFY(!w.bPlots->isEnabled());
    QVERIFY(!plots->HasRun());
    plots->hide();
  }

  void aCancelledRunKeepsTheResultsBefore() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.bCalc->click();
    const QString before = w.OutputModel()->Cell(kResultBx, 14);
    LongRun* runner = w.Runner();
    runner->SetDelay(std::chrono::milliseconds(0));
    QString label;
    auto connection = connect(runner, &LongRun::progressShown, this, [&](ProgressDialog* dialog) {
      label = dialog->lProgress->text();
      dialog->bCancel->click();
    });
    w.eScale[0]->setText("3");
    w.bCalc->click();
    disconnect(connection);
    QCOMPARE(label, QString("Идет расчет ..."));
    QCOMPARE(w.eReady->text(), QString("Расчет прерван"));
    QCOMPARE(w.OutputModel()->Cell(kResultBx, 14), before);
    QVERIFY(w.bPlots->isEnabled());
  }

  void thePictureShowsEverySetInItsColour() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.tcPages->setCurrentWidget(w.iSystem);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage picture = w.iSystem->grab().toImage();
    for (const SetAxis axis : kSetAxes) {
      // The lines' middles in the set's colour, their edges blended.
      const QColor colour = ThreeAxisPicture::ColourOf(axis);
      int pixels = 0;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const QColor c = picture.pixelColor(x, y);
          pixels += std::abs(c.red() - colour.red()) <= 40 && std::abs(c.green() - colour.green()) <= 40 &&
                    std::abs(c.blue() - colour.blue()) <= 40;
        }
      }
      QVERIFY2(pixels > 100, NameOf(axis));
    }
    // Every corner lies inside the picture.
    const ThreeAxisCoils& coils = w.iSystem->Coils();
    const QRectF inside(0, 0, w.iSystem->width(), w.iSystem->height());
    for (const SetAxis axis : kSetAxes) {
      const CoilTable& t = coils.Of(axis);
      for (int i = 1; i <= t.n; ++i) {
        for (const long double u : {-t.a[i] / 2, t.a[i] / 2}) {
          const Triple<long double> p = FromSetFrame<long double>(axis, u, t.b[i] / 2, t.dz[i]);
          QVERIFY(inside.contains(w.iSystem->Project(p.x, p.y, p.z, inside.size())));
        }
      }
    }
    // A table typed into changes the picture.
    w.InputModel(SetAxis::Z)->setData(w.InputModel(SetAxis::Z)->index(2, kCoilA), "", Qt::EditRole);
    QCOMPARE(w.iSystem->Coils().Of(SetAxis::Z).n, 1);
  }

  void closingTheMainWindowClosesThisOneToo() {
    OpenCage();
    QVERIFY(Window().isVisible());
    Main().close();
    QVERIFY(!Window().isVisible());
  }

  // The main window asked to close during this window's run cancels the
  // run and closes when it has ended.
  void closingTheMainWindowDuringARunCancelsIt() {
    OpenCage();
    ThreeAxisWindow& w = Window();
    w.Runner()->SetDelay(std::chrono::milliseconds(0));
    connect(w.Runner(), &LongRun::progressShown, this, [&](ProgressDialog*) {
      QCloseEvent close;
      QCoreApplication::sendEvent(Main().windowHandle(), &close);
    });
    w.bCalc->click();
    disconnect(w.Runner(), &LongRun::progressShown, this, nullptr);
    QVERIFY(!w.Runner()->Running());
    QVERIFY(!Main().isVisible());
    QVERIFY(!w.isVisible());
    QCOMPARE(w.eReady->text(), QString("Расчет прерван"));
  }

  // A change of the decimal separator: the scales shown as they stand and
  // the start texts follow it, texts loaded or typed stay.
  void theWindowFollowsTheSeparator() {
    Open();
    OpenProject(WriteCageProject(folder_->path(), QStringLiteral("cage"), {0.5L, 1, 2}));
    ThreeAxisWindow& w = Window();
    w.eScale[2]->setText("3");
    w.RangeEdit(kZmax)->setText("0.25");
    QEvent change(QEvent::LocaleChange);
    for (const bool comma : {false, true, false}) {
      const QString before = w.RangeEdit(kXmin)->text();
      QLocale::setDefault(comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
      QApplication::sendEvent(&w, &change);
      QCOMPARE(w.workspace().results.decimalSeparator, std::string(comma ? "," : "."));
      QCOMPARE(w.eScale[0]->text(), QString(comma ? "0,5" : "0.5"));
      QCOMPARE(w.eScale[1]->text(), QString("1"));
      QCOMPARE(w.eScale[2]->text(), QString("3"));
      QCOMPARE(w.RangeEdit(kXmin)->text(), before);
      QCOMPARE(w.RangeEdit(kZmax)->text(), QString("0.25"));
      QCOMPARE(w.workspace().Set(SetAxis::X).decimalSeparator, std::string(comma ? "," : "."));
    }
    QLocale::setDefault(QLocale::system());
  }
};

ZELMAR_UI_TEST(ThreeAxisWindowTest);

}  // namespace zelmar::ui::test

#include "ThreeAxisWindowTest.moc"
