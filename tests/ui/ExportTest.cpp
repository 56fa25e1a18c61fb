// «Экспорт»: enabled only while the table holds a run; writes every grid
// point of the run that was calculated (not of texts edited since) to the
// chosen file; reports the number of points in the status line; «Отмена» in
// its progress dialog stops it and writes nothing; an error is shown in the
// error box and writes nothing.
#include <QtTest>

#include "tests/ui/UiFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "ui/FieldExportUi.h"
#include "ui/LongRun.h"

namespace zelmar::ui::test {

namespace {

// Takes the place of the file dialog. A test stores the answer beforehand and reads from asked how
// often the window put the question.
class ScriptedExportChooser : public ExportChooser {
 public:
  std::optional<ExportChoice> ChooseExportFile() override {
    ++asked;
    // Each answer serves one question: the exchange leaves it empty, and an empty answer is what a
    // cancelled dialog gives.
    return std::exchange(answer, {});
  }
  std::optional<ExportChoice> answer;
  int asked = 0;
};

// Counts line feeds, so a last line without one would not count. A file that can't be opened gives
// -1, which no expected count equals.
int LinesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return static_cast<int>(file.readAll().count('\n'));
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  // Not owned: init hands the chooser to the main window, so this pointer must not be used once
  // program_ is reset.
  ScriptedExportChooser* chooser_ = nullptr;
  std::unique_ptr<QTemporaryDir> folder_;

  std::string PathOf(const char* name) const { return (folder_->path() + "/" + name).toStdString(); }
  // A failed QCOMPARE in here returns from this helper only; the calling test still runs on,
  // though it is marked as failed.
  void Calculate() {
    program_->TypeTwoCoilsAndRange();
    program_->main.bCalc->click();
    QCOMPARE(program_->main.eReady->text(), QStringLiteral("Готов ..."));
  }
  // The answer has to be in place before the click, because the chooser is asked while the click
  // is handled.
  void Export(const char* name, ExportFormat format) {
    chooser_->answer = ExportChoice{PathOf(name), format};
    program_->main.tbExport->click();
  }

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    program_ = std::make_unique<Program>();
    auto chooser = std::make_unique<ScriptedExportChooser>();
    chooser_ = chooser.get();
    program_->main.SetExportChooser(std::move(chooser));
    // Drops errors recorded before the test starts, so that cleanup judges this test alone.
    TakeErrors();
  }
  void cleanup() {
    // The window goes first, so an error raised while it closes counts too. A test that expects an
    // error must take it itself.
    program_.reset();
    QVERIFY(TakeErrors().empty());
  }

  void buttonFollowsTheResultTable() {
    TfZelmar_V10& main = program_->main;
    QCOMPARE(main.tbExport->text(), QStringLiteral("Экспорт"));
    QVERIFY(!main.tbExport->isEnabled());
    Calculate();
    QVERIFY(main.tbExport->isEnabled());
    main.bbClear->click();
    QVERIFY(!main.tbExport->isEnabled());
  }

  void writesEveryPointOfTheRunAndReportsIt() {
    Calculate();
    Export("map.csv", ExportFormat::Csv);
    // 11 x 1 x 6 points and the header.
    QCOMPARE(LinesOf(QString::fromStdString(PathOf("map.csv"))), 67);
    QCOMPARE(program_->main.eReady->text(), QStringLiteral("Экспорт завершен: 66 точек в map.csv"));
    // Exports a second time without calculating again: the first export must not use up the run.
    Export("map.hdf", ExportFormat::VtkHdf);
    QVERIFY(QFile::exists(QString::fromStdString(PathOf("map.hdf"))));
    QCOMPARE(program_->main.eReady->text(), QStringLiteral("Экспорт завершен: 66 точек в map.hdf"));
  }

  void writesTheRunNotTheTextsEditedSince() {
    Calculate();
    // A wider range typed afterwards, and read by Save, is not the run.
    program_->TypeRange({"-0.2", "0.2", "0.02", "0", "0", "0.1", "0", "0.25", "0.05"});
    // The edited range has 21 x 1 x 6 = 126 points, which would give 127 lines; the 67 expected
    // below can only be the calculated run.
    program_->chooser->saveAnswer = SaveChoice{PathOf("coils.csv"), SaveFormat::Point};
    program_->main.tbSaveInputFile->click();
    Export("map.csv", ExportFormat::Csv);
    QCOMPARE(LinesOf(QString::fromStdString(PathOf("map.csv"))), 67);
  }

