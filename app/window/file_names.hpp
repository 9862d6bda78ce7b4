// The names of files that the window's save dialogs ask for.
#pragma once

#include <QString>

class QWidget;

namespace dovrel {

// The extension a dialog's name filter gives, "pdf" of "PDF document (*.pdf)"; empty for a
// filter that gives none, "All Files (*)".
QString filter_suffix(const QString& filter);

// `path`, with "." and `suffix` added when its file name has no extension of its own.
QString with_suffix(const QString& path, const QString& suffix);

// Asks where to save, in the formats of `filters` ("PNG image (*.png);;PDF document (*.pdf)"):
// the chosen name, with the chosen format's extension when it was typed without one. Empty
// when cancelled.
QString ask_save_name(QWidget* parent, const QString& caption, const QString& filters,
                      const QString& proposed = QString());

}  // namespace dovrel
