/*
 * Is the P–T tab: the user checks samples of the last run, by assemblage or one by one, picks pure
 * phases, activities and a mode, and computes an average P–T on a PtThread. show_run fills the
 * sample list and the assemblage box. samples_changed keeps the box on the assemblage that matches
 * the checked samples and, until the user clicks a pure-phase box, checks the default pure phases.
 * compute turns the controls into settings and starts the thread. computed takes the outcome and
 * fills the numbers, the Reactions and End-members tables and the diagram. The legend is placed
 * anew on each resize, and export and report use the last outcome with description_.
 */
#include "app/window/pt_view.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fmt/format.h>
#include <qcustomplot.h>

#include "app/window/file_names.hpp"
#include "app/window/palette.hpp"
#include "run/pt_form.hpp"

namespace dovrel {

namespace {

constexpr int kExportWidth = 900;
constexpr int kExportHeight = 600;
constexpr double kPngScale = 2;  // sharp enough for a paper's figure
// Six colours for the lines, then the same dashed: black is the result's, yellow too pale.
constexpr std::size_t kLineColours = 6;
const QColor kPasses(0x00, 0x80, 0x00);
const QColor kFails(0xc0, 0x00, 0x00);
const QColor kProblem(0xa0, 0x00, 0x00);
const QColor kOutOfView(0x80, 0x80, 0x80);
const QString kNoRun = QStringLiteral(
    "Run an analysis file first: its samples are listed here to make an assemblage of.");
const QString kChoose = QStringLiteral(
    "Check the samples of one assemblage and its pure phases, then Compute (Ctrl+Return).");
// A Qt dynamic property holding the reaction's index, which show_line_tip reads back to name the
// reaction under the mouse.
const char* const kReactionProperty = "reaction";  // on the diagram's lines and numbers

QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// "-" stands for a value the result does not have.
QString fixed(const std::optional<double>& value, int decimals) {
  return value ? fixed(*value, decimals) : QStringLiteral("-");
}

// Lines, their numbers and the table's # column share this colour, so a row can be matched to its
// line.
QColor line_colour(std::size_t reaction) { return kSeriesColours[reaction % kLineColours]; }

// Reaction 7: colour 7 % 6 = 1; 7 / 6 = 1 is odd, so the line is dashed.
QPen line_pen(std::size_t reaction, double width) {
  return QPen(line_colour(reaction), width,
              (reaction / kLineColours) % 2 == 0 ? Qt::SolidLine : Qt::DashLine);
}

// A line of the result's numbers: hidden while it has nothing to say.
void show_line(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

// Read-only, but selectable; numbers are right-aligned.
QTableWidgetItem* cell(const QString& text, bool number = true) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
  auto* widget = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  widget->setObjectName(QLatin1String(name));
  widget->setHorizontalHeaderLabels(headers);
  widget->verticalHeader()->hide();
  widget->setTabKeyNavigation(false);  // Tab leaves the table, as from every other control
  widget->setSelectionBehavior(QAbstractItemView::SelectRows);
  widget->setWordWrap(false);
  // Rows of one line of text: the tab is small, and every row counts.
  widget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  widget->verticalHeader()->setDefaultSectionSize(widget->fontMetrics().height() + 4);
  return widget;
}

// A QCPCurve keeps the points in the given order, so a line may turn back in T, as the closed
// ellipses do.
QCPCurve* curve(QCustomPlot& chart, const std::vector<DiagramPoint>& points, const QPen& pen) {
  auto* line = new QCPCurve(chart.xAxis, chart.yAxis);
  QVector<double> t, p;
  for (const DiagramPoint& point : points) {
    t << point.t_c;
    p << point.p_kbar;
  }
  line->setData(t, p);
  line->setPen(pen);
  return line;
}

// The columns of legend entries that fit `width`, filled row by row: each column as wide as its
// widest entry. Nothing when not even one does.
std::optional<int> legend_columns(const QCPLegend& legend, int width) {
  // Tries every entry in one row, then one column fewer each time, so the first fit is the most
  // columns that fit. With 5 entries in 2 columns, column 0 holds entries 0, 2, 4 and column 1
  // holds 1, 3.
  for (int columns = legend.itemCount(); columns > 0; --columns) {
    int used = (columns - 1) * legend.columnSpacing();
    for (int column = 0; column < columns; ++column) {
      int widest = 0;
      for (int i = column; i < legend.itemCount(); i += columns)
        widest = std::max(widest, legend.item(i)->minimumOuterSizeHint().width());
      used += widest;
    }
    if (used <= width) return columns;
  }
  return std::nullopt;
}

// The legend writes each reaction out below the axes, in as many columns as fit the width,
// where it leaves the axes two thirds of the height of `size`; else it is hidden in the axes'
// corner (the Reactions page writes the reactions out).
void place_legend(QCustomPlot& chart, QSize size) {
  // kFrame is taken off the width along with the legend's margins before the columns are counted.
  QCPLegend* legend = chart.legend;
  constexpr int kFrame = 4;  // the legend's border, and room either side of it
  const std::optional<int> columns = legend_columns(
      *legend, size.width() - legend->margins().left() - legend->margins().right() - kFrame);
  int height = 0;
  if (columns) {
    // Rounded up: 5 entries in 2 columns take 3 rows.
    const int rows = (legend->itemCount() + *columns - 1) / *columns;
    // Every entry is taken to be as tall as the first; a legend with no entries has no columns, so
    // item(0) is only read when one exists.
    height = rows * (legend->item(0)->minimumOuterSizeHint().height() + legend->rowSpacing());
  }
  // Below only while it leaves the axes two thirds: a chart 600 pixels tall takes a legend of at
  // most 200.
  const bool below = columns && 3 * height <= size.height();
  legend->setWrap(columns.value_or(1));
  // The true rearranges the entries already there by the wrap just set.
  legend->setFillOrder(QCPLegend::foColumnsFirst, true);  // again with the wrap
  QCPLayoutGrid* layout = chart.plotLayout();
  QCPLayoutInset* corner = chart.axisRect()->insetLayout();
  // The legend moves only when it sits on the wrong side, so calling this on every resize is
  // harmless.
  if (below && legend->layout() == corner) {
    corner->take(legend);
    layout->addElement(layout->rowCount(), 0, legend);
    // A tiny stretch gives the legend's row just its own height.
    layout->setRowStretchFactor(layout->rowCount() - 1, 0.001);
  } else if (!below && legend->layout() == layout) {
    layout->take(legend);
    // Removes the row the legend left empty, so the axes regain the height.
    layout->simplify();
    corner->addElement(legend, Qt::AlignRight | Qt::AlignTop);
  }
  // In the corner it is always hidden; it shows only below.
  legend->setVisible(below);
}

// The diagram of a result on `chart`, its legend filled (place_legend shows it).
void draw_diagram(QCustomPlot& chart, const PtDiagram& diagram, const pt::PtResult& result) {
  // Each drawing starts from an empty chart: plottables and items such as the given line and the
  // numbers are removed.
  chart.clearPlottables();
  chart.clearItems();
  chart.xAxis->setRange(diagram.axes.t_c.low, diagram.axes.t_c.high);
  chart.yAxis->setRange(diagram.axes.p_kbar.low, diagram.axes.p_kbar.high);

  // The legend lists the result first, whatever the order of drawing.
  std::vector<QCPAbstractPlottable*> listed(3);
  const auto to_legend = [&listed](QCPAbstractPlottable* plottable, const QString& name,
                                   std::size_t place) {
    plottable->setName(name);
    if (place < listed.size())
      listed[place] = plottable;
    else
      listed.push_back(plottable);
  };
  // Both ellipses are drawn only when the 95 % one has points.
  if (!diagram.ellipse_95.empty()) {
    QCPCurve* outer = curve(chart, diagram.ellipse_95, QPen(QColor(0x90, 0x90, 0x90), 1));
    outer->setObjectName(QStringLiteral("ellipse95"));
    outer->setBrush(QColor(0x00, 0x00, 0x00, 0x14));
    to_legend(outer, QStringLiteral("95 % ellipse"), 2);
    QCPCurve* inner = curve(chart, diagram.ellipse_1sd, QPen(Qt::black, 1.5));
    inner->setObjectName(QStringLiteral("ellipse1sd"));
    inner->setBrush(QColor(0x00, 0x00, 0x00, 0x30));
    to_legend(inner, QStringLiteral("1 sd ellipse"), 1);
  }
  const pt::Mode mode = result.fit.mode;
  // A straight line through two points: for P at a given T, vertical at the result's T, through
  // (T, 0) and (T, 1); for T at a given P, horizontal at its P.
  if (mode != pt::Mode::pt) {  // the given T or P
    auto* given = new QCPItemStraightLine(&chart);
    given->setObjectName(QStringLiteral("given"));
    given->setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
    const bool at_t = mode == pt::Mode::p_at_t;
    given->point1->setCoords(at_t ? diagram.result.t_c : 0, at_t ? 0 : diagram.result.p_kbar);
    given->point2->setCoords(at_t ? diagram.result.t_c : 1, at_t ? 1 : diagram.result.p_kbar);
  }

  QFont number_font = chart.font();
  number_font.setBold(true);
  for (const ReactionTrace& trace : diagram.reactions) {
    const QString text = qstring(result.reactions[trace.reaction].text);
    for (std::size_t i = 0; i < trace.pieces.size(); ++i) {
      QCPCurve* line = curve(chart, trace.pieces[i], line_pen(trace.reaction, 1.5));
      line->setProperty(kReactionProperty, static_cast<int>(trace.reaction));
      // Only the first piece of a reaction enters the legend, so a line broken into pieces is
      // listed once, as "3  reaction text".
      if (i == 0)
        to_legend(line, QStringLiteral("%1  %2").arg(trace.reaction + 1).arg(text), listed.size());
    }
    // A reaction without a label position gets no number on the diagram.
    if (!trace.label) continue;
    auto* label = new QCPItemText(&chart);
    label->setProperty(kReactionProperty, static_cast<int>(trace.reaction));
    label->position->setCoords(trace.label->t_c, trace.label->p_kbar);
    label->setText(QString::number(trace.reaction + 1));
    label->setFont(number_font);
    label->setColor(line_colour(trace.reaction));
    label->setPen(QPen(line_colour(trace.reaction), 1));
    label->setBrush(Qt::white);
    label->setPadding(QMargins(2, 0, 2, 0));
  }

  // Added last, so the point is drawn over the lines and the ellipses.
  QCPGraph* point = chart.addGraph();
  point->setObjectName(QStringLiteral("result"));
  point->setData({diagram.result.t_c}, {diagram.result.p_kbar});
  point->setLineStyle(QCPGraph::lsNone);
  point->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::black, 6));
  to_legend(point,
            mode == pt::Mode::pt ? QStringLiteral("result") : QStringLiteral("result ± 1 sd"), 0);
  // In P at T mode the sd is P's, drawn vertically (value); in T at P mode it is T's, drawn
  // horizontally (key). A missing sd draws a bar of zero length.
  if (mode != pt::Mode::pt) {
    auto* bar = new QCPErrorBars(chart.xAxis, chart.yAxis);
    bar->setObjectName(QStringLiteral("resultBar"));
    bar->setErrorType(mode == pt::Mode::p_at_t ? QCPErrorBars::etValueError
                                               : QCPErrorBars::etKeyError);
    bar->setDataPlottable(point);
    const std::optional<double> sd = mode == pt::Mode::p_at_t ? result.fit.sd_p : result.fit.sd_t;
    bar->setData({sd.value_or(0)});
    bar->setPen(QPen(Qt::black, 1.5));
    bar->setWhiskerWidth(8);
  }
  // Rebuilt from the slots in their order; automatic legend entries are off (prepare_axes).
  chart.legend->clearItems();
  for (QCPAbstractPlottable* plottable : listed)
    if (plottable != nullptr) plottable->addToLegend();
  chart.replot();
}

