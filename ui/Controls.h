// The controls the newer windows («Индуктивность и силы», «Трехосная
// система») build their pages from, alike in both.
#pragma once

#include <QIcon>
#include <QString>
#include <Qt>

class QDialog;
class QFormLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QWidget;

namespace zelmar::ui {

// A window of its own beside the main one: a title bar with its minimize,
// maximize and close buttons.
inline constexpr Qt::WindowFlags kOwnWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Names such a window and gives it its title, icon and the window font; it
// is not modal, and closing the main window ends the program even while it
// is open.
void SetUpOwnWindow(QDialog* window, const char* name, const QString& title, const QIcon& icon);

// A group box with the program's etched frame (Look.h).
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title);

// A group's layout leaves room for the caption on the frame.
void SetGroupMargins(QLayout* layout);

// A read-only field for one figure, wide enough for a 15-digit text.
QLineEdit* MakeFigure(QWidget* parent, const char* name);

// A form of labels and fields, labels on the left, fields growing.
QFormLayout* MakeForm();

}  // namespace zelmar::ui
