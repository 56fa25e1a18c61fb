/*
 * Builds a help window of fixed text: group boxes of one-line labels that explain the coil inputs,
 * the file formats, the calculated values, a physical constant and the tool bar, with a picture of
 * the coil system and a close button. The constructor does all the work once, and closing by the
 * button only hides the result. Everything is placed by pixel coordinates on a content widget of
 * 942 by 753, which is handed to a scroll area after it has been filled. The two helpers make the
 * labels, and both take positions relative to the parent they are given. Texts are translated
 * while the constructor runs, so a translator has to be installed before the window is created.
 */
#include "render/Translation.h"
#include "ui/Information.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/SystemPicture.h"

namespace zelmar::ui {

namespace {

// One row of a group box. The struct holds bare pointers and copies no text, which suits the
// string literals passed below because they live as long as the program.
struct Line {
  // Becomes the label's object name, so it has to be Latin-1.
  const char* name;
  // Pixels from the top edge of the group box, frame and caption included; the first row of a full
  // box is at 16 to clear the caption.
  int top;
  // The untranslated source text; MakeGroup passes it through Tr when it creates the label.
  const char* text;
};

// Creates a group box and one label for each entry of lines. The geometry is in the parent's
// coordinates and its last two numbers are width and height, not a right and bottom edge. Rows are
// placed exactly at their top values, with no check that they fit the height or keep clear of each
// other, so adding a row means checking both by hand.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* caption, QRect geometry,
                     std::initializer_list<Line> lines, bool purpleCaption = false) {
  auto* group = new QGroupBox(Tr(caption), parent);
  group->setObjectName(QLatin1String(name));
  group->setGeometry(geometry);
  // setStyleSheet replaces the whole sheet, so the purple rule is joined to the common one instead
  // of being set by a second call. It comes last so that its colour wins over an equally specific
  // title rule before it.
  group->setStyleSheet(
      GroupBoxStyleSheet() +
      (purpleCaption ? QStringLiteral("QGroupBox::title { color: #800080; }") : QString()));
  for (const Line& line : lines) {
    auto* label = new QLabel(Tr(line.text), group);
    label->setObjectName(QLatin1String(line.name));
    label->move(8, line.top);
    // The room is what remains after the left indent of 8 and a margin of 3 at the right frame: a
    // box 313 wide gives its rows 302 pixels, one 281 wide gives 270.
    FitToWidth(label, geometry.width() - 8 - 3);
  }
  return group;
}

// Makes a single label at a free position. Unlike MakeGroup it shows the text as given, so the
// caller translates it first where that is needed. A label outside a layout is not sized to its
// text by itself, hence adjustSize.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->adjustSize();
  label->move(left, top);
  return label;
}

}  // namespace

