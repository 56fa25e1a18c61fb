// The error box: how an error that ends a command is shown to the user. Every
// error that escapes a handler comes here (through Guarded or the
// application's notify), so the box looks the same whatever failed.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <QString>
#include <QStringList>

class QWidget;

namespace zelmar::ui {

// The application title: the caption of every error box.
QString ApplicationTitle();

// The text the box shows: the error's message with a full stop added when its
// last character sorts after ".".
QString ErrorBoxText(const QString& message);

// Shows the box (caption, text). The default is a QMessageBox with the
// critical icon and one OK button; tests install a recorder instead so that
// nothing modal stops them; an empty presenter restores the message box.
// Returns the presenter that was installed before.
using ErrorPresenter = std::function<void(const QString& caption, const QString& text)>;
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

// Shows the box for a message, or for the error held by an exception_ptr.
void ShowErrorBox(const QString& message);
void ShowErrorBox(std::exception_ptr error);

// The question before an edited table is replaced or the program ends:
// Qt's message box with its standard Save, Discard and Cancel buttons. `text`
// says what holds the edits.
enum class UnsavedAnswer { Save, Discard, Cancel };
UnsavedAnswer AskSaveChanges(QWidget* parent, const QString& text);
// The question and its answer carried out: true when the edits may go
// (saved by `save`, which says whether it saved, its errors shown; or
// discarded), false when the user cancelled or the save failed.
bool SettleUnsavedEdits(QWidget* parent, const QString& text, const std::function<bool()>& save);

// The one question before Save replaces files that exist: each of `files`
// (full names) on a line of its own; true to replace them.
bool AskReplaceFiles(QWidget* parent, const QStringList& files);

// The files of `names` (full names) that exist, in their order.
QStringList ExistingFiles(const QStringList& names);

// Runs a handler and shows any error that escapes it. Signals are connected to
// handlers through this, so no exception ever unwinds through Qt's frames.
template <class Fn>
void Guarded(Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    ShowErrorBox(std::current_exception());
  }
}

}  // namespace zelmar::ui
