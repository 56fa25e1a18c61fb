// zelmar-cli map's drawing: the calculation, then the picture drawn with Qt
// Gui on the offscreen platform.
#include <QGuiApplication>
#include <QString>
#include <QTranslator>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "numeric/FloatingPoint.h"
#include "session/Workspace.h"
#include "cli/MapCommand.h"
#include "files/FileSystem.h"
#include "plots/Captions.h"
#include "render/PlotRender.h"
#include "render/Translation.h"

namespace zelmar::cli {

namespace {

// Drawing text needs a Gui application; without a display it draws
// offscreen.
std::unique_ptr<QGuiApplication> StartGuiApplication() {
  // An application that already exists is used as it is, and the null result tells the caller that
  // there is nothing to own.
  if (QGuiApplication::instance() != nullptr) return nullptr;
  // A platform chosen by the user in the environment is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QGuiApplication keeps references to argc and argv for its whole life, so they are static and
  // outlive this function.
  static int argc = 1;
  static char name[] = "zelmar-cli";
  static char* argv[] = {name, nullptr};
  // Standard error carries the tool's own messages only.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
  });
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  // Comes after the construction, so that a change made by it does not stay in force for the
  // drawing.
  ResetFloatingPointControl();
  // The picture's captions in the language of the messages.
  SetShownLanguage(MessageLanguage());
  // Qt stores only a pointer to an installed translator, hence static.
  static QTranslator english;
  if (MessageLanguage() == Language::English && english.load(QStringLiteral(":/i18n/zelmar_en.qm"))) {
    QCoreApplication::installTranslator(&english);
  }
  return app;
}

}  // namespace

int DrawMap(const MapRequest& o, const SharedOptions& shared) {
  // Made absolute before the data is loaded, since loading may change the working directory.
  const QString output = QString::fromStdString(AbsolutePath(o.output));
  Workspace ws;
  FieldPlotData data = CalculatePlotData(ws, shared);
  data.SetReference(o.reference);

  const PlotAxis normal = NormalAxis(o.plane);
  const std::int32_t count = data.Count(normal);
  // The middle level, the lower of two for an even count: 5 levels give 3, 4 levels give 2.
  const std::int32_t level = o.level.value_or((count + 1) / 2);
  // Possible only now that the grid is known, and done before Qt is started.
  if (level > count) {
    throw UsageError(std::string("--level: the ") + AxisName(normal) +
                         " levels of the grid are 1 to " + std::to_string(count),
                     /*pointToHelp=*/false);
  }

  // Must stay alive until the picture is saved, because drawing its text needs the application.
  const std::unique_ptr<QGuiApplication> app = StartGuiApplication();
  ui::MapPicture picture = ui::MakeMapPicture(data, o.plane, level, o.quantity,
                                              QString::fromStdString(ws.decimalSeparator));
  if (!o.contours) picture.contours.clear();
  if (o.scale) picture.scale = *o.scale;
  // Both are 0 unless --scale gave LOW:HIGH.
  picture.scaleLow = o.scaleLow;
  picture.scaleHigh = o.scaleHigh;
  QString error;
  if (!ui::SaveMapPicture(picture, output, QSize(o.width, o.height), &error)) {
    std::cerr << Said(error.toStdString()) << '\n';
    return kExitError;
  }
  return kExitSuccess;
}

}  // namespace zelmar::cli
