#include "ui/WindowFont.h"

#include <QFontInfo>
#include <QStringList>

namespace zelmar::ui {

QFont WindowFont() {
  QFont f;
  f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
  // 8 points at 96 pixels per inch: the window layout is in pixels, so the
  // font is too, whatever the screen's resolution.
  f.setPixelSize(11);
  // DejaVu Sans is wider than MS Sans Serif: narrowed, the captions fit
  // the places the layout gives them.
  if (QFontInfo(f).family() != QLatin1String("MS Sans Serif")) f.setStretch(QFont::SemiCondensed);
  return f;
}

}  // namespace zelmar::ui
