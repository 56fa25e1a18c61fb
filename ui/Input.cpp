#include "render/Translation.h"
#include "ui/Input.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "ui/ErrorBox.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/Zelmar_V10.h"

namespace zelmar::ui {

TfInput::TfInput(TfZelmar_V10& mainWindow, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      main_(mainWindow) {
  setObjectName(QStringLiteral("fInput"));
  setWindowTitle(QCoreApplication::translate("Zelmar", "Ввод входных данных для n одинаковых катушек"));
  setWindowIcon(InputIcon());
  setFont(WindowFont());
  setModal(false);
  // Wide enough for the window manager to show the whole title.
  setFixedSize(std::max(392, TitleBarWidth(windowTitle())), 243);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
  }

  // The start texts in the separator the program reads numbers with.
  const zelmar::IdenticalCoilsTexts start =
      zelmar::StartIdenticalCoilsTexts(main_.workspace().decimalSeparator);
  struct Row {
    const char* edit;
    const char* label;
    const std::string& text;
    const char* caption;
    QLineEdit** editMember;
    QLabel** labelMember;
  };
  const Row rows[] = {
      {"enn", "lInput_nn", start.nn, QT_TRANSLATE_NOOP("Zelmar", "Общее число катушек n"), &enn, &lInput_nn},
      {"edz", "lInput_dz", start.dz, QT_TRANSLATE_NOOP("Zelmar", "Расстояние между катушками по оси Z, м"), &edz, &lInput_dz},
      {"ea", "lInput_a", start.a, QT_TRANSLATE_NOOP("Zelmar", "Длина катушки a, м"), &ea, &lInput_a},
      {"eb", "lInput_b", start.b, QT_TRANSLATE_NOOP("Zelmar", "Ширина катушки b, м"), &eb, &lInput_b},
      {"eN", "lInput_N", start.N, QT_TRANSLATE_NOOP("Zelmar", "Число витков катушки N"), &eN, &lInput_N},
      {"eI", "lInput_I", start.I, QT_TRANSLATE_NOOP("Zelmar", "Ток через катушку I, А"), &eI, &lInput_I},
      {"eD", "lD", start.D, QT_TRANSLATE_NOOP("Zelmar", "Диаметр провода D, мм"), &eD, &lD},
      {"eRoe", "lRoe", start.Roe, QT_TRANSLATE_NOOP("Zelmar", "Удельное сопротивление провода Roe, Ом*м"), &eRoe, &lRoe},
  };
  int top = 8;
  for (const Row& row : rows) {
    auto* edit = new QLineEdit(QString::fromStdString(row.text), this);
    edit->setObjectName(QLatin1String(row.edit));
    edit->setGeometry(16, top, 73, 21);
    auto* label = new QLabel(Tr(row.caption), this);
    label->setObjectName(QLatin1String(row.label));
    label->adjustSize();
    label->move(104, top + 8);
    *row.editMember = edit;
    *row.labelMember = label;
    top += 24;
  }

  bInput = new QPushButton(QCoreApplication::translate("Zelmar", "Ввод-Выход"), this);
  bInput->setObjectName(QStringLiteral("bInput"));
  bInput->setGeometry(16, 208, 75, 25);
  bInput->setDefault(true);
  bInputClose = new QPushButton(QCoreApplication::translate("Zelmar", "Закрыть"), this);
  bInputClose->setObjectName(QStringLiteral("bInputClose"));
  bInputClose->setGeometry(104, 208, 75, 25);

  QWidget* order[] = {bInput, bInputClose, enn, edz, ea, eb, eN, eI, eD, eRoe};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  bInput->setFocus();

  connect(bInput, &QPushButton::clicked, this, [this] { Guarded([this] { bInputClick(); }); });
  connect(bInputClose, &QPushButton::clicked, this, [this] { bInputCloseClick(); });
}

zelmar::IdenticalCoilsTexts TfInput::Fields() const {
  zelmar::IdenticalCoilsTexts fields;
  fields.nn = enn->text().toStdString();
  fields.dz = edz->text().toStdString();
  fields.a = ea->text().toStdString();
  fields.b = eb->text().toStdString();
  fields.N = eN->text().toStdString();
  fields.I = eI->text().toStdString();
  fields.D = eD->text().toStdString();
  fields.Roe = eRoe->text().toStdString();
  return fields;
}

void TfInput::ShowFields(const zelmar::IdenticalCoilsTexts& fields) {
  auto show = [](QLineEdit* edit, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (edit->text() != value) edit->setText(value);
  };
  show(enn, fields.nn);
  show(edz, fields.dz);
  show(ea, fields.a);
  show(eb, fields.b);
  show(eN, fields.N);
  show(eI, fields.I);
  show(eD, fields.D);
  show(eRoe, fields.Roe);
}

void TfInput::FollowSeparator(const std::string& before, const std::string& after) {
  zelmar::IdenticalCoilsTexts fields = Fields();
  zelmar::FollowSeparator(fields, before, after);
  ShowFields(fields);
}

void TfInput::bInputClick() {
  main_.FillIdenticalCoils(Fields());
  hide();
}

void TfInput::bInputCloseClick() { hide(); }

}  // namespace zelmar::ui
