// The desktop program: start-up and the message loop.
#include "numeric/FloatingPoint.h"
#include "ui/Application.h"
#include "ui/Icons.h"
#include "ui/Information.h"
#include "ui/Input.h"
#include "ui/Zelmar_V10.h"

int main(int argc, char** argv) {
  zelmar::ResetFloatingPointControl();
  zelmar::ui::Application application(argc, argv);  // sets the application title
  application.setWindowIcon(zelmar::ui::MainIcon());

  // The main window first (its creation writes the table headers), then the
  // information window and the identical-coils dialog, both hidden.
  zelmar::ui::TfZelmar_V10 fZelmar_V10;
  zelmar::ui::TfInformation fInformation;
  zelmar::ui::TfInput fInput(fZelmar_V10);
  fZelmar_V10.SetSecondaryWindows(&fInformation, &fInput);

  fZelmar_V10.show();
  return application.exec();
}