// An empty diagram that says why it is empty.
void draw_nothing(QCustomPlot& chart, const QString& why) {
  chart.clearPlottables();
  chart.clearItems();
  // Placed by ratio of the axis rect, so the text stays centred whatever the axes' ranges.
  auto* text = new QCPItemText(&chart);
  text->position->setType(QCPItemPosition::ptAxisRectRatio);
  text->position->setCoords(0.5, 0.5);
  text->setText(why);
  text->setColor(kOutOfView);
  // With no legend entries there are no columns, so the legend is hidden.
  place_legend(chart, chart.size());
  chart.replot();
}

void prepare_axes(QCustomPlot& chart) {
  // Off, so that draw_diagram alone decides which plottables are listed and in what order.
  chart.setAutoAddPlottableToLegend(false);
  chart.legend->setIconSize(24, 12);  // narrower than QCustomPlot's, so that columns fit
  chart.xAxis->setLabel(QStringLiteral("T (°C)"));
  chart.yAxis->setLabel(QStringLiteral("P (kbar)"));
}

// Converts through the file system's 8-bit encoding, so that non-ASCII names survive both ways.
std::filesystem::path to_path(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString from_path(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

PtView::PtView(const ModelSet& set, const QLineEdit& pressure, const QLineEdit& temperature,
               QWidget* parent)
    : QWidget(parent),
      set_(set),
      pressure_(pressure),
      temperature_(temperature),
      thread_(this, [this](PtComputation computation) { computed(std::move(computation)); }) {
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("ptSplitter"));
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(make_controls());
  // Below their smallest height both sides scroll rather than squeeze or cut their contents.
  auto* result = new QScrollArea;
  result->setObjectName(QStringLiteral("ptResultScroll"));
  result->setWidget(make_result());
  result->setWidgetResizable(true);
  result->setFrameShape(QFrame::NoFrame);
  result->setFocusPolicy(Qt::NoFocus);
  splitter->addWidget(result);
  splitter->setStretchFactor(1, 1);
  // The first pane gets no width beyond its minimum, and the result side takes the rest.
  splitter->setSizes({0, 1 << 20});  // the controls as narrow as they go
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  ask_export_path = [this] {
    return ask_save_name(this, QStringLiteral("Export the diagram"),
                         QStringLiteral("PNG image (*.png);;PDF document (*.pdf)"));
  };
  ask_report_path = [this](const QString& proposed) {
    return ask_save_name(this, QStringLiteral("Save the P-T report"),
                         QStringLiteral("Text Files (*.txt);;All Files (*)"), proposed);
  };
  // Starts with no run: an empty list and the message that asks for a run first.
  show_run({}, 0, QString());
}

QWidget* PtView::make_controls() {
  controls_ = new QWidget;
  controls_->setObjectName(QStringLiteral("ptControls"));
  // Returns the widget it names, so that creation and naming fit one expression.
  const auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };

  assemblage_label_ = new QLabel(QStringLiteral("Assemblage:"), controls_);
  assemblage_ = named(new QComboBox(controls_), "ptAssemblage");
  assemblage_->setPlaceholderText(QStringLiteral("choose"));
  assemblage_label_->setBuddy(assemblage_);
  // activated is emitted only on the user's choice, not on setCurrentIndex, so samples_changed
  // setting the box does not check samples anew.
  connect(assemblage_, &QComboBox::activated, this, [this] { assemblage_chosen(); });

  samples_list_ = named(new QTreeWidget(controls_), "ptSamples");
  samples_list_->setHeaderLabels({QStringLiteral("Sample"), QStringLiteral("Mineral")});
  samples_list_->setRootIsDecorated(false);
  samples_list_->setUniformRowHeights(true);
  samples_list_->setMinimumHeight(60);
  samples_list_->setToolTip(
      QStringLiteral("The samples of the last run, by mineral: check "
                     "those of one assemblage (Space checks the current)"));
  // Fires on check changes too; show_run and assemblage_chosen block it while they set many
  // checks, then call samples_changed once.
  connect(samples_list_, &QTreeWidget::itemChanged, this, [this] { samples_changed(); });

  auto* pure = new QGridLayout;
  pure->setHorizontalSpacing(6);
  pure->setVerticalSpacing(0);
  for (const std::string_view name : kPurePhaseBoxes) {
    auto* box = new QCheckBox(qstring(name), controls_);
    box->setObjectName(QStringLiteral("pt_") + qstring(name));
    box->setToolTip(QStringLiteral("A pure phase of the assemblage, activity 1 unless given"));
    const int i = static_cast<int>(pure_boxes_.size());
    // Four boxes to a row.
    pure->addWidget(box, i / 4, i % 4);
    pure_boxes_.push_back(box);
    // clicked comes from the user only, not from setChecked; from then on, samples_changed leaves
    // the boxes as the user set them, until the next show_run.
    connect(box, &QCheckBox::clicked, this, [this] { pure_phases_chosen_ = true; });
  }
  other_phases_ = named(new QLineEdit(controls_), "ptOtherPhases");
  other_phases_->setPlaceholderText(QStringLiteral("more: mu, zo"));
  other_phases_->setToolTip(
      QStringLiteral("More pure phases by their names in the dataset, separated by commas"));
  other_error_ = named(new QLabel(controls_), "ptOtherError");
  other_error_->setWordWrap(true);
  other_error_->setTextFormat(Qt::PlainText);
  QPalette problem = other_error_->palette();
  problem.setColor(QPalette::WindowText, kProblem);
  other_error_->setPalette(problem);
  other_error_->hide();
  // The error is shown as the user types, and hidden again once the text has none.
  connect(other_phases_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const auto error = other_phases_error(text.toStdString());
    other_error_->setText(error ? qstring(*error) : QString());
    other_error_->setVisible(error.has_value());
  });

  auto* activities = new QHBoxLayout;
  const auto activity_field = [&](const char* name, const QString& caption) {
    auto* label = new QLabel(caption, controls_);
    auto* edit = named(new QLineEdit(QStringLiteral("1"), controls_), name);
    // Wide enough for "0.0000" plus 12 pixels.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0.0000")) + 12);
    label->setBuddy(edit);
    activities->addWidget(label);
    activities->addWidget(edit);
    return edit;
  };
  a_h2o_ = activity_field("ptActivityH2O", QStringLiteral("a H2O"));
  a_h2o_->setToolTip(QStringLiteral("The activity of H2O where it is a pure phase"));
  activities->addSpacing(6);
  a_co2_ = activity_field("ptActivityCO2", QStringLiteral("a CO2"));
  a_co2_->setToolTip(QStringLiteral("The activity of CO2 where it is a pure phase"));
  activities->addStretch(1);

  auto* mode_row = new QHBoxLayout;
  mode_ = named(new QComboBox(controls_), "ptMode");
  mode_->addItem(QStringLiteral("P and T"), static_cast<int>(pt::Mode::pt));
  mode_->addItem(QStringLiteral("P at a given T"), static_cast<int>(pt::Mode::p_at_t));
  mode_->addItem(QStringLiteral("T at a given P"), static_cast<int>(pt::Mode::t_at_p));
  mode_->setToolTip(
      QStringLiteral("Average P and T, or one of them with the other given; the "
                     "fit starts from P and T above"));
  given_ = named(new QLineEdit(controls_), "ptGiven");
  given_->setMaximumWidth(given_->fontMetrics().horizontalAdvance(QStringLiteral("1050.5")) + 12);
  given_unit_ = new QLabel(controls_);
  mode_row->addWidget(mode_, 1);
  mode_row->addWidget(given_);
  mode_row->addWidget(given_unit_);
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { mode_changed(); });

  independent_ =
      named(new QCheckBox(QStringLiteral("Independent activities"), controls_), "ptIndependent");
  independent_->setToolTip(
      QStringLiteral("Each ln a with its own sd only, without the correlation within a phase"));
  compute_ = named(new QPushButton(QStringLiteral("Compute"), controls_), "ptCompute");
  compute_->setToolTip(QStringLiteral("Compute the average P-T (Ctrl+Return)"));
  connect(compute_, &QPushButton::clicked, this, [this] { compute(); });

  // Live once there is a result to export or save.
  export_ = new QPushButton(QStringLiteral("Export..."), controls_);
  export_->setObjectName(QStringLiteral("ptExport"));
  export_->setEnabled(false);
  export_->setToolTip(QStringLiteral("Save the diagram as PNG or PDF"));
  // The message names the file with the suffix that export_diagram adds.
  connect(export_, &QPushButton::clicked, this, [this] {
    const QString path = ask_export_path();
    if (!path.isEmpty() && !export_diagram(path))
      say(QStringLiteral("Could not write %1.").arg(with_suffix(path, QStringLiteral("png"))),
          true);
  });
  save_ = new QPushButton(QStringLiteral("Save report..."), controls_);
  save_->setObjectName(QStringLiteral("ptSave"));
  save_->setEnabled(false);
  save_->setToolTip(QStringLiteral("Save the P-T report of the result, as --pt writes it"));
  connect(save_, &QPushButton::clicked, this, [this] {
    // Proposes the report's name derived from the input file that the last computation recorded in
    // description_.
    const QString path = ask_report_path(from_path(pt_output_paths(description_.file).report));
    if (!path.isEmpty() && !save_report(path))
      say(QStringLiteral("Could not write %1.").arg(with_suffix(path, QStringLiteral("txt"))),
          true);
  });

  auto* assemblage_row = new QHBoxLayout;
  assemblage_row->addWidget(assemblage_label_);
  assemblage_row->addWidget(assemblage_, 1);
  auto* layout = new QVBoxLayout(controls_);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  layout->addLayout(assemblage_row);
  layout->addWidget(samples_list_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Pure phases:"), controls_));
  layout->addLayout(pure);
  layout->addWidget(other_phases_);
  layout->addWidget(other_error_);
  layout->addLayout(activities);
  layout->addLayout(mode_row);
  layout->addWidget(independent_);
  layout->addWidget(compute_);
  // What to do with the result, here so that its numbers have the whole width of their side.
  auto* keep = new QHBoxLayout;
  keep->addWidget(export_);
  keep->addWidget(save_);
  layout->addLayout(keep);
  // Sets the given field and its unit for the first mode (P and T: field disabled and empty).
  mode_changed();

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ptControlsScroll"));
  scroll->setWidget(controls_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  // Minimum width of the controls plus room for the vertical scroll bar, so that no horizontal
  // scrolling is ever needed.
  scroll->setMinimumWidth(controls_->minimumSizeHint().width() +
                          scroll->verticalScrollBar()->sizeHint().width());
  return scroll;
}

QWidget* PtView::make_result() {
  auto* result = new QWidget;
  const auto label = [result](const char* name) {
    auto* widget = new QLabel(result);
    widget->setObjectName(QLatin1String(name));
    widget->setTextFormat(Qt::PlainText);
    widget->setWordWrap(true);
    widget->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return widget;
  };
  values_ = label("ptValues");
  QFont bold = values_->font();
  bold.setBold(true);
  values_->setFont(bold);
  sigfit_ = label("ptSigfit");
  fit_line_ = label("ptFit");
  message_ = label("ptMessage");
  // Until there is a result; show_numbers shows them.
  for (QLabel* line : {values_, sigfit_, fit_line_}) line->hide();  // until there is a result

  // Made before its pages, so that Tab goes from its tabs to the page shown.
  pages_ = new QTabWidget(result);
  pages_->setObjectName(QStringLiteral("ptPages"));
  pages_->setDocumentMode(true);
  pages_->tabBar()->setObjectName(QStringLiteral("ptPagesBar"));
  chart_ = new QCustomPlot(result);
  chart_->setObjectName(QStringLiteral("ptChart"));
  chart_->setMinimumSize(200, 150);
  prepare_axes(*chart_);
  chart_->setMouseTracking(true);
  // The resize events reach eventFilter, which places the legend for the new size.
  chart_->installEventFilter(this);  // the legend shows where the chart grows large enough
  // With mouse tracking on, mouseMove arrives without a button held, so tips follow the pointer.
  connect(chart_, &QCustomPlot::mouseMove, this,
          [this](QMouseEvent* event) { show_line_tip(event); });
  draw_nothing(*chart_, QStringLiteral("The diagram of a result shows here"));

  // The numbers before the reaction, whose text runs long.
  reactions_ =
      table(result, "ptReactions",
            {QStringLiteral("#"), QStringLiteral("Residual"), QStringLiteral("sd"),
             QStringLiteral("P at T"), QStringLiteral("T at P"), QStringLiteral("Reaction")});
  reactions_->horizontalHeaderItem(1)->setToolTip(QStringLiteral("At the result, kJ"));
  reactions_->horizontalHeaderItem(2)->setToolTip(QStringLiteral("Of the residual, kJ"));
  reactions_->horizontalHeaderItem(3)->setToolTip(
      QStringLiteral("Where the reaction holds at the result's T, kbar"));
  reactions_->horizontalHeaderItem(4)->setToolTip(
      QStringLiteral("Where the reaction holds at the result's P, degC"));
  end_members_ = table(
      result, "ptEndMembers",
      {QStringLiteral("Phase"), QStringLiteral("Name"), QStringLiteral("Activity"),
       QStringLiteral("sd"), QStringLiteral("e*"), QStringLiteral("hat"), QStringLiteral("P x10"),
       QStringLiteral("T x10"), QStringLiteral("Stands for"), QStringLiteral("Note")});
  end_members_->horizontalHeaderItem(4)->setToolTip(QStringLiteral(
      "The least change of its G + RT ln a that makes every reaction hold, over its sd"));
  end_members_->horizontalHeaderItem(5)->setToolTip(QStringLiteral("Its leverage on the result"));
  end_members_->horizontalHeaderItem(6)->setToolTip(
      QStringLiteral("The result's P with its sd of ln a ten times larger"));
  end_members_->horizontalHeaderItem(7)->setToolTip(
      QStringLiteral("The result's T with its sd of ln a ten times larger"));

  pages_->addTab(chart_, QStringLiteral("Diagram"));
  pages_->addTab(reactions_, QStringLiteral("Reactions"));
  pages_->addTab(end_members_, QStringLiteral("End-members"));

  auto* layout = new QVBoxLayout(result);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(0);
  layout->addWidget(values_);
  layout->addWidget(sigfit_);
  layout->addWidget(fit_line_);
  layout->addWidget(message_);
  layout->addSpacing(4);
  layout->addWidget(pages_, 1);
  return result;
}

// total is the number of the run's samples, which may exceed those given.
void PtView::show_run(std::vector<RunSample> samples, std::size_t total, const QString& input) {
  samples_ = std::move(samples);
  input_ = input;
  // Lets the default pure phases follow the checks again for the new run.
  pure_phases_chosen_ = false;
  {
    const QSignalBlocker blocker(samples_list_);
    samples_list_->clear();
    for (const std::size_t i : listing_order(samples_)) {
      auto* item = new QTreeWidgetItem(
          samples_list_, {qstring(samples_[i].record.name), qstring(samples_[i].mineral)});
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setCheckState(0, Qt::Unchecked);
      // The item keeps its index in samples_, since the listing order is not the input order.
      item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    }
    samples_list_->resizeColumnToContents(0);
  }
  assemblage_->clear();
  for (const std::string& name : assemblage_names(samples_)) {
    // The count in the box's text is the number of the run's samples that name this assemblage.
    const auto count = std::count_if(samples_.begin(), samples_.end(), [&](const RunSample& s) {
      return s.record.assemblage == name;
    });
    assemblage_->addItem(QStringLiteral("%1 (%2 samples)").arg(qstring(name)).arg(count),
                         qstring(name));
  }
  // No assemblage is chosen at first, so the placeholder shows.
  assemblage_->setCurrentIndex(-1);
  assemblage_label_->setVisible(assemblage_->count() > 0);
  assemblage_->setVisible(assemblage_->count() > 0);
  // Brings the box and the pure-phase defaults in line with the empty selection.
  samples_changed();
  if (samples_.empty())
    say(kNoRun, false);
  else if (total > samples_.size())
    say(QStringLiteral("The first %1 of the run's %2 samples are listed.")
            .arg(samples_.size())
            .arg(total),
        false);
  else
    say(kChoose, false);
}

// Checks exactly the chosen assemblage's samples and unchecks every other, then updates the rest
// once, since itemChanged is blocked meanwhile.
void PtView::assemblage_chosen() {
  const std::string name = assemblage_->currentData().toString().toStdString();
  {
    const QSignalBlocker blocker(samples_list_);
    for (int row = 0; row < samples_list_->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = samples_list_->topLevelItem(row);
      const RunSample& sample = samples_[item->data(0, Qt::UserRole).toULongLong()];
      item->setCheckState(0, sample.record.assemblage == name ? Qt::Checked : Qt::Unchecked);
    }
  }
  samples_changed();
}

void PtView::samples_changed() {
  const std::vector<std::size_t> checked = checked_samples();
  const std::string assemblage = matching_assemblage(checked);
  // setCurrentIndex does not emit activated, so this cannot loop back into assemblage_chosen.
  assemblage_->setCurrentIndex(assemblage.empty() ? -1
                                                  : assemblage_->findData(qstring(assemblage)));
  // The user has set the pure phases: they are kept.
  if (pure_phases_chosen_) return;
  std::vector<const RunSample*> samples;
  for (const std::size_t i : checked) samples.push_back(&samples_[i]);
  const std::vector<std::string> defaults = default_pure_phases(samples);
  // Box i is checked when its name is among the defaults for the checked samples.
  for (std::size_t i = 0; i < pure_boxes_.size(); ++i)
    pure_boxes_[i]->setChecked(std::find(defaults.begin(), defaults.end(), kPurePhaseBoxes[i]) !=
                               defaults.end());
}

void PtView::mode_changed() {
  const auto mode = static_cast<pt::Mode>(mode_->currentData().toInt());
  given_->setEnabled(mode != pt::Mode::pt);
  given_unit_->setText(mode == pt::Mode::p_at_t   ? QStringLiteral("°C")
                       : mode == pt::Mode::t_at_p ? QStringLiteral("kbar")
                                                  : QString());
  // The given value starts where the last result is, else at the window's P or T.
  const bool result = outcome_ && outcome_->result.has_result();
  if (mode == pt::Mode::p_at_t)
    given_->setText(result ? fixed(outcome_->result.t_c, 1) : temperature_.text());
  else if (mode == pt::Mode::t_at_p)
    given_->setText(result ? fixed(outcome_->result.fit.p_kbar, 2) : pressure_.text());
  else
    given_->clear();
}

std::vector<std::size_t> PtView::checked_samples() const {
  std::vector<std::size_t> checked;
  for (int row = 0; row < samples_list_->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = samples_list_->topLevelItem(row);
    if (item->checkState(0) == Qt::Checked)
      checked.push_back(item->data(0, Qt::UserRole).toULongLong());
  }
  std::sort(checked.begin(), checked.end());  // input order, as the command line takes them
  return checked;
}

// Exact match only: both lists are ascending indices, so equality means the same set. A subset or
// superset of an assemblage gives the empty name.
std::string PtView::matching_assemblage(const std::vector<std::size_t>& checked) const {
  for (const std::string& name : assemblage_names(samples_)) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < samples_.size(); ++i)
      if (samples_[i].record.assemblage == name) members.push_back(i);
    if (members == checked) return name;
  }
  return {};
}

