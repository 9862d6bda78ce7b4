/*
 * Shows one run's samples of a chosen mineral as lines with ±1 sd error bars on a QCustomPlot
 * chart, with a column of controls beside it. show_run stores the samples and refills the mineral
 * box, mineral_chosen refills the checkable list of series with the defaults checked, and redraw
 * rebuilds the title, the axes and one graph with its error bars per checked series. SampleTicker
 * writes the sample names under the x axis, only every step-th of them, so that no two labels
 * overlap. After each layout, the chart's afterLayout handler queues one more replot when the
 * axis's new length asks for a different step. Export lays the chart out at a fixed size and
 * writes it as PNG or PDF.
 */
#include "app/window/plot_view.hpp"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "app/window/file_names.hpp"
#include "app/window/palette.hpp"
#include "app/window/words.hpp"

namespace dovrel {

namespace {

// The size the exported chart is laid out at, whatever the size of the window.
constexpr int kExportWidth = 900;
constexpr int kExportHeight = 600;
constexpr double kPngScale = 2;  // sharp enough for a paper's figure
// With more samples than this, the x labels are slanted at 45 degrees (see redraw), so that more
// of them fit before thinning.
constexpr int kLabelsBeforeRotating = 8;
constexpr int kTitleFileNameWidth = 200;  // pixels: the title fits the axes of the smallest window

// Converts by the view's size, so the text needs no terminating zero.
QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The texts of the checked items, in list order; empty when none is checked.
std::vector<std::string> checked(const QListWidget& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->checkState() == Qt::Checked)
      names.push_back(list.item(i)->text().toStdString());
  return names;
}

// For cations, the title names the oxygens per formula unit only when every sample of the mineral
// agrees on them: 12 and 12 give "(12 O)", while 12 and 8 give the plain title.
QString axis_title(Quantity quantity, const std::vector<PlotSample>& samples, Mineral mineral) {
  if (quantity == Quantity::activity) return QStringLiteral("Activity a\u00b7\u03b3 (dimensionless)");
  double oxygens = 0;
  for (const PlotSample& sample : samples)
    if (sample.mineral == mineral) {
      // Zero stands for "not yet seen", so the first matching sample only records its value, and
      // the comparison begins with the second.
      if (oxygens != 0 && sample.oxygens != oxygens) return QStringLiteral("Cations per formula unit");
      oxygens = sample.oxygens;
    }
  return QStringLiteral("Cations per formula unit (%1 O)").arg(oxygens);
}

}  // namespace

// Puts a tick at 1, 2, ... for each name and records the widest label and the line height in the
// axis's label font, which step() needs to tell how close the labels may stand.
SampleTicker::SampleTicker(QCPAxis* axis, const std::vector<std::string>& names) : axis_(axis) {
  const QFontMetrics metrics(axis->tickLabelFont());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QString name = QString::fromStdString(names[i]);
    // Sample i sits at x = i + 1, the same x that redraw gives its points.
    addTick(static_cast<double>(i + 1), name);
    widest_ = std::max(widest_, metrics.boundingRect(name).width());
  }
  height_ = metrics.height();
}

int SampleTicker::step(double axis_pixels) const {
  constexpr double kGap = 4;  // pixels between neighbouring labels
  // The range size is floored at 1 so that a tiny range cannot blow up the division.
  const double pixels_per_sample = axis_pixels / std::max(axis_->range().size(), 1.0);
  const double angle = qDegreesToRadians(std::abs(axis_->tickLabelRotation()));
  // Labels side by side need their width along the axis; slanted ones, parallel strips, need
  // their height across the slant; whichever asks less.
  double needed = std::numeric_limits<double>::infinity();
  // A vanishing cosine (labels at 90 degrees) is skipped, so that nothing is divided by zero; only
  // the height then counts.
  if (std::cos(angle) > 1e-9) needed = (widest_ + kGap) / std::cos(angle);
  if (std::sin(angle) > 1e-9) needed = std::min(needed, (height_ + kGap) / std::sin(angle));
  // An axis with no length yet shows every label.
  if (pixels_per_sample <= 0) return 1;
  return std::max(1, static_cast<int>(std::ceil(needed / pixels_per_sample)));
}

