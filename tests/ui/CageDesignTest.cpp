// «Подобрать клетку...» of the three-axis window: the designer's dialog in its
// cage mode designs a cage of three nested square sets, «Применить» fills the
// window's three tables, the scales and the range, which then calculate with
// a diagonal coupling matrix; the nesting with its clearance is checked on
// the tables by this test's own mapping of the sets' frames; a refusal and a
// cancelled run leave the window's tables as they were.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <array>
#include <cmath>

#include "calc/NumberText.h"
#include "session/InputPanel.h"
#include "tests/ui/UiFixture.h"
#include "ui/Look.h"
#include "ui/DesignDialog.h"
#include "ui/TextGrid.h"
#include "ui/ThreeAxisWindow.h"

namespace zelmar::ui::test {

namespace {

using V3 = std::array<long double, 3>;

// Where a set's frame (u, v, w) lies in the cage: the index of the cage's
// axis (x 0, y 1, z 2) that holds u, v and w. The z set is the program's
// own frame; the x set has a along y, b along z and its axis along x; the y
// set a along z, b along x and its axis along y.
std::array<int, 3> FrameAxes(SetAxis axis) {
  switch (axis) {
    case SetAxis::X: return {1, 2, 0};
    case SetAxis::Y: return {2, 0, 1};
    case SetAxis::Z: break;
  }
  return {0, 1, 2};
}

}  // namespace

class CageDesignTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;