void PtView::compute() {
  // While computing() holds, a second Compute or Enter does nothing.
  if (computing()) return;
  const std::vector<std::size_t> checked = checked_samples();
  if (checked.empty()) {
    say(samples_.empty() ? kNoRun
                         : QStringLiteral("No sample is checked: check the samples of one "
                                          "assemblage."),
        true);
    return;
  }
  PtForm form;
  form.start_p = pressure_.text().toStdString();
  form.start_t = temperature_.text().toStdString();
  for (std::size_t i = 0; i < pure_boxes_.size(); ++i)
    if (pure_boxes_[i]->isChecked()) form.pure_phases.emplace_back(kPurePhaseBoxes[i]);
  form.other_phases = other_phases_->text().toStdString();
  form.a_h2o = a_h2o_->text().toStdString();
  form.a_co2 = a_co2_->text().toStdString();
  form.mode = static_cast<pt::Mode>(mode_->currentData().toInt());
  form.given = given_->text().toStdString();
  form.independent = independent_->isChecked();
  // Holds either the settings or a message that says what is wrong; a message is shown as a
  // problem and nothing starts.
  auto settings = pt_settings(form);
  if (const auto* problem = std::get_if<std::string>(&settings)) {
    say(qstring(*problem), true);
    return;
  }
  PtRunSettings& chosen = std::get<PtRunSettings>(settings);

  PtAssemblageInput input;
  // Empty when the checked samples are not exactly one assemblage.
  input.name = matching_assemblage(checked);
  QStringList names;
  for (const std::size_t i : checked) {
    input.samples.push_back(samples_[i].record);
    names << qstring(samples_[i].record.name);
  }
  // Kept for the progress message and the exported figure's title.
  computed_samples_ = names.join(QStringLiteral(", "));
  // Recorded now, so that the report and the exported figure describe this computation even if the
  // controls change before it ends.
  description_ = {set_.program, to_path(input_).string(), chosen.mode, chosen.p_kbar,
                  chosen.t_c,   chosen.independent,       false};
  // Compute is off and the cursor busy until computed runs.
  compute_->setEnabled(false);
  setCursor(Qt::BusyCursor);
  say(QStringLiteral("Computing the average P-T of %1...").arg(computed_samples_), false);
  thread_.start(set_, std::move(chosen), std::move(input));
}

