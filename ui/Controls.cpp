#include "ui/Controls.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QLineEdit>

#include <QCoreApplication>

#include "calc/Columns.h"
#include "calc/TextTable.h"
#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "ui/Look.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"

namespace zelmar::ui {

std::optional<QString> TableLimitStatus(std::size_t points) {
  if (points <= static_cast<std::size_t>(kOutputRows)) return std::nullopt;
  return QCoreApplication::translate("Zelmar", "Готов: в таблице %1 точек из %2; вся сетка — «Экспорт»")
      .arg(kOutputRows)
      .arg(static_cast<qulonglong>(points));
}

QString RowsLeftOutStatus(int lastRow, int count) {
  return QCoreApplication::translate("Zelmar", "Строки после %1-й не вставлены: в таблице %1 строк (не вставлено строк: %2)")
      .arg(lastRow)
      .arg(count);
}

void ThrowNamingRangeField(const ConversionError& error, const std::array<std::string, 9>& texts,
                           const std::array<QLineEdit*, 9>& edits) {
  static_assert(kRangeFieldCount == 9);
  const int field = RangeFieldOfError(error.what(), texts);
  if (field < 0) throw error;
  edits[field]->setFocus(Qt::OtherFocusReason);
  edits[field]->selectAll();
  throw ConversionError(std::string(kRangeFieldNames[field]) + ": " + error.what());
}

void SetUpOwnWindow(QDialog* window, const char* name, const QString& title, const QIcon& icon) {
  window->setObjectName(QLatin1String(name));
  window->setWindowTitle(title);
  window->setWindowIcon(icon);
  window->setFont(WindowFont());
  window->setModal(false);
  window->setAttribute(Qt::WA_QuitOnClose, false);
}

void SizeOnScreen(QWidget* window, QSize wanted) {
  QSize size = wanted.expandedTo(window->minimumSizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect free = screen->availableGeometry();
    size = size.boundedTo(free.size() - QSize(16, 48));
    window->resize(size);
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), free));
  } else {
    window->resize(size);
  }
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QLatin1String(name));
  group->setStyleSheet(GroupBoxStyleSheet());
  return group;
}

void SetGroupMargins(QLayout* layout) { layout->setContentsMargins(8, 16, 8, 8); }

QLineEdit* MakeFigure(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(true);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-1.23456789012345E-308")) + 12);
  return edit;
}

QFormLayout* MakeForm() {
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(4);
  return form;
}

ShownTable::ShownTable() = default;

ShownTable::~ShownTable() { delete model_; }

void ShownTable::Show(TextGrid* grid, zelmar::TextTable table, QObject* owner) {
  auto next = std::make_unique<zelmar::TextTable>(std::move(table));
  auto* model = new TextTableModel(*next, false, owner);
  grid->setModel(model);
  delete model_;
  model_ = model;
  table_ = std::move(next);
}

}  // namespace zelmar::ui
