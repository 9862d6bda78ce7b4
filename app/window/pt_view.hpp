// The P–T tab of dovrel62: the last run's samples to make an assemblage of, its pure phases and
// how to fit it; then the result: its numbers, the reactions' lines around it on a P–T diagram
// with its ellipses, the reactions written out and the end-members' diagnostics.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "pt/diagram.hpp"
#include "app/window/pt_thread.hpp"
#include "app/window/run_thread.hpp"
#include "output/pt_outputs.hpp"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

namespace dovrel {

class PtView : public QWidget {
 public:
  // `pressure` and `temperature`: the window's fields, where the fit starts.
  PtView(const ModelSet& set, const QLineEdit& pressure, const QLineEdit& temperature,
         QWidget* parent = nullptr);

  // The samples of the last run that completed, of the file `input`; `total`: how many it read.
  void show_run(std::vector<RunSample> samples, std::size_t total, const QString& input);

  void compute();
  bool computing() const { return thread_.running(); }
  // The assemblage and result last computed; nothing before one, or after a failure.
  const std::optional<PtAssemblageOutcome>& outcome() const { return outcome_; }

  // Writes the diagram as PDF where the name ends in .pdf, else as PNG (.png added to a name
  // without a suffix). False when it cannot.
  bool export_diagram(const QString& path);
  // Writes the P–T report of the result as the command line's BASE_pt.txt holds it (.txt added
  // to a name without a suffix). False when it cannot.
  bool save_report(const QString& path);

  // Ask for the file to write; replaceable so that tests can answer. Empty: cancelled.
  std::function<QString()> ask_export_path;
  std::function<QString(const QString& proposed)> ask_report_path;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* make_controls();
  QWidget* make_result();
  void assemblage_chosen();
  void samples_changed();
  void mode_changed();
  void computed(PtComputation computation);
  void say(const QString& text, bool problem);
  void show_numbers(const pt::PtResult& result);
  void show_reactions(const pt::PtResult& result);
  void show_end_members(const pt::PtResult& result);
  void show_line_tip(QMouseEvent* event);
  std::vector<std::size_t> checked_samples() const;
  std::string matching_assemblage(const std::vector<std::size_t>& checked) const;

  const ModelSet& set_;
  const QLineEdit& pressure_;
  const QLineEdit& temperature_;
  std::vector<RunSample> samples_;
  QString input_;
  bool pure_phases_chosen_ = false;  // by hand; until then they follow the checked samples
  std::optional<PtAssemblageOutcome> outcome_;
  std::optional<PtDiagram> diagram_;
  PtRunDescription description_;
  QString computed_samples_;  // the names the export's title gives

  QWidget* controls_ = nullptr;
  QLabel* assemblage_label_ = nullptr;
  QComboBox* assemblage_ = nullptr;
  QTreeWidget* samples_list_ = nullptr;
  std::vector<QCheckBox*> pure_boxes_;
  QLineEdit* other_phases_ = nullptr;
  QLabel* other_error_ = nullptr;
  QLineEdit* a_h2o_ = nullptr;
  QLineEdit* a_co2_ = nullptr;
  QComboBox* mode_ = nullptr;
  QLineEdit* given_ = nullptr;
  QLabel* given_unit_ = nullptr;
  QCheckBox* independent_ = nullptr;
  QPushButton* compute_ = nullptr;
  QLabel* values_ = nullptr;
  QLabel* sigfit_ = nullptr;
  QLabel* fit_line_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* save_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QCustomPlot* chart_ = nullptr;
  QTableWidget* reactions_ = nullptr;
  QTableWidget* end_members_ = nullptr;
  PtThread thread_;
};

}  // namespace dovrel