// Records the width beside the axis rect for the next tick pass, and reports whether the step that
// fits the axis now differs from the step the ticks were just made with; the caller then replots
// once.
bool SampleTicker::laid_out() {
  QCustomPlot* plot = axis_->parentPlot();
  margin_ = plot->viewport().width() - axis_->axisRect()->width();
  return step(axis_->axisRect()->width()) != used_step_;
}

double SampleTicker::axis_pixels() const {
  // Ticks are made before the chart is laid out for its new size (a resize, an export): the
  // axis gets what the margins around it left it last time.
  if (margin_ < 0) return axis_->axisRect()->width();
  // Assumes that the margins beside the axis keep the width they had at the last layout.
  return axis_->parentPlot()->viewport().width() - margin_;
}

// The tick_step that QCustomPlot proposes is ignored. Only the named ticks inside the range whose
// 1-based index minus one is a multiple of the step are kept, so sample 1 always shows. With a
// step of 3, the kept ticks are 1, 4, 7, ...
QVector<double> SampleTicker::createTickVector(double, const QCPRange& range) {
  // Kept so that laid_out can tell whether the layout changed the step.
  used_step_ = step(axis_pixels());
  QVector<double> ticks;
  for (auto tick = mTicks.constBegin(); tick != mTicks.constEnd(); ++tick)
    if (range.contains(tick.key()) && (static_cast<int>(tick.key()) - 1) % used_step_ == 0)
      ticks << tick.key();
  return ticks;
}

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
  mineral_ = new QComboBox(this);
  mineral_->setObjectName(QStringLiteral("plotMineral"));
  quantity_ = new QComboBox(this);
  quantity_->setObjectName(QStringLiteral("plotQuantity"));
  // The index of the chosen item is cast straight to Quantity in mineral_chosen and redraw, so
  // these items must stay in that enum's order.
  quantity_->addItem(QStringLiteral("Activities \u00b1 1 sd"));
  quantity_->addItem(QStringLiteral("Cations p.f.u. \u00b1 1 sd"));
  choices_ = new QListWidget(this);
  choices_->setObjectName(QStringLiteral("plotChoices"));
  logarithmic_ = new QCheckBox(QStringLiteral("Logarithmic scale"), this);
  logarithmic_->setObjectName(QStringLiteral("plotLogarithmic"));
  export_ = new QPushButton(QStringLiteral("Export..."), this);
  export_->setObjectName(QStringLiteral("plotExport"));
  export_->setToolTip(QStringLiteral("Save the chart as PNG or PDF"));
  chart_ = new QCustomPlot(this);
  chart_->setObjectName(QStringLiteral("plotChart"));
  chart_->setMinimumSize(200, 150);

  auto* controls = new QVBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Mineral:"), this));
  controls->addWidget(mineral_);
  controls->addWidget(new QLabel(QStringLiteral("Show:"), this));
  controls->addWidget(quantity_);
  controls->addWidget(choices_, 1);
  controls->addWidget(logarithmic_);
  controls->addWidget(export_);
  // The list is no wider than the quantity box plus 20 pixels, and the chart takes the rest of the
  // width.
  choices_->setMaximumWidth(quantity_->sizeHint().width() + 20);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(controls);
  layout->addWidget(chart_, 1);

  // The title above, the legend beside the axes where it hides no point.
  chart_->plotLayout()->insertRow(0);
  // The new top row holds the title, which redraw fetches as element (0, 0); the axis rect moves
  // down to row 1.
  chart_->plotLayout()->addElement(0, 0, new QCPTextElement(chart_, QString(), QFont()));
  chart_->legend->setVisible(true);
  auto* legend_column = new QCPLayoutGrid;
  legend_column->setMargins(QMargins(4, 0, 8, 0));
  // A column right of the axis rect, at (1, 1), for the legend.
  chart_->plotLayout()->addElement(1, 1, legend_column);
  // The legend is taken out of the axis rect's inset before it is added to the column, since an
  // element can sit in only one layout.
  chart_->axisRect()->insetLayout()->take(chart_->legend);
  legend_column->addElement(0, 0, chart_->legend);
  // An empty element that takes the spare height below the legend.
  legend_column->addElement(1, 0, new QCPLayoutElement(chart_));  // keeps the legend on top
  legend_column->setRowStretchFactor(1, 100);
  // A tiny stretch gives the legend column just its minimum width and the axis rect all the rest.
  chart_->plotLayout()->setColumnStretchFactor(1, 0.001);
  chart_->plotLayout()->setColumnSpacing(0);
  chart_->xAxis->setLabel(QStringLiteral("Sample, in input order"));
  chart_->yAxis->grid()->setSubGridVisible(true);

  // The choices depend on both the mineral and the quantity, so a change to either refills the
  // list.
  connect(mineral_, &QComboBox::currentIndexChanged, this, [this] { mineral_chosen(); });
  connect(quantity_, &QComboBox::currentIndexChanged, this, [this] { mineral_chosen(); });
  // Checking an item only redraws; mineral_chosen blocks this signal while it fills the list.
  connect(choices_, &QListWidget::itemChanged, this, [this] { redraw(); });
  connect(logarithmic_, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(export_, &QPushButton::clicked, this, [this] {
    const QString path = ask_export_path();
    // An empty path means the dialog was cancelled; a failed write is reported in the chart's
    // tooltip.
    if (!path.isEmpty() && !export_to(path))
      chart_->setToolTip(QStringLiteral("Could not write %1").arg(path));
  });
  // A queued replot after a layout makes new ticks for the axis's real length; laid_out is false
  // on that second pass, so the loop stops.
  connect(chart_, &QCustomPlot::afterLayout, this, [this] {
    // The labels were thinned for the axis's length before the layout: again if it changed.
    if (auto* ticker = dynamic_cast<SampleTicker*>(chart_->xAxis->ticker().data());
        ticker != nullptr && ticker->laid_out())
      chart_->replot(QCustomPlot::rpQueuedReplot);
  });
  // The default asks with a save dialog; tests replace the function to answer without one.
  ask_export_path = [this] {
    return ask_save_name(this, QStringLiteral("Export the chart"),
                         QStringLiteral("PNG image (*.png);;PDF document (*.pdf)"));
  };
  // Starts in the empty state, with its explanatory title and Export disabled.
  show_run({}, QString(), QString());
}

