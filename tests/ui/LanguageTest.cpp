// The «Язык / Language» menu and the windows in the language shown: the
// choice is kept for the next start, every window speaks the language of
// the start, and no caption is cut at its window's geometry. The suite runs
// under en_US.UTF-8 too, where the windows speak English.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

#include "render/Translation.h"
#include "tests/ui/UiFixture.h"
#include "ui/ThreeAxisWindow.h"
#include "ui/Application.h"

namespace zelmar::ui::test {
namespace {

bool HasCyrillic(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  }
  return false;
}

// The caption of a label, a button or a group box where its text is wider
// than the room it has: the text is cut there.
QStringList CutCaptions(const QWidget& window) {
  QStringList cut;
  auto check = [&](const QWidget* w, QString text, int room) {
    text = text.trimmed();  // spaces at the ends show nothing
    if (!w->isVisibleTo(&window) || text.isEmpty() || text.contains(u'<') || text.contains(u'\n')) return;
    // A layout gives its widgets the room their texts ask for.
    if (w->parentWidget()->layout() != nullptr) return;
    const int width = QFontMetrics(w->font()).horizontalAdvance(text);
    if (width > room) cut << QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(width).arg(room);
  };
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->wordWrap()) continue;
    // The label's own width, and no further than its parent's right edge.
    const QWidget* parent = label->parentWidget();
    const int room = std::min(label->width(), parent->width() - label->x());
    check(label, label->text(), room);
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    // Room for the text inside the frame, or beside the indicator of a check
    // box or a radio button.
    const bool framed = qobject_cast<const QPushButton*>(button) != nullptr ||
                        qobject_cast<const QToolButton*>(button) != nullptr;
    const int frame = framed ? 8 : 20;
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    check(button, button->text().remove(u'&'), button->width() - frame - icon);
  }
  return cut;
}

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<Program>(); }
  void cleanup() {
    program_.reset();
    QSettings(QStringLiteral("zelmar"), QStringLiteral("zelmar")).remove(QStringLiteral("language"));
  }

  void menuKeepsTheChoiceForTheNextStart() {
    auto* button = program_->main.findChild<QToolButton*>(QStringLiteral("tbLanguage"));
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QString("Язык / Language"));
    QVERIFY(button->menu() != nullptr);
    auto* english = button->menu()->findChild<QAction*>(QStringLiteral("aEnglish"));
    auto* russian = button->menu()->findChild<QAction*>(QStringLiteral("aRussian"));
    QVERIFY(english != nullptr && russian != nullptr);
    // The start's language is checked.
    QCOMPARE(english->isChecked(), ShownLanguage() == Language::English);
    QCOMPARE(russian->isChecked(), ShownLanguage() == Language::Russian);

    english->trigger();
    QVERIFY(english->isChecked() && !russian->isChecked());
    QCOMPARE(ChosenLanguage(), Language::English);
    QCOMPARE(QSettings(QStringLiteral("zelmar"), QStringLiteral("zelmar")).value("language").toString(),
             QString("en"));
    russian->trigger();
    QCOMPARE(ChosenLanguage(), Language::Russian);
    QCOMPARE(QSettings(QStringLiteral("zelmar"), QStringLiteral("zelmar")).value("language").toString(),
             QString("ru"));
    // The status line says when a choice takes effect, and goes back to the
    // status when the start's language is chosen again.
    (ShownLanguage() == Language::English ? russian : english)->trigger();
    QVERIFY(program_->main.eReady->text().contains(ShownLanguage() == Language::English ? "по-русски" : "English"));
    (ShownLanguage() == Language::English ? english : russian)->trigger();
    QCOMPARE(program_->main.eReady->text(), CoreText(zelmar::kStatusReady));
    // The status the workspace holds stays the core's own text.
    QCOMPARE(program_->main.workspace().eReady, std::string(zelmar::kStatusReady));
  }

  void windowsSpeakTheLanguageOfTheStart() {
    const bool english = ShownLanguage() == Language::English;
    QCOMPARE(program_->main.bCalc->text(), QString(english ? "Calculate" : "Расчет"));
    QCOMPARE(program_->main.eReady->text(), QString(english ? "Ready ..." : "Готов ..."));
    QCOMPARE(program_->main.InputModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString(english ? "dz, m" : "dz, м"));
    // The table's own cell, which Save writes, is the same in both.
    QCOMPARE(program_->main.InputModel()->Cell(1, 0), QString("dz, м"));
    QCOMPARE(program_->main.lBav->text(), QString(english ? "Mean induction Bc, G" : "Средняя индукция Bc, Гс"));
    QCOMPARE(program_->information.windowTitle(), QString(english ? "Reference information" : "Справочная информация"));
    if (!english) return;
    // Every caption of every window in English.
    program_->main.tbPlotsClick();
    program_->main.tbDesignClick();
    program_->main.tbInductanceClick();
    program_->main.tbThreeAxisClick();
    program_->main.ThreeAxis()->bDesignCageClick();
    program_->information.show();
    program_->input.show();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      QVERIFY2(!HasCyrillic(window->windowTitle()), qPrintable(window->windowTitle()));
      for (const QLabel* label : window->findChildren<QLabel*>()) {
        // The information window quotes the files' headers, which stay Russian.
        if (label->text().contains(QStringLiteral(", м;")) || label->text().contains(QStringLiteral("Гс(Тл)"))) {
          continue;
        }
        QVERIFY2(!HasCyrillic(label->text()), qPrintable(label->objectName() + ": " + label->text()));
      }
      for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->objectName() == "tbLanguage") continue;
        QVERIFY2(!HasCyrillic(button->text()), qPrintable(button->objectName() + ": " + button->text()));
      }
    }
  }

  void errorBoxesSpeakTheLanguageOfTheStart() {
    program_->input.enn->setText("101");
    program_->input.bInput->click();
    const std::vector<ShownError> errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors.front().text, ShownLanguage() == Language::English
                                      ? QString("The number of coils n cannot be more than 100.")
                                      : QString("Число катушек n не может быть больше 100."));
  }

  void noCaptionIsCutAtItsWindowsGeometry() {
    program_->main.tbPlotsClick();
    program_->main.tbDesignClick();
    program_->main.tbInductanceClick();
    program_->main.tbThreeAxisClick();
    program_->main.ThreeAxis()->bDesignCageClick();
    program_->information.show();
    program_->input.show();
    QTest::qWait(50);
    QStringList cut;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) cut << CutCaptions(*window);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
  }

 private:
  std::unique_ptr<Program> program_;
};

ZELMAR_UI_TEST(LanguageTest);

}  // namespace
}  // namespace zelmar::ui::test

#include "LanguageTest.moc"