void PtView::computed(PtComputation computation) {
  unsetCursor();
  compute_->setEnabled(true);
  // A diagram is needed to export and an outcome to save, so each button follows its own part of
  // the result.
  outcome_ = std::move(computation.outcome);
  diagram_ = std::move(computation.diagram);
  export_->setEnabled(diagram_.has_value());
  save_->setEnabled(outcome_.has_value());
  // On failure, the tables and the diagram are emptied, and the exception's text is shown, decoded
  // as local 8-bit.
  if (!outcome_) {
    show_numbers(pt::PtResult{});
    reactions_->setRowCount(0);
    end_members_->setRowCount(0);
    draw_nothing(*chart_, QStringLiteral("No result to draw"));
    say(QStringLiteral("The computation failed: %1")
            .arg(QString::fromLocal8Bit(computation.error.c_str())),
        true);
    return;
  }
  const pt::PtResult& result = outcome_->result;
  show_numbers(result);
  show_reactions(result);
  show_end_members(result);
  if (diagram_)
    draw_diagram(*chart_, *diagram_, result);
  else
    draw_nothing(*chart_, QStringLiteral("No result to draw"));
  // The legend's entries changed, so its columns and place are worked out again.
  place_legend(*chart_, chart_->size());
  chart_->replot();
  QStringList notes;
  for (const std::string& note : result.notes) notes << qstring(note);
  for (const std::string& line : computation.solver_lines)
    notes << QStringLiteral("order-equation solver: ") + qstring(line);
  // A result-less computation always says so, even when it left no note.
  if (!result.has_result() && notes.isEmpty()) notes << QStringLiteral("no result");
  say(notes.isEmpty() ? QString() : QStringLiteral("Note: ") + notes.join(QStringLiteral("; ")),
      !result.has_result());
}