void PlotView::show_run(std::vector<PlotSample> samples, const QString& file_name,
                        const QString& conditions) {
  samples_ = std::move(samples);
  file_name_ = file_name;
  conditions_ = conditions;
  // Without the blocker, each clear and addItem would call mineral_chosen; it is called once at
  // the end instead.
  const QSignalBlocker blocker(mineral_);
  mineral_->clear();
  // Each item's data is the mineral's enum value as an int, which mineral_chosen and redraw cast
  // back; the text reads like "code (n samples)".
  for (const Mineral mineral : minerals_in(samples_))
    mineral_->addItem(QStringLiteral("%1 (%2)").arg(
                          qstring(kMineralCodes[mineral]),
                          counted(static_cast<qint64>(sample_names(samples_, mineral).size()),
                                  QStringLiteral("sample"))),
                      static_cast<int>(mineral));
  mineral_chosen();
}

void PlotView::mineral_chosen() {
  // Blocks itemChanged so that filling the list does not redraw once per item; redraw runs once at
  // the end.
  const QSignalBlocker blocker(choices_);
  choices_->clear();
  // With no mineral (no run yet), the list stays empty.
  if (mineral_->currentIndex() >= 0) {
    const auto mineral = static_cast<Mineral>(mineral_->currentData().toInt());
    const auto quantity = static_cast<Quantity>(quantity_->currentIndex());
    const std::vector<std::string> chosen = default_choices(samples_, mineral, quantity);
    for (const std::string& name : choices(samples_, mineral, quantity)) {
      auto* item = new QListWidgetItem(QString::fromStdString(name), choices_);
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      // An item starts checked only when default_choices lists its name.
      const bool on = std::find(chosen.begin(), chosen.end(), name) != chosen.end();
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
  }
  redraw();
}

void PlotView::redraw() {
  // Everything is rebuilt from the controls on each call; the previous graphs and error bars are
  // removed first.
  chart_->clearPlottables();
  // Element (0, 0) is the title that the constructor inserted.
  auto* title = static_cast<QCPTextElement*>(chart_->plotLayout()->element(0, 0));
  const bool empty = mineral_->currentIndex() < 0;
  export_->setEnabled(!empty);
  if (empty) {
    title->setText(QStringLiteral("No run yet: the samples of the next run are plotted here"));
    chart_->replot();
    return;
  }
  const auto mineral = static_cast<Mineral>(mineral_->currentData().toInt());
  const auto quantity = static_cast<Quantity>(quantity_->currentIndex());
  const std::vector<std::string> names = sample_names(samples_, mineral);
  // Two short lines, the file name shortened in the middle: a title wider than the axes would
  // push the legend out of its column and itself off the chart.
  const QString file_name =
      QFontMetrics(title->font()).elidedText(file_name_, Qt::ElideMiddle, kTitleFileNameWidth);
  title->setText(QStringLiteral("%1 samples of %2\nat %3")
                     .arg(qstring(kMineralCodes[mineral]), file_name, conditions_));

  chart_->xAxis->setTickLabelRotation(names.size() > kLabelsBeforeRotating ? 45 : 0);
  // Half a unit of margin either side of samples 1..n, so that the first and last points stay off
  // the frame.
  chart_->xAxis->setRange(0.5, static_cast<double>(names.size()) + 0.5);
  // A new ticker each time, since the names change with the mineral; the afterLayout handler finds
  // it through dynamic_cast.
  chart_->xAxis->setTicker(QSharedPointer<SampleTicker>(new SampleTicker(chart_->xAxis, names)));
  chart_->yAxis->setLabel(axis_title(quantity, samples_, mineral));

  const bool logarithmic = logarithmic_->isChecked();
  // The log scale needs the log ticker to place its ticks at powers of ten; the linear one gets
  // its ticker back when the box is unchecked.
  chart_->yAxis->setScaleType(logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  if (logarithmic)
    chart_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
  else
    chart_->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));

  std::size_t colour = 0;
  for (const Series& one : series(samples_, mineral, quantity, checked(*choices_))) {
    QVector<double> x, y, sd;
    // Points sit at x = 1..n. Each series' sd must be at least as long as its values.
    for (std::size_t i = 0; i < one.value.size(); ++i) {
      x << static_cast<double>(i + 1);
      y << one.value[i];
      sd << one.sd[i];
    }
    // Colours cycle through the palette in the order the series come.
    const QColor tint = kSeriesColours[colour++ % kSeriesColours.size()];
    QCPGraph* graph = chart_->addGraph();
    graph->setName(QString::fromStdString(one.name));
    // true: the x values are already in ascending order.
    graph->setData(x, y, true);
    graph->setPen(QPen(tint, 1.5));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, tint, Qt::white, 7));
    // The error bars are a plottable of their own, tied to the graph; they are left out of the
    // legend, so each series is listed once.
    auto* bars = new QCPErrorBars(chart_->xAxis, chart_->yAxis);
    bars->removeFromLegend();
    bars->setDataPlottable(graph);
    bars->setData(sd);
    bars->setPen(QPen(tint, 1));
  }
  chart_->yAxis->rescale(true);
  const QCPRange range = chart_->yAxis->range();
  // On a log axis, each end is widened by a factor of 1.5: 0.01..0.2 becomes about 0.0067..0.3. On
  // a linear axis, zero always shows and the top gets 5 % of headroom: 0.2..1.0 becomes 0..1.04.
  if (logarithmic)
    chart_->yAxis->setRange(range.lower / 1.5, range.upper * 1.5);
  else
    chart_->yAxis->setRange(std::min(0.0, range.lower), range.upper + 0.05 * range.size());
  chart_->replot();
}

bool PlotView::export_to(const QString& path_typed) {
  // A name without a suffix gets ".png"; "fig" is written as "fig.png", and "fig.PDF" as a PDF,
  // since the suffix is compared without regard to case.
  const QString path = with_suffix(path_typed, QStringLiteral("png"));
  if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
    return chart_->savePdf(path, kExportWidth, kExportHeight);
  return chart_->savePng(path, kExportWidth, kExportHeight, kPngScale);
}

}  // namespace dovrel
