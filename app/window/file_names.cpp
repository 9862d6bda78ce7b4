/*
 * Builds the names returned by the save dialogs: a Qt file dialog asks for a name, and when the
 * typed name has no extension, the extension from the chosen name filter is appended. A cancelled
 * dialog gives an empty name.
 */
#include "app/window/file_names.hpp"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace dovrel {

QString filter_suffix(const QString& filter) {
  static const QRegularExpression kPattern(QStringLiteral(R"(\*\.(\w+))"));
  // Takes the first "*.ext" in the filter, so "Images (*.png *.jpg)" gives "png". With no match,
  // it captures an empty string.
  return kPattern.match(filter).captured(1);
}

QString with_suffix(const QString& path, const QString& suffix) {
  return !path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !suffix.isEmpty()
             ? path + QLatin1Char('.') + suffix
             : path;
}

QString ask_save_name(QWidget* parent, const QString& caption, const QString& filters,
                      const QString& proposed) {
  QFileDialog dialog(parent, caption, QString(), filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setViewMode(QFileDialog::Detail);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted) return QString();
  // Added here rather than by the dialog's default suffix, which native dialogs may ignore.
  return with_suffix(dialog.selectedFiles().value(0), filter_suffix(dialog.selectedNameFilter()));
}

}  // namespace dovrel