void PtView::say(const QString& text, bool problem) {
  message_->setText(text);
  message_->setVisible(!text.isEmpty());
  QPalette palette = message_->palette();
  // A normal message gets the tab's own text colour back after a problem.
  palette.setColor(QPalette::WindowText,
                   problem ? kProblem : QWidget::palette().color(QPalette::WindowText));
  message_->setPalette(palette);
}

void PtView::show_numbers(const pt::PtResult& result) {
  const pt::FitResult& fit = result.fit;
  // Only "No result." is shown; the sigfit and fit lines are hidden.
  if (!result.has_result()) {
    show_line(values_, QStringLiteral("No result."));
    show_line(sigfit_, QString());
    show_line(fit_line_, QString());
    return;
  }
  const QString p = QStringLiteral("P = %1").arg(fixed(fit.p_kbar, 2));
  const QString t = QStringLiteral("T = %1").arg(fixed(result.t_c, 1));
  switch (fit.mode) {
    case pt::Mode::pt:
      // For example "P = 8.50 ± 1.20 kbar     T = 650.0 ± 40.0 °C".
      show_line(values_, QStringLiteral("%1 ± %2 kbar     %3 ± %4 °C")
                             .arg(p, fixed(fit.sd_p, 2), t, fixed(fit.sd_t, 1)));
      break;
    case pt::Mode::p_at_t:
      show_line(values_,
                QStringLiteral("%1 ± %2 kbar at %3 °C (given)").arg(p, fixed(fit.sd_p, 2), t));
      break;
    case pt::Mode::t_at_p:
      show_line(values_,
                QStringLiteral("%1 ± %2 °C at %3 kbar (given)").arg(t, fixed(fit.sd_t, 1), p));
      break;
  }
  QPalette palette = sigfit_->palette();
  // Green when the fit passes its 95 % limit, red when it fails; without degrees of freedom there
  // is no sigfit, and the line says so in the normal colour.
  if (fit.sigfit) {
    show_line(sigfit_, QStringLiteral("sigfit %1, 95 % limit %2: %3")
                           .arg(fixed(*fit.sigfit, 2), fixed(*fit.sigfit_95, 2),
                                fit.passes() ? QStringLiteral("passes") : QStringLiteral("fails")));
    palette.setColor(QPalette::WindowText, fit.passes() ? kPasses : kFails);
  } else {
    show_line(sigfit_, QStringLiteral("no sigfit: no degrees of freedom"));
    palette.setColor(QPalette::WindowText, QWidget::palette().color(QPalette::WindowText));
  }
  sigfit_->setPalette(palette);
  QStringList parts;
  if (fit.cor) parts << QStringLiteral("cor %1").arg(fixed(*fit.cor, 3));
  parts << QStringLiteral("%1 degrees of freedom").arg(fit.dof);
  parts << QStringLiteral("%1 rounds, %2")
               .arg(result.rounds)
               .arg(result.converged ? QStringLiteral("settled") : QStringLiteral("not settled"));
  show_line(fit_line_, parts.join(QStringLiteral("; ")));
}

