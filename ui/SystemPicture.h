// The picture of the information window: the coordinate system and two coils
// of the system with their dimensions, current and shift, and a field vector.
#pragma once

#include <QPixmap>

namespace zelmar::ui {

// 277 x 293 pixels, black lines and lettering on grey inside a black frame.
QPixmap CoilSystemPicture();

}  // namespace zelmar::ui
