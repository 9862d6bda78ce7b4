// The one window of dovrel62 and dovrel2: P and T, Run, Close, Save As, the report with the
// summary of the last run, a plot of the run's samples, and in dovrel62 the average P–T of an
// assemblage of them.
#pragma once

#include <functional>

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include "app/window/look.hpp"
#include "app/window/run_thread.hpp"
#include "models/model.hpp"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSaveFile;
class QTabWidget;
class QWidget;

namespace dovrel {

class PlotView;
class PtView;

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
  bool running() const { return run_thread_.running(); }
  void cancel_run() { run_thread_.cancel(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* make_header(const WindowLook& look);
  QWidget* make_report_page();
  QWidget* make_progress_row();
  void show_progress(const RunProgress& progress);
  void run_ended(RunOutcome outcome);
  void show_find_bar();
  void find_in_report(bool backwards);
  void name_in_caption(const QString& path);
  bool load_report(const QString& path);
  bool append_rest_of_report(QSaveFile& target, QString& cause) const;

  const ModelSet& set_;
  const WindowLook look_;
  QString last_analysis_;
  QString proposed_save_;
  QString running_input_;
  RunSettings running_settings_;
  bool report_is_latin1_ = false;  // a report that is not UTF-8 is saved back as it came
  // A report longer than the Report tab shows: its file, the bytes shown and its size.
  QString cut_report_file_;
  qint64 cut_report_shown_ = 0;
  qint64 cut_report_size_ = 0;
  Dialogs dialogs_;
  QLineEdit* pressure_ = nullptr;
  QLineEdit* temperature_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* save_as_ = nullptr;
  QCheckBox* csv_tables_ = nullptr;
  QCheckBox* workbook_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;
  QWidget* find_bar_ = nullptr;
  QLineEdit* find_ = nullptr;
  QWidget* progress_row_ = nullptr;
  QProgressBar* progress_ = nullptr;
  PlotView* plot_ = nullptr;
  PtView* pt_ = nullptr;  // dovrel62 only: the P–T dataset belongs to model set 62
  RunThread run_thread_;
};

// The open dialog's filters: the analyses the run reads first.
QString analysis_filter();

// The window's first size on a screen of `available`: two thirds of it, and `minimum` at
// least.
QSize initial_size(const QRect& available, const QSize& minimum);

// Where a window whose frame would cover `frame` opens: moved, and shrunk no further than
// `minimum`, so that it lies within `available` as far as it can.
QRect fit_on_screen(const QRect& frame, const QSize& minimum, const QRect& available);

}  // namespace dovrel