void PtView::show_reactions(const pt::PtResult& result) {
  reactions_->setRowCount(static_cast<int>(result.reactions.size()));
  for (std::size_t j = 0; j < result.reactions.size(); ++j) {
    const pt::ReactionLine& line = result.reactions[j];
    // A reaction is drawn when the diagram has a trace for it; its number then takes the line's
    // colour, else grey.
    const bool drawn =
        diagram_ && std::any_of(diagram_->reactions.begin(), diagram_->reactions.end(),
                                [j](const ReactionTrace& t) { return t.reaction == j; });
    const int row = static_cast<int>(j);
    auto* number = cell(QString::number(j + 1));
    QFont font = number->font();
    font.setBold(true);
    number->setFont(font);
    number->setForeground(drawn ? line_colour(j) : kOutOfView);
    reactions_->setItem(row, 0, number);
    // Residual and sd are shown only with a result; the P and T where the reaction holds always
    // are.
    const bool numbers = result.has_result();
    reactions_->setItem(row, 1, cell(numbers ? fixed(line.residual, 2) : QStringLiteral("-")));
    reactions_->setItem(row, 2, cell(numbers ? fixed(line.sd, 2) : QStringLiteral("-")));
    reactions_->setItem(row, 3, cell(fixed(line.p_at_result_t, 2)));
    reactions_->setItem(row, 4, cell(fixed(line.t_at_result_p, 1)));
    reactions_->setItem(row, 5, cell(qstring(line.text), false));
    // The tooltip explains a grey number only when there is a result.
    if (!drawn && numbers)
      for (int column = 0; column < reactions_->columnCount(); ++column)
        reactions_->item(row, column)
            ->setToolTip(QStringLiteral("Its line lies outside the diagram"));
  }
  reactions_->resizeColumnsToContents();
}