// CustomizeWindowHint switches off the default title bar set, leaving just the hints listed after
// it: a title, the system menu and a close button, without minimize or maximize buttons.
// Qt::Window makes it a window in its own right, though the parent still owns it.
TfInformation::TfInformation(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fInformation"));
  setWindowTitle(QCoreApplication::translate("Zelmar", "Справочная информация"));
  setWindowIcon(InformationIcon());
  setFont(WindowFont());
  // Shown with show(), the window leaves the others usable, so the help can stay open beside the
  // work.
  setModal(false);
  // The contents at their size in a scroll area: on a screen lower than
  // the window (768 pixels with a title bar and panels) the window is made
  // smaller and its contents scroll.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("informationContent"));
  // The coordinates below are laid out for this size. The rightmost column ends at 648 + 281 = 929
  // and the lowest boxes at 496 + 249 = 745, so both fit inside.
  content->setFixedSize(942, 753);
  // The window can't grow past its contents, which would only add empty space around them. This
  // limit and the initial size repeat the content size and have to change together with it.
  setMaximumSize(942, 753);
  setMinimumSize(320, 240);
  resize(942, 753);
  move(18, 6);

  // QT_TRANSLATE_NOOP only marks a literal for the translation tools and yields it unchanged; the
  // lookup happens later in MakeGroup. Each row is a separate entry, so a sentence spread over two
  // rows is translated in two halves.
  gbInf = MakeGroup(content, "gbInf", QT_TRANSLATE_NOOP("Zelmar", "Программа Zelmar v1.0"), QRect(8, 8, 313, 121),
                    {
                        {"l1", 16, QT_TRANSLATE_NOOP("Zelmar", "Расчет магнитного поля осесимметричной системы")},
                        {"l2", 32, QT_TRANSLATE_NOOP("Zelmar", "n прямоугольных катушек в приближении тонкого витка.")},
                        {"l3", 48, QT_TRANSLATE_NOOP("Zelmar", "Ввод (вывод) конструктивных данных из файла (в файл)")},
                        {"l3_1", 64, QT_TRANSLATE_NOOP("Zelmar", "Ввод (вывод) диапазона расчета из файла (в файл)")},
                        {"l4", 80, QT_TRANSLATE_NOOP("Zelmar", "Вывод рассчитанных значений магн. индукции в файл")},
                        {"l5", 96, QT_TRANSLATE_NOOP("Zelmar", "Оперативный ввод для системы одинаковых катушек")},
                    },
                    true);
  // The second column starts at 8 + 313 + 7 = 328, which leaves a gap of 7 pixels after the first;
  // the rows of boxes keep the same gap, as in 8 + 121 + 7 = 136.
  gbContact = MakeGroup(content, "gbContact", QT_TRANSLATE_NOOP("Zelmar", "Контактная информация:"), QRect(328, 8, 313, 121),
                        {
                            {"lContact1", 16, QT_TRANSLATE_NOOP("Zelmar", "Zelmar V1.0: программа с открытыми")},
                            {"lContact2", 32, QT_TRANSLATE_NOOP("Zelmar", "исходными текстами.")},
                            {"lContact3", 48, QT_TRANSLATE_NOOP("Zelmar", "Описание, примеры и исходные тексты")},
                            {"lContact4", 64, QT_TRANSLATE_NOOP("Zelmar", "находятся в хранилище проекта.")},
                            {"lContact5", 80, QT_TRANSLATE_NOOP("Zelmar", "Сообщения об ошибках и предложения")},
                            {"lContact6", 96, QT_TRANSLATE_NOOP("Zelmar", "направляйте через список задач проекта.")},
                        },
                        true);
  // Rows step by 16 pixels. The step of 24 from 160 to 184 sets the calculation range apart from
  // the data of a coil.
  gbInput = MakeGroup(content, "gbInput", QT_TRANSLATE_NOOP("Zelmar", "Входные данные:"), QRect(8, 136, 313, 353),
                      {
                          {"lInput1", 16, QT_TRANSLATE_NOOP("Zelmar", "Номер катушки INDEX = i")},
                          {"lInput2", 32, QT_TRANSLATE_NOOP("Zelmar", "Сдвиг i-й катушки по оси Z от начала координат dz, м")},
                          {"lInput3", 48, QT_TRANSLATE_NOOP("Zelmar", "Длина i-й катушки (вдоль оси X) a, м")},
                          {"lInput4", 64, QT_TRANSLATE_NOOP("Zelmar", "Ширина i-й катушки (вдоль оси Y) b, м")},
                          {"lInput5", 80, QT_TRANSLATE_NOOP("Zelmar", "Число витков i-й катушки N")},
                          {"lInput6", 96, QT_TRANSLATE_NOOP("Zelmar", "Ток через i-ю катушку I, А")},
                          {"lInput7", 112, QT_TRANSLATE_NOOP("Zelmar", "Диаметр провода i-й катушки D, мм")},
                          {"Label4", 128, QT_TRANSLATE_NOOP("Zelmar", "Удельное сопротивление провода Roe, Ом*м")},
                          {"lInput8", 144, QT_TRANSLATE_NOOP("Zelmar", "Сопротивление i-й катушки R, Ом")},
                          {"lInput8_1", 160, QT_TRANSLATE_NOOP("Zelmar", "Напряжение на i-катушке U, В")},
                          {"lInput19", 184, QT_TRANSLATE_NOOP("Zelmar", "Диапазон расчета магнитной индукции по координатам:")},
                          {"lInput20", 200, QT_TRANSLATE_NOOP("Zelmar", "Начальное значение по оси абсцисс Xmin, м")},
                          {"lInput21", 216, QT_TRANSLATE_NOOP("Zelmar", "Конечное значение по оси абсцисс Xmax, м")},
                          {"lInput22", 232, QT_TRANSLATE_NOOP("Zelmar", "Шаг по оси абсцисс StepX, м")},
                          {"lInput23", 248, QT_TRANSLATE_NOOP("Zelmar", "Начальное значение по оси ординат Ymin, м")},
                          {"lInput24", 264, QT_TRANSLATE_NOOP("Zelmar", "Конечное значение по оси ординат Ymax, м")},
                          {"lInput25", 280, QT_TRANSLATE_NOOP("Zelmar", "Шаг по оси ординат StepY, м")},
                          {"lInput26", 296, QT_TRANSLATE_NOOP("Zelmar", "Начальное значение по оси апликат Zmin, м")},
                          {"lInput27", 312, QT_TRANSLATE_NOOP("Zelmar", "Конечное значение по оси апликат Zmax, м")},
                          {"lInput28", 328, QT_TRANSLATE_NOOP("Zelmar", "Шаг по оси апликат StepZ, м")},
                      });
  // Three formats, separated by steps of 24 at 120 and 224. The column lists are plain text with
  // no link to the code that reads or writes the files, so a change of columns has to be repeated
  // here by hand. The two rows without a translation mark hold only column symbols.
  gbFiles = MakeGroup(
      content, "gbFiles", QT_TRANSLATE_NOOP("Zelmar", "Формат файлов:"), QRect(328, 136, 313, 353),
      {
          {"lFiles1", 16, QT_TRANSLATE_NOOP("Zelmar", "Файл входных данных Name.csv")},
          {"lFiles1_1", 32, QT_TRANSLATE_NOOP("Zelmar", "Первая текстовая строка - заголовок:")},
          {"lFiles2", 48, QT_TRANSLATE_NOOP("Zelmar", "dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В")},
          {"lFiles3", 64, QT_TRANSLATE_NOOP("Zelmar", "Далее набор текстовых строк вида:")},
          {"lFiles4", 80, "dz(i); a(i); b(i); N(i); I(i); D(i); Roe(i); R(i); U(i)"},
          {"lFiles5", 96, QT_TRANSLATE_NOOP("Zelmar", "количество строк равно количеству катушек в системе")},
          {"lFiles10", 120, QT_TRANSLATE_NOOP("Zelmar", "Файл диапазона расчета Name_Range.csv")},
          {"lFiles11", 136, QT_TRANSLATE_NOOP("Zelmar", "Первая текстовая строка - заголовок:")},
          {"lFiles12", 152, QT_TRANSLATE_NOOP("Zelmar", "Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;")},
          {"lFiles12_1", 168, QT_TRANSLATE_NOOP("Zelmar", "Zmin, м;Zmax, м;StepZ, м")},
          {"lFiles13", 184, QT_TRANSLATE_NOOP("Zelmar", "Вторая текстовая строка вида:")},
          {"lFiles14", 200, "Xmin; Xmax; StepX; Ymin; Ymax; StepY; Zmin; Zmax; StepZ"},
          {"lFiles21", 224, QT_TRANSLATE_NOOP("Zelmar", "Файл расчетных значений Name_Results.csv")},
          {"lFiles22", 240, QT_TRANSLATE_NOOP("Zelmar", "Первая текстовая строка - заголовок:")},
          {"lFiles23", 256, QT_TRANSLATE_NOOP("Zelmar", "x, м;y, м;z, м;Bx(x,y,z), Гс(Тл); By(x,y,z), Гс(Тл);")},
          {"lFiles24", 272, QT_TRANSLATE_NOOP("Zelmar", "Bz(x,y,z), Гс(Тл);(B-Bc)/Bc, %;B(x,y,z), Гс(Тл);Fi, градусов")},
          {"Label1", 288, QT_TRANSLATE_NOOP("Zelmar", "Далее набор текстовых строк вида:")},
          {"Label2", 304, QT_TRANSLATE_NOOP("Zelmar", "x; y; z; Bx(x,y,z); By(x,y,z); Bz(x,y,z); Отклонение; B(x,y,z); Fi")},
          {"Label3", 320, QT_TRANSLATE_NOOP("Zelmar", "количество строк равно количеству расчетных точек")},
      });
  // Fourteen rows, the last at 224 in a box 249 high, so another row at the same step would not
  // fit without a taller box.
  gbOutput =
      MakeGroup(content, "gbOutput", QT_TRANSLATE_NOOP("Zelmar", "Расчетные значения:"), QRect(8, 496, 313, 249),
                {
                    {"lCalc1", 16, QT_TRANSLATE_NOOP("Zelmar", "Абсцисса точки расчета магнитной индукции x, м")},
                    {"lCalc2", 32, QT_TRANSLATE_NOOP("Zelmar", "Ордината точки расчета магнитной индукции y, м")},
                    {"lCalc3", 48, QT_TRANSLATE_NOOP("Zelmar", "Апликата точки расчета магнитной индукции z, м")},
                    {"lCalc4", 64, QT_TRANSLATE_NOOP("Zelmar", "x-компонента магнитной индукции Bx(x,y,z), Гс (Тл)")},
                    {"lCalc5", 80, QT_TRANSLATE_NOOP("Zelmar", "y-компонента магнитной индукции By(x,y,z), Гс (Тл)")},
                    {"lCalc6", 96, QT_TRANSLATE_NOOP("Zelmar", "z-компонента магнитной индукции Bz(x,y,z), Гс (Тл)")},
                    {"lCalc7", 112, QT_TRANSLATE_NOOP("Zelmar", "Отклонение модуля магнитной индукции в точке (x,y,z)")},
                    {"lCalc8", 128, QT_TRANSLATE_NOOP("Zelmar", "от его среднего значения в области расчета, %")},
                    {"lCalc9", 144, QT_TRANSLATE_NOOP("Zelmar", "Модуль магнитной индукции в точке (x,y,z) B(x,y,z), Гс (Тл)")},
                    {"lCalc10", 160, QT_TRANSLATE_NOOP("Zelmar", "Угол между вектором магнитной индукции в точке (x,y,z)")},
                    {"lCalc11", 176, QT_TRANSLATE_NOOP("Zelmar", "и осью Z Fi, градусов")},
                    {"lCalc12", 192, QT_TRANSLATE_NOOP("Zelmar", "Среднее значение модуля магнитной индукции")},
                    {"lCalc13", 208, QT_TRANSLATE_NOOP("Zelmar", "в зоне расчета Bcp, Гс (Тл)")},
                    {"lCalc14", 224, QT_TRANSLATE_NOOP("Zelmar", "Потребляемая системой мощность P, Вт")},
                });
  // The single row starts at 48 because the space above it is taken by the formula, whose pieces
  // are added to this box afterwards.
  gbInform = MakeGroup(content, "gbInform", QT_TRANSLATE_NOOP("Zelmar", "Справочные данные:"), QRect(328, 496, 313, 249),
                       {
                           {"lTl_Gs", 48, QT_TRANSLATE_NOOP("Zelmar", "1 Тл = 10000 Гс (магнитная индукция в СИ и СГС)")},
                       });
  // The magnetic constant, mu0 = 4 pi * 10^-7 H/m, set from pieces so that
  // the subscript and the exponent sit lower and higher.
  struct Piece {
    // A fragment of the formula. The text is a QString because it is shown as it stands, already
    // translated where it has words.
    const char* name;
    QString text;
    // Position inside the group box and the width allowed for the fragment, in pixels.
    int left, top, room;
  };
  // Each fragment begins where the room of the one before ends: 8 + 8 = 16, 16 + 8 = 24, 24 + 16 =
  // 40 and so on up to 72 + 16 = 88. Changing one room therefore shifts every left edge after it.
  // The main line is at 24, the subscript 8 pixels lower and the exponent 8 higher. The last
  // fragment gets the rest of the box less the margin of 3, 313 - 88 - 3 = 222.
  const Piece pieces[] = {
      {"lMu", QStringLiteral("μ"), 8, 24, 8},
      {"lMu_01", QStringLiteral("0"), 16, 32, 8},
      {"lMu_02", QStringLiteral("= 4"), 24, 24, 16},
      {"lMu_03", QStringLiteral("π"), 40, 24, 8},
      {"lMu_04", QStringLiteral("* 10"), 48, 24, 24},
      {"lMu_05", QStringLiteral("-7"), 72, 16, 16},
      {"lMu_06", QCoreApplication::translate("Zelmar", "Гн/м (магнитная постоянная)"), 88, 24, 313 - 88 - 3},
  };
  for (const Piece& piece : pieces) {
    FitToWidth(MakeLabel(gbInform, piece.name, piece.text, piece.left, piece.top), piece.room);
  }

  // The tool bar's buttons beyond the files and the identical coils.
  gbTools = MakeGroup(content, "gbTools", QT_TRANSLATE_NOOP("Zelmar", "Кнопки панели инструментов:"), QRect(648, 320, 281, 217),
                      {
                          {"lTools1", 16, QT_TRANSLATE_NOOP("Zelmar", "«Графики» — карта поля в плоскости сетки,")},
                          {"lTools2", 32, QT_TRANSLATE_NOOP("Zelmar", "профиль вдоль линии сетки, однородность поля")},
                          {"lTools3", 48, QT_TRANSLATE_NOOP("Zelmar", "«Подбор системы» — положения и токи катушек")},
                          {"lTools4", 64, QT_TRANSLATE_NOOP("Zelmar", "для однородного поля в заданной области")},
                          {"lTools5", 80, QT_TRANSLATE_NOOP("Zelmar", "«Экспорт» — все точки сетки в файл VTKHDF")},
                          {"lTools6", 96, QT_TRANSLATE_NOOP("Zelmar", "(ParaView) или CSV")},
                          {"lTools7", 112, QT_TRANSLATE_NOOP("Zelmar", "«Индуктивность» — индуктивности катушек,")},
                          {"lTools8", 128, QT_TRANSLATE_NOOP("Zelmar", "последовательная цепь и силы между")},
                          {"lTools9", 144, QT_TRANSLATE_NOOP("Zelmar", "катушками")},
                          {"lTools10", 160, QT_TRANSLATE_NOOP("Zelmar", "«Трехосная система» — три набора катушек")},
                          {"lTools11", 176, QT_TRANSLATE_NOOP("Zelmar", "под прямым углом: суммарное поле, токи для")},
                          {"lTools12", 192, QT_TRANSLATE_NOOP("Zelmar", "заданного поля, компенсация внешнего поля")},
                      });

  iSystem_01 = new QLabel(content);
  iSystem_01->setObjectName(QStringLiteral("iSystem_01"));
  // Fills the third column above the tool bar box: 8 + 305 + 7 = 320, the top of that box.
  iSystem_01->setGeometry(648, 8, 281, 305);
  // A label centres its content vertically by default; this keeps a picture smaller than the label
  // in the upper left corner.
  iSystem_01->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  iSystem_01->setPixmap(CoilSystemPicture());

  bClose = new QPushButton(QCoreApplication::translate("Zelmar", "Закрыть"), content);
  bClose->setObjectName(QStringLiteral("bClose"));
  bClose->setGeometry(768, 704, 75, 25);
  bClose->setDefault(true);
  bClose->setFocus();
  connect(bClose, &QPushButton::clicked, this, &TfInformation::bCloseClick);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("informationScroll"));
  // A frame would take pixels from the viewport, and scroll bars would then appear even at the
  // full window size.
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area becomes the owner of content, which had no parent until now. The widget is not
  // made resizable, so it keeps its fixed size and is scrolled rather than squeezed.
  scroll->setWidget(content);
  auto* layout = new QVBoxLayout(this);
  // The default margins would shrink the viewport below 942 by 753 and bring up scroll bars, just
  // as a frame would.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}

// Hiding keeps the window and its labels alive, so it can be shown again without being rebuilt and
// pointers to it stay valid.
void TfInformation::bCloseClick() { hide(); }

}  // namespace zelmar::ui
