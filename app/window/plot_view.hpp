// The Plot tab: the last run's samples of one mineral in input order, as activities of
// chosen end-members or cations per formula unit of chosen cations, each with +-1 sd.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/window/plot_data.hpp"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QListWidget;
class QPushButton;

namespace dovrel {

class PlotView : public QWidget {
 public:
  explicit PlotView(QWidget* parent = nullptr);

  // The samples of a run, and the file and conditions the title names ("garnet_traverse.txt",
  // "12.5 kbar, 1050.5 degC").
  void show_run(std::vector<PlotSample> samples, const QString& file_name,
                const QString& conditions);

  // Writes the chart as PNG, or PDF, by the name's suffix. False when it cannot.
  bool export_to(const QString& path);

  // Asks for the file to export to; replaceable so that tests can answer. Empty: cancelled.
  std::function<QString()> ask_export_path;

 private:
  void mineral_chosen();
  void redraw();

  std::vector<PlotSample> samples_;
  QString file_name_;
  QString conditions_;
  QComboBox* mineral_;
  QComboBox* quantity_;
  QListWidget* choices_;
  QCheckBox* logarithmic_;
  QPushButton* export_;
  QCustomPlot* chart_;
};

}  // namespace dovrel
