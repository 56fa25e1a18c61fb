// Where the windows open: wholly on the screen they appear on, frame
// included. The suite runs on the screens of Screens.json: 1280 x 1000 and
// 1024 x 768 to its right; windows get the offscreen platform's frames.
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "tests/ui/UiFixture.h"
#include "ui/DesignDialog.h"
#include "ui/FieldExportUi.h"
#include "ui/InductanceWindow.h"
#include "ui/LongRun.h"
#include "ui/Look.h"
#include "ui/Placement.h"
#include "ui/PlotsWindow.h"
#include "ui/ThreeAxisWindow.h"

namespace zelmar::ui::test {

namespace {

// The frame of a shown window lies within the screen that holds its centre.
QString OffScreen(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) return QString("%1: its centre is on no screen").arg(window.windowTitle());
  const QRect room = screen->availableGeometry();
  if (room.contains(frame)) return QString();
  return QString("%1: frame (%2, %3) %4 x %5 is not within (%6, %7) %8 x %9")
      .arg(window.windowTitle())
      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
      .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
}

QScreen* ScreenNamed(const char* name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QLatin1String(name)) return screen;
  }
  return nullptr;
}

}  // namespace

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (ScreenNamed("Left") == nullptr || ScreenNamed("Right") == nullptr) {
      QSKIP("needs the screens of tests/ui/Screens.json (QT_QPA_PLATFORM=offscreen:configfile=...)");
    }
  }
  void cleanup() {
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void fitWithinMovesAndLimitsTheFrameOntoTheScreen() {
    const QMargins frame(1, 20, 1, 5);  // a title bar and thin borders
    const QRect left(0, 0, 1280, 1000), right(1280, 0, 1024, 768), belowPanel(0, 30, 1280, 970);
    struct Case {
      const char* what;
      QRect client, available;
      QSize minimum;
      QRect expected;
    };
    const Case cases[] = {
        {"a window within the screen stays", {100, 100, 400, 300}, left, {}, {100, 100, 400, 300}},
        {"the plots window that ran past the bottom moves up", {2, 275, 1120, 740}, left, {},
         {2, 255, 1120, 740}},
        {"a window left of and above the screen moves in", {-50, -10, 400, 300}, left, {},
         {1, 20, 400, 300}},
        {"a window larger than the screen is made smaller", {0, 0, 1500, 1200}, left, {600, 400},
         {1, 20, 1278, 975}},
        {"one that cannot shrink enough keeps its top left on the screen", {300, 200, 1500, 1200}, left,
         {1400, 1100}, {1, 20, 1400, 1100}},
        {"a window past the right edge of the second screen stays on it", {2000, 100, 500, 300}, right,
         {}, {1803, 100, 500, 300}},
        {"a title bar under a panel comes out below it", {100, 10, 400, 300}, belowPanel, {},
         {100, 50, 400, 300}},
        {"a window that fills the screen exactly stays", {1, 20, 1278, 975}, left, {}, {1, 20, 1278, 975}},
    };
    for (const Case& c : cases) {
      QCOMPARE(FitWithin(c.client, frame, c.available, c.minimum), c.expected);
    }
  }

  void aWindowLargerThanItsScreenOpensLimitedToIt() {
    QWidget window;
    window.setWindowTitle("large");
    window.resize(1600, 1200);
    window.move(1300, 50);  // its centre on the right-hand screen
    KeepOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(OffScreen(window).isEmpty(), qPrintable(OffScreen(window)));
    QCOMPARE(QGuiApplication::screenAt(window.frameGeometry().center()), ScreenNamed("Right"));
    QVERIFY(window.width() < 1600 && window.height() < 1200);
  }

  void aWindowOutsideTheScreensOpensMovedOntoOne() {
    struct Case {
      const char* what;
      QPoint at;
      const char* screen;
    };
    const Case cases[] = {{"below every screen", {-800, 2000}, "Left"},
                          {"partly past the right-hand screen's corner", {2200, 600}, "Right"},
                          {"partly above the left-hand screen", {400, -150}, "Left"}};
    for (const Case& c : cases) {
      QWidget window;
      window.setWindowTitle(c.what);
      window.resize(500, 300);
      window.move(c.at);
      KeepOnScreen(&window);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY2(OffScreen(window).isEmpty(), qPrintable(OffScreen(window)));
      QCOMPARE(QGuiApplication::screenAt(window.frameGeometry().center())->name(), QString(c.screen));
    }
  }

  // The windows the tool bar opens, the progress dialog, the file dialogs
  // and the error box, over a main window low on the 1000-pixel screen.
  void theProgramsWindowsOpenWhollyOnTheScreen() {
    Program program;
    TfZelmar_V10& main = program.main;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY2(OffScreen(main).isEmpty(), qPrintable(OffScreen(main)));
    main.move(40, 1000 - main.frameGeometry().height());
    QVERIFY2(OffScreen(main).isEmpty(), qPrintable(OffScreen(main)));
    program.TypeTwoCoilsAndRange();
    main.bCalc->click();

    main.tbPlots->click();
    PlotsWindow* plots = main.Plots();
    QVERIFY(QTest::qWaitForWindowExposed(plots));
    QVERIFY2(OffScreen(*plots).isEmpty(), qPrintable(OffScreen(*plots)));
    // Over the main window: centred across it, moved up only as far as the
    // screen asks.
    QCOMPARE(plots->frameGeometry().center().x(), main.frameGeometry().center().x());
    QCOMPARE(plots->frameGeometry().bottom(), ScreenNamed("Left")->availableGeometry().bottom());

    main.tbInformation->click();
    {
      NextMessageBox discard(QMessageBox::Discard);  // the typed table
      main.tbNewInputFile->click();
      QVERIFY(discard.shown);
    }
    main.tbDesign->click();
    main.tbInductance->click();
    main.tbThreeAxis->click();
    main.ThreeAxis()->bDesignCage->click();
    QWidget* design = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<DesignDialog*>(w); d != nullptr && !d->CageMode()) design = w;
    }
    QVERIFY(design != nullptr);
    for (QWidget* window : {static_cast<QWidget*>(&program.information), static_cast<QWidget*>(&program.input),
                            design, static_cast<QWidget*>(main.Inductance()),
                            static_cast<QWidget*>(main.ThreeAxis()),
                            static_cast<QWidget*>(main.ThreeAxis()->CageDesign())}) {
      QVERIFY(window->isVisible());
      QVERIFY2(OffScreen(*window).isEmpty(), qPrintable(OffScreen(*window)));
    }

    // The progress dialog, shown as the run starts.
    QString progress = "not shown";
    main.Runner()->SetDelay(std::chrono::milliseconds(0));
    connect(main.Runner(), &LongRun::progressShown, this,
            [&](ProgressDialog* dialog) { progress = OffScreen(*dialog); });
    main.bCalc->click();
    QVERIFY2(progress.isEmpty(), qPrintable(progress));

    // The Open, Save and Export dialogs of the main window.
    DialogFileChooser files(&main);
    DialogExportChooser exporter(&main);
    // And the project dialogs of the three-axis window.
    DialogFileChooser projects(main.ThreeAxis(), ProjectFileFilters());
    for (QFileDialog* dialog : {files.OpenDialog1, files.SaveDialog1, exporter.ExportDialog1, projects.OpenDialog1,
                                projects.SaveDialog1}) {
      dialog->setProperty("expectedByTest", true);
      QString placed = "not shown";
      QTimer::singleShot(0, dialog, [&] {
        placed = OffScreen(*dialog);
        dialog->reject();
      });
      if (dialog == files.OpenDialog1) files.ChooseOpenFile();
      if (dialog == files.SaveDialog1) files.ChooseSaveFile();
      if (dialog == projects.OpenDialog1) projects.ChooseOpenFile();
      if (dialog == projects.SaveDialog1) projects.ChooseSaveFile();
      if (dialog == exporter.ExportDialog1) exporter.ChooseExportFile();
      QVERIFY2(placed.isEmpty(), qPrintable(placed));
    }
  }

  // The window manager cuts a title that does not fit its title bar.
  void theWindowsAreWideEnoughForTheirTitles() {
    Program program;
    program.TypeTwoCoilsAndRange();
    program.main.bCalc->click();
    program.main.tbPlots->click();
    program.main.tbDesign->click();
    program.main.tbInductance->click();
    program.main.tbThreeAxis->click();
    program.main.ThreeAxis()->bDesignCage->click();
    ProgressDialog progress(&program.main);
    DialogFileChooser files(&program.main);
    DialogExportChooser exporter(&program.main);
    DialogFileChooser projects(program.main.ThreeAxis(), ProjectFileFilters());
    std::vector<QWidget*> windows = {&program.main, &program.information, &program.input,
                                     program.main.Plots(), program.main.Inductance(), &progress, files.OpenDialog1,
                                     files.SaveDialog1, exporter.ExportDialog1, program.main.ThreeAxis(),
                                     projects.OpenDialog1, projects.SaveDialog1};
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<DesignDialog*>(w) != nullptr) windows.push_back(w);
    }
    QCOMPARE(windows.size(), 14u);
    for (QWidget* window : windows) {
      QVERIFY2(window->width() >= TitleBarWidth(window->windowTitle()),
               qPrintable(QString("%1: %2 px, the title needs %3 px")
                              .arg(window->windowTitle())
                              .arg(window->width())
                              .arg(TitleBarWidth(window->windowTitle()))));
    }
  }
};

ZELMAR_UI_TEST(PlacementTest);

}  // namespace zelmar::ui::test

#include "PlacementTest.moc"