  void cancelledDialogWritesNothing() {
    Calculate();
    const QString status = program_->main.eReady->text();
    program_->main.tbExport->click();
    // Shows that the chooser really was asked; otherwise a dead button would pass the checks that
    // follow.
    QCOMPARE(chooser_->asked, 1);
    QCOMPARE(program_->main.eReady->text(), status);
    QVERIFY(QDir(folder_->path()).entryList(QDir::Files).isEmpty());
  }

  void cancelInTheProgressDialogWritesNothing() {
    Calculate();
    LongRun* runner = program_->main.Runner();
    runner->SetDelay(std::chrono::milliseconds(0));
    QString label;
    // The slot runs inside the click made by Export and writes to a local, hence the disconnect
    // afterwards. If the dialog never appears, label stays empty and its comparison fails.
    auto connection = connect(runner, &LongRun::progressShown, this, [&](ProgressDialog* dialog) {
      label = dialog->lProgress->text();
      dialog->bCancel->click();
    });
    Export("map.hdf", ExportFormat::VtkHdf);
    disconnect(connection);
    QCOMPARE(label, QStringLiteral("Идет экспорт ..."));
    QCOMPARE(program_->main.eReady->text(), QStringLiteral("Экспорт прерван"));
    // Hidden files are listed too, so a partial file under a dotted name would be noticed.
    QVERIFY(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The run is still there to export.
    QVERIFY(program_->main.tbExport->isEnabled());
  }

  void errorIsShownAndWritesNothing() {
    Calculate();
    // The folder "missing" does not exist, so the file can't be created. The last check lists
    // folders as well, so creating it would also fail the test.
    Export("missing/map.hdf", ExportFormat::VtkHdf);
    const std::vector<ShownError> errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors[0].text, QStringLiteral("Invalid filename."));
    QVERIFY(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  }

  // A known extension beats the filter, in either case of letters: map.h5 under the CSV filter
  // stays VtkHdf. Without one the filter decides and its extension is appended, even after an
  // unknown one: map.txt becomes map.txt.csv.
  void nameAndFilterGiveTheFormat() {
    const struct {
      const char* name;
      bool csvFilter;
      const char* path;
      ExportFormat format;
    } cases[] = {
        {"/d/map", false, "/d/map.hdf", ExportFormat::VtkHdf},
        {"/d/map", true, "/d/map.csv", ExportFormat::Csv},
        {"/d/map.h5", true, "/d/map.h5", ExportFormat::VtkHdf},
        {"/d/map.VTKHDF", true, "/d/map.VTKHDF", ExportFormat::VtkHdf},
        {"/d/map.csv", false, "/d/map.csv", ExportFormat::Csv},
        {"/d/map.txt", true, "/d/map.txt.csv", ExportFormat::Csv},
        {"/d/поле", false, "/d/поле.hdf", ExportFormat::VtkHdf},
    };
    for (const auto& c : cases) {
      const ExportChoice choice =
          ExportChoiceOf(QString::fromUtf8(c.name), c.csvFilter ? ExportFilterCsv() : ExportFilterVtkHdf());
      QCOMPARE(QString::fromStdString(choice.path), QString::fromUtf8(c.path));
      QCOMPARE(choice.format, c.format);
    }
  }

  // The last digit picks the form, except that endings 11 to 14 take "точек": 101 gives "точка",
  // but 111 gives "точек".
  void pointCountsReadAsRussian() {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1, "1 точка"},      {2, "2 точки"},     {4, "4 точки"},     {5, "5 точек"},
        {11, "11 точек"},    {12, "12 точек"},   {14, "14 точек"},   {21, "21 точка"},
        {22, "22 точки"},    {111, "111 точек"}, {101, "101 точка"}, {1000000, "1000000 точек"},
    };
    for (const auto& [points, text] : cases) QCOMPARE(QString::fromStdString(PointCountText(points)), QString::fromUtf8(text));
  }
};

ZELMAR_UI_TEST(ExportTest);

}  // namespace zelmar::ui::test

#include "ExportTest.moc"