  ThreeAxisWindow& Window() { return *program_->main.ThreeAxis(); }
  DesignDialog& Dialog() {
    DesignDialog* dialog = Window().CageDesign();
    if (dialog == nullptr) qFatal("no cage dialog");
    return *dialog;
  }
  const std::string& Separator() { return program_->main.workspace().decimalSeparator; }
  QString Local(const QString& dotted) { return program_->Local(dotted); }
  long double Read(const QString& text) { return ReadReal(text.trimmed().toStdString(), Separator()); }
  void WaitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!Dialog().Running() && Dialog().bDesign->isEnabled(), 60000); }

  // A pair cage: two coils a set, a flat centre.
  void TypePairCage() {
    DesignDialog& d = Dialog();
    d.enn->setText("2");
    d.cbGoal->setCurrentIndex(0);
  }
  void Design() {
    Dialog().bDesign->click();
    WaitForTheEnd();
  }

  // The box a set's table fills in the cage's coordinates: half extents
  // along x, y, z (a/2 and b/2 across, the largest |dz| along its axis).
  V3 Extent(SetAxis axis) {
    TextTableModel* model = Window().InputModel(axis);
    V3 frame{0, 0, 0};  // u, v, w
    for (int row = 1; !model->Cell(kCoilDz, row).isEmpty(); ++row) {
      frame[0] = std::max(frame[0], Read(model->Cell(kCoilA, row)) / 2);
      frame[1] = std::max(frame[1], Read(model->Cell(kCoilB, row)) / 2);
      frame[2] = std::max(frame[2], std::fabs(Read(model->Cell(kCoilDz, row))));
    }
    V3 cage{};
    const std::array<int, 3> axes = FrameAxes(axis);
    for (std::size_t k = 0; k < 3; ++k) cage[static_cast<std::size_t>(axes[k])] = frame[k];
    return cage;
  }

  // Every set inside another reaches, along each of the outer set's two
  // lateral axes, no further than its half side less the clearance.
  void CheckNesting(const std::array<SetAxis, 3>& order, long double clearance) {
    for (std::size_t o = 0; o < 3; ++o) {
      const V3 outer = Extent(order[o]);
      const std::array<int, 3> lateral = FrameAxes(order[o]);
      for (std::size_t i = o + 1; i < 3; ++i) {
        const V3 inner = Extent(order[i]);
        for (const int across : {lateral[0], lateral[1]}) {
          const long double room = outer[static_cast<std::size_t>(across)] - clearance;
          const long double reach = inner[static_cast<std::size_t>(across)];
          QVERIFY2(reach <= room + 1e-12L,
                   qPrintable(QString("set %1 inside %2 along axis %3: %4 > %5")
                                  .arg(NameOf(order[i]))
                                  .arg(NameOf(order[o]))
                                  .arg(across)
                                  .arg(static_cast<double>(reach), 0, 'g', 17)
                                  .arg(static_cast<double>(room), 0, 'g', 17)));
        }
      }
    }
  }

  // The texts of the three tables and the range as the window holds them.
  QStringList TablesAndRange() {
    QStringList texts;
    for (const SetAxis axis : kSetAxes) {
      TextTableModel* model = Window().InputModel(axis);
      for (int row = 1; row <= 4; ++row)
        for (int c = kCoilDz; c <= kCoilRoe; ++c) texts << model->Cell(c, row);
    }
    for (int f = 0; f < kRangeFieldCount; ++f) texts << Window().RangeEdit(f)->text();
    return texts;
  }

 private slots:
  void init() {
    QLocale::setDefault(QLocale::system());
    program_ = std::make_unique<Program>();
    program_->main.tbThreeAxis->click();
    Window().bDesignCage->click();
  }
  void cleanup() {
    program_.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void opensInItsCageModeFromTheThreeAxisWindow() {
    QCOMPARE(Window().bDesignCage->text(), QString("Подобрать клетку..."));
    DesignDialog& d = Dialog();
    QVERIFY(d.isVisible());
    QVERIFY(!d.isModal());
    QVERIFY(d.CageMode());
    QCOMPARE(d.windowTitle(), QString("Подбор клетки из трех наборов катушек"));
    // Square sets: no b; the order from the outside in and the clearance.
    QVERIFY(d.eb == nullptr);
    QVERIFY(d.findChild<QLabel*>("lb") == nullptr);
    QStringList orders;
    for (int i = 0; i < d.cbOrder->count(); ++i) orders << d.cbOrder->itemText(i);
    QCOMPARE(orders, QStringList({"zyx", "zxy", "yzx", "yxz", "xzy", "xyz"}));
    QVERIFY(d.eClearance->text().isEmpty());
    QCOMPARE(d.ea->text(), QString("1"));
    QCOMPARE(d.eHX->text(), Local("0.2"));
    QVERIFY(!d.bApply->isEnabled());
    // It fits the smaller screen, 1024 x 768, with a frame and title bar.
    QVERIFY(d.width() <= 1024 - 16 && d.height() <= 768 - 48);
    // A second click brings the same dialog; the main window's own
    // designer is another one, for a single set.
    Window().bDesignCage->click();
    QCOMPARE(Window().CageDesign(), &d);
    program_->main.tbDesign->click();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* other = qobject_cast<DesignDialog*>(w); other != nullptr && other != &d) QVERIFY(!other->CageMode());
  }

  // On the smaller screen (1024 x 768 less the frame) the window's input
  // panel is at its narrowest: its buttons, the cage's among them, lie
  // within it whole and apart.
  void theButtonsStayWholeOnTheSmallerScreen() {
    ThreeAxisWindow& w = Window();
    w.resize(1024 - 16, 768 - 48);
    QTest::qWait(20);
    const QWidget* panel = w.findChild<QWidget*>("pInput");
    QVERIFY(panel != nullptr);
    std::vector<std::pair<QString, QRect>> buttons;
    for (const QPushButton* b : panel->findChildren<QPushButton*>()) {
      if (!b->isVisible() || b->parentWidget() != panel) continue;
      buttons.emplace_back(b->text(), b->geometry());
      QVERIFY2(panel->rect().contains(b->geometry()), qPrintable(b->text()));
      QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->text()));
    }
    QVERIFY(buttons.size() >= 6);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j)
        QVERIFY2(!buttons[i].second.intersects(buttons[j].second),
                 qPrintable(buttons[i].first + " / " + buttons[j].first));
  }

  // The cage designer resized to the smaller screen (1024 x 768 less the
  // frame) keeps its report, buttons and status whole within it.
  void theDialogFitsTheSmallerScreen() {
    DesignDialog& d = Dialog();
    QVERIFY(d.maximumWidth() > d.minimumSizeHint().width());
    QVERIFY(d.minimumSizeHint().width() <= 1024 - 16 && d.minimumSizeHint().height() <= 768 - 48);
    d.resize(1024 - 16, 768 - 48);
    QCOMPARE(d.size(), QSize(1024 - 16, 768 - 48));
    for (QWidget* w : std::initializer_list<QWidget*>{d.mReport, d.bDesign, d.bCancel, d.bApply, d.bClose,
                                                      d.lStatus, d.pbDesign}) {
      const auto at = [&] { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
      // The layout follows the new size when its posted request is handled.
      QTRY_VERIFY2(w->isVisible() && d.rect().contains(at()) && at().width() >= w->minimumSizeHint().width(),
                   qPrintable(w->objectName()));
    }
    QCOMPARE(d.mReport->font(), TableFont());  // the desktop's own, not the narrowed window face
  }

  // Designed and applied for each of two orders: the tables, the scales and
  // the range filled, «Расчет» works on them, the coupling matrix diagonal
  // and the sets nested with their clearance.
  void aPairCageFillsTheTablesThatThenCalculate() {
    struct Case {
      const char* order;
      std::array<SetAxis, 3> sets;
      const char* clearance;  // typed, "." for the user's separator
      long double metres;
    };
    const Case cases[] = {{"zyx", {SetAxis::Z, SetAxis::Y, SetAxis::X}, "", 0.01L},
                          {"xzy", {SetAxis::X, SetAxis::Z, SetAxis::Y}, "0.035", 0.035L}};
    for (const Case& c : cases) {
      DesignDialog& d = Dialog();
      TypePairCage();
      d.cbOrder->setCurrentText(c.order);
      d.eClearance->setText(Local(c.clearance));
      // A scale the window had: «Применить» sets it back to 1.
      Window().eScale[0]->setText(Local("2.5"));
      Window().bCalc->click();
      Design();
      QVERIFY2(d.bApply->isEnabled(), qPrintable(d.lStatus->text()));
      QVERIFY(d.lStatus->text().startsWith("Подбор закончен"));
      const QString report = d.mReport->toPlainText();
      QVERIFY(report.startsWith("Подбор клетки: три набора катушек, снаружи внутрь " +
                                QString("%1, %2, %3").arg(c.order[0]).arg(c.order[1]).arg(c.order[2])));
      QVERIFY2(report.contains(Local("зазор не меньше " + QString::number(static_cast<double>(c.metres)) + " м")),
               qPrintable(report.section('\n', 0, 0)));
      d.bApply->click();
      QVERIFY(!d.isVisible());

      ThreeAxisWindow& w = Window();
      QCOMPARE(w.eReady->text(), QString("Подобранная клетка занесена в таблицы наборов"));
      for (const SetAxis axis : kSetAxes) {
        TextTableModel* model = w.InputModel(axis);
        QVERIFY(!model->Cell(kCoilDz, 2).isEmpty());
        QVERIFY(model->Cell(kCoilDz, 3).isEmpty());
        // Square, symmetric about the centre.
        QCOMPARE(model->Cell(kCoilA, 1), model->Cell(kCoilB, 1));
        QCOMPARE(Read(model->Cell(kCoilDz, 1)), -Read(model->Cell(kCoilDz, 2)));
        QCOMPARE(w.eScale[IndexOf(axis)]->text(), QString("1"));
      }
      // The outer set has the side A.
      QCOMPARE(w.InputModel(c.sets[0])->Cell(kCoilA, 1), QString("1"));
      // The common region's grid, 21 levels a side, in the user's separator.
      for (const int axis : {0, 1, 2}) {
        QCOMPARE(w.RangeEdit(3 * axis)->text(), Local("-0.2"));
        QCOMPARE(w.RangeEdit(3 * axis + 1)->text(), Local("0.2"));
        QCOMPARE(w.RangeEdit(3 * axis + 2)->text(), Local("0.02"));
      }
      CheckNesting(c.sets, c.metres);
      if (QTest::currentTestFailed()) return;

      w.bCalc->click();
      QCOMPARE(w.eReady->text(), QString("Готов ..."));
      QVERIFY(!w.OutputModel()->Cell(1, 21 * 21 * 21).isEmpty());
      QVERIFY(w.Coupling().has_value());
      const Matrix3& m = *w.Coupling();
      for (std::size_t r = 0; r < 3; ++r) {
        QVERIFY(m[r][r] > 0);
        for (std::size_t col = 0; col < 3; ++col)
          if (col != r) QVERIFY2(std::fabs(m[r][col]) <= 1e-12L * m[r][r], qPrintable(QString("%1 %2").arg(r).arg(col)));
      }
      w.bDesignCage->click();
    }
  }

  // A refusal found in the run (a clearance that leaves the inner set no
  // room) and a refused number show their messages, in the user's
  // separator, and leave the window's tables and range as they were.
  void aRefusalIsShownAndNothingIsApplied() {
    DesignDialog& d = Dialog();
    TypePairCage();
    Design();
    d.bApply->click();
    const QStringList before = TablesAndRange();
    Window().bDesignCage->click();
    struct Case {
      const char* clearance;
      QString says;
    };
    const Case cases[] = {
        {"0.4", "Зазор " + Local("0.4") + " м не оставляет места для набора катушек x внутри набора y"},
        {"0.0x", "'" + Local("0.0x") + "'"},
        {"-0.01", "Зазор между наборами катушек не может быть отрицательным"},
    };
    for (const Case& c : cases) {
      d.eClearance->setText(Local(c.clearance));
      Design();
      QVERIFY2(d.lStatus->text().contains(c.says), qPrintable(d.lStatus->text()));
      QVERIFY(!d.bApply->isEnabled());
      QVERIFY(d.mReport->toPlainText().isEmpty());
      QVERIFY(!d.CageResult().has_value());
      d.bApply->click();
      QCOMPARE(TablesAndRange(), before);
    }
  }

  // «Отмена» ends the run with nothing to apply (a cage is whole or none).
  void cancelStopsTheRun() {
    DesignDialog& d = Dialog();
    const QStringList before = TablesAndRange();
    d.enn->setText("12");
    d.cbGoal->setCurrentIndex(1);
    d.bDesign->click();
    QVERIFY(d.bCancel->isEnabled());
    QVERIFY(!d.bDesign->isEnabled());
    d.bCancel->click();
    WaitForTheEnd();
    QVERIFY2(d.lStatus->text().contains("прерван"), qPrintable(d.lStatus->text()));
    QVERIFY(!d.bApply->isEnabled());
    QVERIFY(!d.CageResult().has_value());
    QCOMPARE(TablesAndRange(), before);
    // A design after it runs to its end.
    TypePairCage();
    d.cbGoal->setCurrentIndex(0);
    Design();
    QVERIFY2(d.bApply->isEnabled(), qPrintable(d.lStatus->text()));
  }

  // Closing the dialog during a run cancels it.
  void closingDuringARunCancelsIt() {
    DesignDialog& d = Dialog();
    d.enn->setText("12");
    d.cbGoal->setCurrentIndex(1);
    d.bDesign->click();
    QVERIFY(d.Running());
    d.close();
    QVERIFY(!d.Running());
    QVERIFY(d.bDesign->isEnabled());
    QVERIFY(!d.CageResult().has_value());
  }
};

ZELMAR_UI_TEST(CageDesignTest);

}  // namespace zelmar::ui::test

#include "CageDesignTest.moc"
