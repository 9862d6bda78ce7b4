// The Plot tab: the last run's samples of one mineral in input order, as activities of
// chosen end-members or cations per formula unit of chosen cations, each with +-1 sd.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include <qcustomplot.h>

#include "run/plot_data.hpp"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace dovrel {

// The names of the samples under the x axis, at 1, 2, ...: every step-th of them, as many as
// the axis holds without two labels overlapping.
class SampleTicker : public QCPAxisTickerText {
 public:
  SampleTicker(QCPAxis* axis, const std::vector<std::string>& names);

  // Show every step-th label on an axis this many pixels long.
  int step(double axis_pixels) const;
  // Called once the chart is laid out: true when the labels want thinning anew.
  bool laid_out();

 protected:
  QVector<double> createTickVector(double tick_step, const QCPRange& range) override;

 private:
  double axis_pixels() const;

  QCPAxis* axis_;
  int widest_ = 0;
  int height_ = 0;
  int margin_ = -1;  // the chart's width beside the axis when last laid out
  int used_step_ = 1;
};

class PlotView : public QWidget {
 public:
  explicit PlotView(QWidget* parent = nullptr);

  // The samples of a run, and the file and conditions the title names ("garnet_traverse.txt",
  // "12.5 kbar, 1050.5 degC").
  void show_run(std::vector<PlotSample> samples, const QString& file_name,
                const QString& conditions);

  // Writes the chart as PNG, or PDF, by the name's suffix (PNG, and its suffix added, for a
  // name without one). False when it cannot.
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