void PtView::show_end_members(const pt::PtResult& result) {
  const auto& members = result.assemblage.end_members;
  // Picks the first largest |e*| among the end-members that have one, and only when dof > 0: with
  // -2.1 and 2.1, the first is picked.
  std::optional<std::size_t> largest;  // of |e*|, where there are degrees of freedom to tell
  for (std::size_t i = 0; i < result.diagnostics.size(); ++i) {
    const auto& e = result.diagnostics[i].e_star;
    if (e && result.fit.dof > 0 &&
        (!largest || std::abs(*e) > std::abs(*result.diagnostics[*largest].e_star)))
      largest = i;
  }
  end_members_->setRowCount(static_cast<int>(members.size()));
  for (std::size_t i = 0; i < members.size(); ++i) {
    const pt::EndMember& e = members[i];
    // Rows beyond the diagnostics get default diagnostics.
    const pt::EndMemberDiagnostics d =
        i < result.diagnostics.size() ? result.diagnostics[i] : pt::EndMemberDiagnostics{};
    QString note = qstring(e.note);
    if (largest == i)
      note = QStringLiteral("largest |e*|") +
             (note.isEmpty() ? QString() : QStringLiteral("; ") + note);
    const QList<QTableWidgetItem*> cells{
        cell(e.sample.empty() ? QStringLiteral("(pure)") : qstring(e.sample), false),
        cell(qstring(e.name), false),
        cell(QString::number(e.activity, 'g', 4)),
        cell(e.pure ? QStringLiteral("-") : QString::number(e.sd, 'g', 4)),
        cell(fixed(d.e_star, 2)),
        cell(fixed(d.hat, 2)),
        cell(fixed(d.p_x10, 2)),
        cell(fixed(d.t_c_x10, 1)),
        cell(qstring(e.stands_for), false),
        cell(note, false)};
    for (int column = 0; column < cells.size(); ++column) {
      // The whole row of the largest |e*| is bold.
      if (largest == i) {
        QFont font = cells[column]->font();
        font.setBold(true);
        cells[column]->setFont(font);
      }
      end_members_->setItem(static_cast<int>(i), column, cells[column]);
    }
  }
  end_members_->resizeColumnsToContents();
}

