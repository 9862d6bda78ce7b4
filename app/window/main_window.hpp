// The one window of dovrel62 and dovrel2: P and T, Run, Close, Save As and the report.
// Run hands the chosen file to run_file, the same run the command line does.
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "app/cli.hpp"
#include "app/window/look.hpp"
#include "models/model.hpp"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace dovrel {

class MainWindow : public QWidget {
 public:
  // The dialogs, replaceable so that tests can answer them. A chooser returns an empty
  // name when the user cancels.
  struct Dialogs {
    std::function<QString(const QString& directory)> open_analysis;
    std::function<QString(const QString& proposed)> save_report;
    std::function<void(const QString& message)> show_error;
  };

  MainWindow(const ModelSet& set, const WindowLook& look, QWidget* parent = nullptr);

  Dialogs& dialogs() { return dialogs_; }

  void run();
  void save_as();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void name_in_caption(const QString& path);

  const ModelSet& set_;
  const WindowLook look_;
  const QString program_directory_;
  QString proposed_save_;
  bool report_is_latin1_ = false;  // a report that is not UTF-8 is saved back as it came
  Dialogs dialogs_;
  TerminalConsole console_;
  QLineEdit* edit_p_;
  QLineEdit* edit_t_;
  QPushButton* run_;
  QPlainTextEdit* memo_;
};

}  // namespace dovrel
