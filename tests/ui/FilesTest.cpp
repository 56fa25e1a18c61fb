// Open and Save through the window, with the dialogs answered by the test, in
// a temporary folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QTreeView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

#include "files/CoilDataFile.h"
#include "files/FileSystem.h"
#include "tests/ui/UiFixture.h"
#include "ui/FieldExportUi.h"

namespace zelmar::ui::test {

class FilesTest : public QObject, private ProgramInFolder {
  Q_OBJECT

 private:

  std::string PathOf(const QString& name) const {
    return QFile::encodeName(folder->filePath(name)).toStdString();
  }
  QByteArray Bytes(const QString& name) const {
    QFile file(folder->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  std::vector<QString> OutputCells() const {
    std::vector<QString> cells;
    for (int r = 1; r <= 100; ++r) {
      for (int c = 1; c <= 9; ++c) cells.push_back(program->Out(c, r));
    }
    return cells;
  }

 private slots:
  void init() {
    Start();
  }
  void cleanup() { Finish(); }

  void saveClearOpenCalculatesTheSame() {
    program->TypeTwoCoilsAndRange();
    program->main.bCalc->click();
    const std::vector<QString> results = OutputCells();
    const QString coil2 = program->In(1, 2);

    program->chooser->saveAnswer = SaveChoice{PathOf("coils.csv"), zelmar::SaveFormat::Point};
    program->main.tbSaveInputFile->click();
    QVERIFY(!Bytes("coils.csv").isEmpty());
    QVERIFY(!Bytes("coils_Range.csv").isEmpty());
    // «с точкой»: the point form of the shown text, whatever the locale.
    QVERIFY(Bytes("coils_Results.csv").contains(program->Out(8, 1).replace(u',', u'.').toLatin1()));
    QCOMPARE(QDir::current().canonicalPath(), QDir(folder->path()).canonicalPath());

    program->main.ClearInputData();
    program->main.bbClear->click();
    QVERIFY(program->In(1, 1).isEmpty());
    QCOMPARE(program->main.eXmin->text(), QString("0"));

    program->chooser->openAnswer = PathOf("coils.csv");
    program->main.tbOpenInputFile->click();
    QCOMPARE(program->main.eReady->text(), QString("Готов ..."));
    QCOMPARE(program->In(1, 2), coil2);
    QCOMPARE(program->main.eXmin->text(), program->Local("-0.1"));
    QCOMPARE(program->main.eZmax->text(), program->Local("0.25"));
    QVERIFY(program->Out(1, 1).isEmpty());

    program->main.bCalc->click();
    QVERIFY(OutputCells() == results);
  }

  void commaFormatWritesCommas() {
    program->TypeTwoCoilsAndRange();
    program->chooser->saveAnswer = SaveChoice{PathOf("comma.csv"), zelmar::SaveFormat::Comma};
    program->main.tbSaveInputFile->click();
    const QByteArray coils = Bytes("comma.csv");
    QVERIFY(coils.contains("0,25;0,4;0,3"));
    QVERIFY(!coils.contains("0.25"));
    QVERIFY(Bytes("comma_Range.csv").contains("-0,1;0,1;0,02"));
  }

  // «с точкой» writes points even where the window shows commas (ru_RU),
  // in each of the three files.
  void pointFormatWritesPoints() {
    program->TypeTwoCoilsAndRange();
    program->main.bCalc->click();
    program->chooser->saveAnswer = SaveChoice{PathOf("point.csv"), zelmar::SaveFormat::Point};
    program->main.tbSaveInputFile->click();
    const QByteArray coils = Bytes("point.csv");
    QVERIFY2(coils.contains("0.25;0.4;0.3"), coils.constData());
    QVERIFY(Bytes("point_Range.csv").contains("-0.1;0.1;0.02"));
    const QByteArray results = Bytes("point_Results.csv");
    const QByteArray header = results.left(results.indexOf("\r\n"));
    QVERIFY(results.size() > header.size() + 100);
    QVERIFY2(!results.mid(header.size()).contains(','), results.constData());
    QVERIFY(!coils.mid(coils.indexOf("\r\n")).contains(','));
  }

  void cancelledSaveWritesNothing() {
    program->TypeTwoCoilsAndRange();
    program->main.tbSaveInputFile->click();  // no answer: cancelled
    QVERIFY(QDir(folder->path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(program->In(8, 1), QString());  // the window was not read
  }

  void openOfAFileWithAnotherHeaderSaysSo() {
    QFile file(folder->filePath("other.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dz, m;a, m\r\n0;1");
    file.close();
    program->TypeTwoCoilsAndRange();
    program->chooser->openAnswer = PathOf("other.csv");
    NextMessageBox discard(QMessageBox::Discard);  // the typed table
    program->main.tbOpenInputFile->click();
    QVERIFY(discard.shown);
    // The file, the line and the header expected there are named.
    QCOMPARE(program->main.eReady->text(),
             QString("Неправильный формат файла: %1, строка 1: ожидается заголовок \"%2\"")
                 .arg(QString::fromStdString(zelmar::AbsolutePath(PathOf("other.csv"))),
                      QString::fromUtf8(zelmar::kCoilDataHeader)));
    QCOMPARE(program->In(2, 1), program->Local("0.4"));  // nothing cleared
  }

  void aFailingSaveShowsTheErrorAndKeepsTheFile() {
    program->TypeTwoCoilsAndRange();
    program->chooser->saveAnswer = SaveChoice{PathOf("keep.csv"), zelmar::SaveFormat::Point};
    program->main.tbSaveInputFile->click();
    const QByteArray saved = Bytes("keep.csv");

    program->main.eXmax->setText("abc");
    program->chooser->saveAnswer = SaveChoice{PathOf("keep.csv"), zelmar::SaveFormat::Point};
    NextMessageBox replace(QMessageBox::Yes);  // the three files of the first Save
    program->main.tbSaveInputFile->click();
    QVERIFY(replace.shown);
    const auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors.front().text, QString("Xmax: 'abc' is not a valid floating point value."));
    QCOMPARE(Bytes("keep.csv"), saved);
  }

  void theDialogsAreSetUpForCsvFiles() {
    DialogFileChooser chooser(nullptr);
    QCOMPARE(chooser.OpenDialog1->nameFilters(), QStringList{"Текстовые файлы csv (*.csv)"});
    QCOMPARE(chooser.OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(chooser.SaveDialog1->nameFilters(),
             (QStringList{"Текстовые файлы csv с точкой (*.csv)",
                          "Текстовые файлы csv с запятой (*.csv)"}));
    QCOMPARE(chooser.SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(chooser.SaveDialog1->defaultSuffix(), QString("csv"));
    // The window asks once for all the files Save replaces, not the dialog
    // for the chosen one alone.
    QVERIFY(chooser.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
  }

  void theSaveDialogRemembersItsFileAndFilter() {
    DialogFileChooser chooser(nullptr);
    QFileDialog* dialog = chooser.SaveDialog1;
    dialog->setProperty("expectedByTest", true);
    const QString plain = folder->filePath("plain");
    QTimer::singleShot(0, dialog, [&] {
      dialog->selectNameFilter(SaveFilterComma());
      dialog->selectFile(plain);
      static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    const std::optional<SaveChoice> first = chooser.ChooseSaveFile();
    QVERIFY(first.has_value());
    QCOMPARE(QString::fromStdString(first->file), plain + ".csv");  // the default extension
    QVERIFY(first->format == zelmar::SaveFormat::Comma);
    QCOMPARE(QDir::current().canonicalPath(), QDir(folder->path()).canonicalPath());

    QString filterShown, fileShown;
    QTimer::singleShot(0, dialog, [&] {
      filterShown = dialog->selectedNameFilter();
      fileShown = dialog->selectedFiles().value(0);
      dialog->reject();
    });
    QVERIFY(!chooser.ChooseSaveFile().has_value());
    QCOMPARE(filterShown, SaveFilterComma());
    QCOMPARE(fileShown, plain + ".csv");
  }

  // The Save dialog offers the name of the coil file last saved or opened
  // through the window (a file Open refused leaves it as it was).
  void theSaveDialogOffersTheFileOpenedOrSavedLast() {
    auto owned = std::make_unique<DialogFileChooser>(&program->main);
    DialogFileChooser& chooser = *owned;
    program->main.SetFileChooser(std::move(owned));
    for (QFileDialog* dialog : {chooser.OpenDialog1, chooser.SaveDialog1}) {
      dialog->setProperty("expectedByTest", true);
    }
    program->TypeTwoCoilsAndRange();
    QDir::setCurrent(folder->path());
    auto answer = [](QFileDialog* dialog, const QString& file) {
      // The name typed (the file is in the working directory) and confirmed.
      QTimer::singleShot(0, dialog, [dialog, file] {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as its button does
      });
    };
    auto offered = [&] {
      QString name;
      QTimer::singleShot(0, chooser.SaveDialog1, [&] {
        name = chooser.SaveDialog1->findChild<QLineEdit*>("fileNameEdit")->text();
        chooser.SaveDialog1->reject();
      });
      program->main.tbSaveInputFile->click();
      return name;
    };
    QFile notes(folder->filePath("notes.csv"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a coil file\r\n");
    notes.close();
    struct Step {
      const char* what;
      QFileDialog* dialog;
      const char* file;
      const char* offered;
    };
    const Step steps[] = {
        {"a save", chooser.SaveDialog1, "first.csv", "first.csv"},
        {"a second save", chooser.SaveDialog1, "second.csv", "second.csv"},
        {"an open after the saves", chooser.OpenDialog1, "first.csv", "first.csv"},
        {"a save after the open", chooser.SaveDialog1, "third.csv", "third.csv"},
        {"an open of a file of another kind", chooser.OpenDialog1, "notes.csv", "third.csv"},
        {"an open of a file that is not there", chooser.OpenDialog1, "missing.csv", "third.csv"},
        {"an open again", chooser.OpenDialog1, "second.csv", "second.csv"},
    };
    for (const Step& step : steps) {
      answer(step.dialog, step.file);
      (step.dialog == chooser.SaveDialog1 ? program->main.tbSaveInputFile : program->main.tbOpenInputFile)
          ->click();
      QVERIFY2(TakeErrors().empty(), step.what);
      QCOMPARE(offered(), QString(step.offered));
    }
  }

  // The Export dialog has its title and offers a name: the coil file's with
  // the format's suffix before the first export, then the one exported.
  void theExportDialogHasItsTitleAndOffersAName() {
    std::string dataFile;
    DialogExportChooser exporter(nullptr, [&] { return dataFile; });
    QFileDialog* dialog = exporter.ExportDialog1;
    dialog->setProperty("expectedByTest", true);
    QCOMPARE(dialog->windowTitle(), QString("Экспорт всех точек сетки"));
    QDir::setCurrent(folder->path());
    auto offered = [&] {
      QString name;
      QTimer::singleShot(0, dialog, [&] {
        name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
      });
      exporter.ChooseExportFile();
      return name;
    };
    QCOMPARE(offered(), QString("Zelmar.hdf"));
    dataFile = QFile::encodeName(folder->filePath("helmholtz.csv")).toStdString();
    QCOMPARE(offered(), QString("helmholtz.hdf"));
    QTimer::singleShot(0, dialog, [&] {
      dialog->selectNameFilter(ExportFilterCsv());
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("grid.csv");
      static_cast<QDialog*>(dialog)->accept();
    });
    QVERIFY(exporter.ChooseExportFile().has_value());
    QCOMPARE(offered(), QString("grid.csv"));
  }

  // The file list's size, type and date, its headers and the places beside
  // it show their texts whole ("13...ты" was "13 байты" cut).
  void theFileDialogsShowTheirColumnsWhole() {
    QTemporaryDir folder;
    for (const char* name : {"helmholtz_square_Results.csv", "helmholtz_square.hdf"}) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(13, 'x'));
    }
    DialogFileChooser chooser(nullptr);
    DialogExportChooser exporter(nullptr);
    for (QFileDialog* dialog : {chooser.OpenDialog1, chooser.SaveDialog1, exporter.ExportDialog1}) {
      dialog->setDirectory(folder.path());
      dialog->show();
      auto* list = dialog->findChild<QTreeView*>("treeView");
      QVERIFY(list != nullptr);
      QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) == 1);
      QTRY_VERIFY(!list->model()->index(0, 2, list->rootIndex()).data().toString().isEmpty());
      QHeaderView* header = list->header();
      for (int c = 0; c < 4; ++c) {
        const auto* view = static_cast<const QAbstractItemView*>(list);
        const int needed = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        QTRY_VERIFY2(header->sectionSize(c) >= needed,
                     qPrintable(QString("column %1: %2 px for %3 px of text")
                                    .arg(c)
                                    .arg(header->sectionSize(c))
                                    .arg(needed)));
      }
      auto* places = dialog->findChild<QListView*>("sidebar");
      QVERIFY(places != nullptr);
      QVERIFY(places->viewport()->width() >= places->sizeHintForColumn(0));
      dialog->hide();
    }
  }

  // A name shown in the Open dialog is selected, so that a typed name
  // replaces it instead of being appended to it.
  void theOpenDialogSelectsThePrefilledName() {
    DialogFileChooser chooser(nullptr);
    QFileDialog* dialog = chooser.OpenDialog1;
    dialog->setProperty("expectedByTest", true);
    const QString coils = folder->filePath("coils.csv");
    QTimer::singleShot(0, dialog, [&] {
      dialog->selectFile(coils);
      static_cast<QDialog*>(dialog)->accept();
    });
    QVERIFY(chooser.ChooseOpenFile().has_value());

    QString selected, typed;
    QTimer::singleShot(0, dialog, [&] {
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      selected = name->selectedText();
      QTest::keyClicks(name, "other.csv");
      typed = name->text();
      dialog->reject();
    });
    QVERIFY(!chooser.ChooseOpenFile().has_value());
    QCOMPARE(selected, QString("coils.csv"));
    QCOMPARE(typed, QString("other.csv"));
  }

  // The dialogs tell an entry's type by its kind and name, never by reading
  // it (a pseudo-file such as /proc/kmsg blocks its reader), in Russian, and
  // write sizes and dates the Russian way whatever the locale.
  // Qt shows a name completer's list when the folder's listing arrives, also
  // after a name typed fast and Enter closed the dialog: it must go again.
  void aCompleterListNeverOutlivesItsDialog() {
    DialogFileChooser chooser(nullptr);
    DialogExportChooser exporter(nullptr);
    for (QFileDialog* dialog : {chooser.OpenDialog1, chooser.SaveDialog1, exporter.ExportDialog1}) {
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr && name->completer() != nullptr);
      QWidget* list = name->completer()->popup();
      list->show();
      QTRY_VERIFY(!list->isVisible());
    }
  }

  // A name typed key by key shows the completer's list while the dialog is
  // up; Enter confirms the name and closes the dialog, and the list goes with
  // it. Under a window manager it stayed on the screen and ate the next
  // click on the main window.
  void aCompleterListShownWhileTypingGoesWithTheDialog() {
    QFile coils(folder->filePath("coils.csv"));
    QVERIFY(coils.open(QIODevice::WriteOnly));
    coils.close();
    QDir::setCurrent(folder->path());
    DialogFileChooser chooser(nullptr);
    QFileDialog* dialog = chooser.OpenDialog1;
    dialog->setProperty("expectedByTest", true);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name != nullptr && name->completer() != nullptr);
    QWidget* list = name->completer()->popup();
    // Keys go where the application sends them: to the list while it is up.
    auto type = [&](const QString& keys) {
      for (const QChar key : keys) {
        QWidget* target = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : name;
        QTest::keyClick(target, key.toLatin1());
      }
    };
    bool listed = false, listShown = false;
    QTimer::singleShot(0, dialog, [&] {
      // Typed by a person: the folder's listing has arrived by then.
      auto* files = dialog->findChild<QFileSystemModel*>();
      listed = QTest::qWaitFor(
          [&] { return files != nullptr && files->rowCount(files->index(folder->path())) > 0; }, 5000);
      type("coi");
      listShown = QTest::qWaitFor([&] { return list->isVisible(); }, 5000);
      type("ls.csv");
      QWidget* target = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : name;
      QTest::keyClick(target, Qt::Key_Return);
      if (dialog->isVisible()) dialog->reject();  // Enter did not confirm: the test fails below
    });
    const std::optional<std::string> chosen = chooser.ChooseOpenFile();
    QVERIFY(listed);
    QVERIFY(listShown);
    QVERIFY(chosen.has_value());
    QCOMPARE(QFile::decodeName(chosen->c_str()), folder->filePath("coils.csv"));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!list->isVisible());
    // Nor does the listing of the folder, arriving later, bring it back.
    QTest::qWait(200);
    QVERIFY(!list->isVisible());
    QVERIFY(QApplication::activePopupWidget() == nullptr);
  }

  void theDialogsTellTypesByNameInRussian() {
    QDir here(folder->path());
    QVERIFY(here.mkdir("sub"));
    auto write = [&](const QString& name, const QByteArray& bytes) {
      QFile file(here.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    };
    write("coils.csv", QByteArray(2048, 'x'));
    write("report", "%PDF-1.4\n");             // a PDF by its content
    write("picture.png", "dz;a;b\n");          // text named as a picture
    QCOMPARE(mkfifo(QFile::encodeName(here.filePath("pipe.csv")).constData(), 0600), 0);

    DialogFileChooser chooser(nullptr);
    DialogExportChooser exporter(nullptr);
    for (QFileDialog* dialog : {chooser.OpenDialog1, chooser.SaveDialog1, exporter.ExportDialog1}) {
      QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
      const QAbstractFileIconProvider* icons = dialog->iconProvider();
      QVERIFY(dynamic_cast<const NameOnlyIconProvider*>(icons) != nullptr);
      const struct {
        const char* name;
        const char* type;
      } cases[] = {{"sub", "Папка"},
                   {"coils.csv", "Файл csv"},
                   {"report", "Файл"},
                   {"picture.png", "Файл png"},
                   {"pipe.csv", "Особый файл"}};
      for (const auto& c : cases) {
        QCOMPARE(icons->type(QFileInfo(here.filePath(c.name))), QString(c.type));
        QVERIFY(!icons->icon(QFileInfo(here.filePath(c.name))).isNull());
      }
    }

    // The Open dialog's list of the folder, with Qt's texts in Russian.
    QFileDialog* dialog = chooser.OpenDialog1;
    QCOMPARE(dialog->labelText(QFileDialog::FileType), QString("Типы файлов:"));
    QCOMPARE(dialog->labelText(QFileDialog::Reject), QString("Отмена"));
    dialog->setDirectory(here.path());
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>("treeView");
    QVERIFY(list != nullptr);
    auto rowOf = [&](const QString& name) {
      const QAbstractItemModel* model = list->model();
      for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
        if (model->index(r, 0, list->rootIndex()).data().toString() == name) return r;
      }
      return -1;
    };
    QTRY_VERIFY(rowOf("coils.csv") >= 0 && rowOf("sub") >= 0);
    const QAbstractItemModel* model = list->model();
    auto cell = [&](const QString& name, int column) {
      return model->index(rowOf(name), column, list->rootIndex()).data().toString();
    };
    QTRY_COMPARE(cell("sub", 2), QString("Папка"));
    QTRY_COMPARE(cell("coils.csv", 2), QString("Файл csv"));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QCOMPARE(cell("coils.csv", 1), russian.formattedDataSize(2048));
    QCOMPARE(cell("coils.csv", 3),
             russian.toString(QFileInfo(here.filePath("coils.csv")).lastModified(),
                              QLocale::ShortFormat));
    dialog->hide();
  }
};

ZELMAR_UI_TEST(FilesTest);

}  // namespace zelmar::ui::test

#include "FilesTest.moc"
