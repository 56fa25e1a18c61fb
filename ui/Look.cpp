#include "ui/Look.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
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

namespace {
std::optional<QFont>& KeptDesktopFont() {
  static std::optional<QFont> font;
  return font;
}
}  // namespace

void KeepDesktopFont(const QFont& font) { KeptDesktopFont() = font; }

QFont DesktopFont() { return KeptDesktopFont().value_or(QApplication::font()); }

QFont TableFont() {
  QFont font = DesktopFont();
  // Set, not left to the window: a widget's font takes what it leaves unset
  // from its parent's, and the window's face is narrowed.
  font.setStretch(QFont::Unstretched);
  font.setFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
  font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 9);
  return font;
}

QString GroupBoxStyleSheet() {
  return QStringLiteral(
      "QGroupBox { border: 2px groove #f4f4f4; margin-top: 6px; padding-top: 0px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
      " left: 6px; top: -1px; padding: 0px 2px; }");
}

int TitleBarWidth(const QString& title) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  font.setBold(true);
  constexpr int kIconAndButtons = 5 * 22 + 16;
  return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons;
}

void FitToWidth(QLabel* label, int width) {
  label->adjustSize();
  const int natural = label->width();
  if (natural <= width || natural <= 0) return;
  QFont font = label->font();
  const int stretch = font.stretch() > 0 ? font.stretch() : 100;
  // Stretch is a percentage; step down until the text fits.
  for (int s = stretch * width / natural; s >= 50; --s) {
    font.setStretch(s);
    label->setFont(font);
    label->adjustSize();
    if (label->width() <= width) return;
  }
}

}  // namespace zelmar::ui
