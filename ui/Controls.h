// The controls the newer windows («Индуктивность и силы», «Трехосная
// система») build their pages from, alike in both.
#pragma once

#include <QString>

class QFormLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QWidget;

namespace zelmar::ui {

// A group box with the program's etched frame (Look.h).
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title);

// A group's layout leaves room for the caption on the frame.
void SetGroupMargins(QLayout* layout);

// A read-only field for one figure, wide enough for a 15-digit text.
QLineEdit* MakeFigure(QWidget* parent, const char* name);

// A form of labels and fields, labels on the left, fields growing.
QFormLayout* MakeForm();

}  // namespace zelmar::ui
