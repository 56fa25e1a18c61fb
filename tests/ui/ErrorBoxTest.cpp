// The error box: its text and caption, and errors escaping event handlers.
#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "numeric/Errors.h"
#include "tests/ui/UiFixture.h"
#include "ui/ErrorBox.h"

namespace zelmar::ui::test {

namespace {
// A widget whose handler of a user event fails.
class FailingWidget : public QWidget {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw zelmar::InOutError(5);
    return QWidget::event(event);
  }
};
}  // namespace

class ErrorBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { TakeErrors(); }

  void fullStopAfterALastCharacterAboveThePoint_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("quote") << "value 'x'"
                           << "value 'x'";
    QTest::newRow("digit") << "I/O error 32"
                           << "I/O error 32.";
    QTest::newRow("already a point") << "Done."
                                     << "Done.";
    QTest::newRow("closing parenthesis") << "List index out of bounds (3)"
                                         << "List index out of bounds (3)";
    QTest::newRow("minus") << "a -"
                           << "a -";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("Cyrillic") << "Ошибка"
                              << "Ошибка.";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStopAfterALastCharacterAboveThePoint() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

  void anErrorEscapingAHandlerIsShownOnceUnderTheTitle() {
    FailingWidget widget;
    QEvent event(QEvent::User);
    QApplication::sendEvent(&widget, &event);
    const auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors.front().caption,
             QString("Программа расчета системы n соосных прямоугольных катушек Zelmar V1.0"));
    QCOMPARE(errors.front().text, QString("File access denied."));
    // The program goes on: the next event is handled as usual.
    QEvent show(QEvent::Show);
    QApplication::sendEvent(&widget, &show);
    QVERIFY(TakeErrors().empty());
  }

  void theBoxHasTheErrorIconAndOneOkButton() {
    const ErrorPresenter recorder = SetErrorPresenter({});
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    int buttons = 0;
    int width = 0;
    int captionWidth = -1;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      box->setProperty("expectedByTest", true);
      width = box->width();
      QFont bold = box->font();
      bold.setBold(true);
      captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      icon = box->icon();
      caption = box->windowTitle();
      text = box->text();
      buttons = static_cast<int>(box->buttons().size());
      box->button(QMessageBox::Ok)->click();
    });
    ShowErrorBox(QStringLiteral("File not found"));
    SetErrorPresenter(recorder);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(caption, ApplicationTitle());
    QCOMPARE(text, QString("File not found."));
    QCOMPARE(buttons, 1);
    // A short message still leaves room for the whole caption in the title
    // bar, which window managers draw bold beside an icon and three buttons
    // (some 100 px) and elide when it does not fit. Qt's own allowance (the
    // caption in the regular face and 50 px) cut it under openbox.
    QVERIFY(captionWidth > 0);
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QString("box %1 px, bold caption %2 px").arg(width).arg(captionWidth)));
  }

  void guardedShowsTheMessage() {
    Guarded([] { throw zelmar::ListIndexError(7); });
    const auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors.front().text, QString("List index out of bounds (7)"));
  }
};

ZELMAR_UI_TEST(ErrorBoxTest);

}  // namespace zelmar::ui::test

#include "ErrorBoxTest.moc"