void PtView::show_line_tip(QMouseEvent* event) {
  QVariant reaction;
  // Items (the numbers) are tried before plottables, so a number over its line wins. Plottables
  // without the property, such as the ellipses or the result, give no tip.
  if (const QCPAbstractItem* item = chart_->itemAt(event->position(), false))
    reaction = item->property(kReactionProperty);
  if (!reaction.isValid())
    if (const QCPAbstractPlottable* line = chart_->plottableAt(event->position(), false))
      reaction = line->property(kReactionProperty);
  // The tip needs the outcome's reaction text.
  if (!reaction.isValid() || !outcome_) {
    QToolTip::hideText();
    return;
  }
  const auto j = static_cast<std::size_t>(reaction.toInt());
  QToolTip::showText(
      event->globalPosition().toPoint(),
      QStringLiteral("%1  %2").arg(j + 1).arg(qstring(outcome_->result.reactions[j].text)), chart_);
}

bool PtView::export_diagram(const QString& path) {
  // Needs both: the diagram to draw, and the outcome for the title and the reaction texts.
  if (!diagram_ || !outcome_) return false;
  const QString file = with_suffix(path, QStringLiteral("png"));
  // A chart of its own, with a title and a legend that writes each reaction out: the figure
  // must stand without the tab.
  QCustomPlot chart;
  // An off-screen chart, laid out at the export size, leaves the tab's chart untouched.
  prepare_axes(chart);
  chart.plotLayout()->insertRow(0);
  QFont title_font = chart.font();
  title_font.setBold(true);
  // The input file's name, the samples computed and the pure phases, or "no pure phase".
  const QString title =
      QStringLiteral("%1: %2 with %3")
          .arg(from_path(std::filesystem::path(description_.file).filename()), computed_samples_,
               outcome_->pure_phases.empty()
                   ? QStringLiteral("no pure phase")
                   : qstring(fmt::format("{}", fmt::join(outcome_->pure_phases, ", "))));
  chart.plotLayout()->addElement(
      0, 0,
      new QCPTextElement(
          &chart, QFontMetrics(title_font).elidedText(title, Qt::ElideMiddle, kExportWidth - 40),
          title_font));
  QFont legend_font = chart.font();  // a size smaller: two columns of reactions fit a figure
  legend_font.setPointSizeF(legend_font.pointSizeF() - 1);
  chart.legend->setFont(legend_font);
  draw_diagram(chart, *diagram_, outcome_->result);
  // Placed for the export size, not the tab's, so the legend is below the axes whenever it fits a
  // third of the figure's height.
  place_legend(chart, QSize(kExportWidth, kExportHeight));
  if (QFileInfo(file).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
    return chart.savePdf(file, kExportWidth, kExportHeight);
  return chart.savePng(file, kExportWidth, kExportHeight, kPngScale);
}

bool PtView::save_report(const QString& path) {
  if (!outcome_) return false;
  std::ostringstream text;
  // The report text, heading then assemblage, is built in memory first.
  write_pt_report_heading(text, description_);
  write_pt_report_assemblage(text, description_, *outcome_);
  const std::string bytes = text.str();
  QSaveFile file(with_suffix(path, QStringLiteral("txt")));
  // QSaveFile replaces the file only on commit, so a failed open or a short write leaves any
  // existing file as it was; any of the three failing gives false.
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size()) &&
         file.commit();
}

bool PtView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chart_ && event->type() == QEvent::Resize) {
    // Uses the new size from the event, since the chart's own size may not be updated yet; the
    // replot is queued.
    place_legend(*chart_, static_cast<QResizeEvent*>(event)->size());
    chart_->replot(QCustomPlot::rpQueuedReplot);
  }
  // The event goes on to the chart unchanged.
  return QWidget::eventFilter(watched, event);
}

void PtView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad modifier is masked off, so the keypad's Enter counts; any other modifier leaves the
  // key to the default handling.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Enter presses a button, and computes from the other controls; nowhere in the tab does it
    // open the window's Run.
    QWidget* focused = QApplication::focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focused))
      button->click();
    else if (controls_->isAncestorOf(focused))
      compute();
    // Accepted, so the key never reaches the window.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace dovrel
