// The controls the newer windows («Индуктивность и силы», «Трехосная
// система») build their pages from, alike in both.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <memory>
#include <optional>

#include <QIcon>
#include <QSize>
#include <QString>
#include <Qt>

class QDialog;
class QObject;
class QFormLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QWidget;

namespace zelmar {
class ConversionError;
class TextTable;
}

namespace zelmar::ui {

class TextGrid;
class TextTableModel;

// A window of its own beside the main one: a title bar with its minimize,
// maximize and close buttons.
inline constexpr Qt::WindowFlags kOwnWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Names such a window and gives it its title, icon and the window font; it
// is not modal, and closing the main window ends the program even while it
// is open.
void SetUpOwnWindow(QDialog* window, const char* name, const QString& title, const QIcon& icon);

// Sizes a window to `wanted` (at least its minimum size hint), no larger
// than the free area of the primary screen less the frame and title bar a
// window manager adds, and centres it there.
void SizeOnScreen(QWidget* window, QSize wanted);

// A group box with the program's etched frame (Look.h).
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title);

// A group's layout leaves room for the caption on the frame.
void SetGroupMargins(QLayout* layout);

// A read-only field for one figure, wide enough for a 15-digit text.
QLineEdit* MakeFigure(QWidget* parent, const char* name);

// A form of labels and fields, labels on the left, fields growing.
QFormLayout* MakeForm();

// The status of a run that computed more grid points than the result table
// shows: how many it shows of how many, and that «Экспорт» writes them all;
// nullopt when the table holds them all.
std::optional<QString> TableLimitStatus(std::size_t points);

// The status after a paste with `count` lines below the table's last row
// `lastRow`, which were left out.
QString RowsLeftOutStatus(int lastRow, int count);

// A range text that is not a number: the error told with the field's name
// ("Xmax: 'abc' is not a valid floating point value"), the field focused
// with its text selected. `edits` and `texts` in the order of
// zelmar::RangeField. An error that quotes no field is thrown as it is.
[[noreturn]] void ThrowNamingRangeField(const zelmar::ConversionError& error, const std::array<std::string, 9>& texts,
                                        const std::array<QLineEdit*, 9>& edits);

// A read-only table shown in a grid: the table and the model over it,
// replaced together.
class ShownTable {
 public:
  ShownTable();
  ~ShownTable();
  ShownTable(const ShownTable&) = delete;
  ShownTable& operator=(const ShownTable&) = delete;

  // Shows `table` in `grid` (the model a child of `owner`), in place of the
  // table shown before.
  void Show(TextGrid* grid, zelmar::TextTable table, QObject* owner);
  const zelmar::TextTable* Table() const { return table_.get(); }
  TextTableModel* Model() const { return model_; }

 private:
  std::unique_ptr<zelmar::TextTable> table_;
  TextTableModel* model_ = nullptr;
};

}  // namespace zelmar::ui
