// The desktop program's Calculate as its user waits for it: the main window
// (on whatever platform Qt is given; bench/batch_bench.py uses offscreen)
// opens a coil data file through its Open button, then «Расчет» is pressed
// and the time until the result table is painted is printed, for each of
// the runs asked for.
//   zelmar_window_bench DATA.csv [RUNS]
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "numeric/FloatingPoint.h"
#include "ui/Application.h"
#include "ui/FileChooser.h"
#include "ui/Information.h"
#include "ui/Input.h"
#include "ui/Zelmar_V10.h"

namespace {

class OneFile : public zelmar::ui::FileChooser {
 public:
  explicit OneFile(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> ChooseOpenFile() override { return path_; }
  std::optional<zelmar::ui::SaveChoice> ChooseSaveFile() override { return std::nullopt; }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zelmar_window_bench DATA.csv [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  zelmar::ResetFloatingPointControl();
  int qtArgc = 1;
  zelmar::ui::Application application(qtArgc, argv);
  zelmar::ui::TfZelmar_V10 window;
  zelmar::ui::TfInformation information;
  zelmar::ui::TfInput input(window);
  window.SetSecondaryWindows(&information, &input);
  window.SetFileChooser(std::make_unique<OneFile>(argv[1]));
  window.show();
  QApplication::processEvents();
  window.tbOpenInputFile->click();
  QApplication::processEvents();

  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    window.bCalc->click();  // returns when the run has ended
    while (window.Runner()->Running()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    window.repaint();  // the table as the user sees it
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f ms  %s\n", ms, window.eReady->text().toStdString().c_str());
  }
  return 0;
}
