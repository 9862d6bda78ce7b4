// dovrel's page: the plot of a run's samples and the P–T diagram, drawn with plotly.js.
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';

const Plots = (() => {
  // Colour-blind-safe colours (Okabe and Ito), then darker ones for long lists.
  const COLOURS = ['#0072b2', '#d55e00', '#009e73', '#cc79a7', '#e69f00', '#56b4e9', '#a08c00',
    '#000000', '#7f3c8d', '#11a579', '#3969ac', '#e73f74', '#80ba5a', '#e68310', '#008695'];
  // Beyond this many points a trace is drawn with WebGL, which stays fast with thousands.
  const WEBGL_FROM_POINTS = 1500;
  // Sample names label the axis up to this many samples; beyond, the axis counts them.
  const NAMED_TICKS_UP_TO = 40;
  const FONT = { family: 'system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif', size: 13 };
  const CONFIG = { responsive: true, displaylogo: false, modeBarButtonsToRemove: ['toImage', 'sendDataToCloud', 'select2d', 'lasso2d'] };

  // Plotly reads tags and entities in its texts; names from a file are shown as written.
  function plain(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  function colour(i) {
    return COLOURS[i % COLOURS.length];
  }

  // The minerals of a run's samples, in the order they first appear, with their samples.
  function groupByMineral(plotSamples) {
    const groups = new Map();
    for (const sample of plotSamples) {
      if (!groups.has(sample.mineral)) groups.set(sample.mineral, []);
      groups.get(sample.mineral).push(sample);
    }
    return groups;
  }

  function namesInOrder(samples, field) {
    const names = [];
    const seen = new Set();
    for (const sample of samples) {
      for (const entry of sample[field]) {
        if (!seen.has(entry.name)) {
          seen.add(entry.name);
          names.push(entry.name);
        }
      }
    }
    return names;
  }

  function valueOf(entry, field) {
    return field === 'endMembers' ? entry.activity : entry.value;
  }

  // QUANTITY: 'activities' or 'cations'. Each sample is a point at its place in input order.
  function drawSamples(element, samples, quantity, logScale, title) {
    const field = quantity === 'activities' ? 'endMembers' : 'cations';
    const x = samples.map((_, i) => i + 1);
    const hover = samples.map((s) => plain(s.sample) + ' (line ' + s.line + ')');
    const traceType = samples.length > WEBGL_FROM_POINTS ? 'scattergl' : 'scatter';
    const traces = [];
    namesInOrder(samples, field).forEach((name, i) => {
      const y = [];
      const sd = [];
      let anyValue = false;
      for (const sample of samples) {
        const entry = sample[field].find((e) => e.name === name);
        const value = entry ? valueOf(entry, field) : null;
        const shown = value !== null && Number.isFinite(value) && (!logScale || value > 0);
        y.push(shown ? value : null);
        sd.push(shown && entry.sd !== null && Number.isFinite(entry.sd) ? entry.sd : NaN);
        // A cation absent from every sample of the mineral only clutters the plot.
        if (shown && (field === 'endMembers' || value !== 0)) anyValue = true;
      }
      if (!anyValue) return;
      traces.push({
        type: traceType,
        mode: samples.length > 200 ? 'markers' : 'lines+markers',
        name,
        x,
        y,
        text: hover,
        hovertemplate: '%{text}<br>' + name + ' = %{y:.4g}<extra></extra>',
        error_y: { type: 'data', array: sd, visible: true, thickness: 1.2, width: 3 },
        marker: { color: colour(i), size: 7, symbol: 'circle-open', line: { width: 1.5 } },
        line: { color: colour(i), width: 1.5 },
      });
    });
    const named = samples.length <= NAMED_TICKS_UP_TO;
    const layout = {
      title: { text: plain(title), font: { size: 15 } },
      font: FONT,
      margin: { l: 70, r: 20, t: 60, b: named ? 110 : 60 },
      xaxis: {
        title: { text: 'Sample, in input order' },
        tickmode: named ? 'array' : 'auto',
        tickvals: named ? x : undefined,
        ticktext: named ? samples.map((s) => plain(s.sample)) : undefined,
        tickangle: named ? -45 : 0,
        zeroline: false,
        showgrid: true,
        gridcolor: '#e5e5e5',
        linecolor: '#444',
        mirror: true,
      },
      yaxis: {
        title: { text: quantity === 'activities' ? 'Activity a·γ' : 'Cations per formula unit' },
        type: logScale ? 'log' : 'linear',
        exponentformat: 'power',
        showgrid: true,
        gridcolor: '#e5e5e5',
        linecolor: '#444',
        mirror: true,
      },
      legend: { orientation: 'v', x: 1.02, y: 1 },
      plot_bgcolor: '#fff',
      paper_bgcolor: '#fff',
    };
    return Plotly.react(element, traces, layout, CONFIG);
  }

  function lineTrace(points, extra) {
    return Object.assign({ type: 'scatter', mode: 'lines', x: points.map((p) => p[0]), y: points.map((p) => p[1]) }, extra);
  }

  // MODE: 'PT', 'P' (at a given T) or 'T' (at a given P); RESULT: the numbers of the fit.
  function drawPt(element, diagram, result, mode) {
    const traces = [];
    const annotations = [];
    const axes = diagram.axes;
    if (diagram.ellipse95 && diagram.ellipse95.length) {
      traces.push(lineTrace(diagram.ellipse95, {
        name: '95 % ellipse', fill: 'toself', fillcolor: 'rgba(120,120,120,0.18)',
        line: { color: 'rgba(90,90,90,0.7)', width: 1 }, hoverinfo: 'name',
      }));
    }
    if (diagram.ellipse1sd && diagram.ellipse1sd.length) {
      traces.push(lineTrace(diagram.ellipse1sd, {
        name: '1 sd ellipse', fill: 'toself', fillcolor: 'rgba(60,60,60,0.30)',
        line: { color: '#222', width: 1.5 }, hoverinfo: 'name',
      }));
    }
    diagram.reactions.forEach((reaction, i) => {
      // The core counts reactions from 0; its report numbers them from 1.
      const number = String(reaction.reaction + 1);
      reaction.pieces.forEach((piece, j) => {
        traces.push(lineTrace(piece, {
          name: number + ': ' + reaction.text,
          legendgroup: 'r' + number,
          showlegend: j === 0,
          line: { color: colour(i), width: 2 },
          hovertemplate: number + ': ' + reaction.text.replace(/%/g, '%%') + '<extra></extra>',
        }));
      });
      if (reaction.label) {
        annotations.push({
          x: reaction.label[0], y: reaction.label[1], text: number, showarrow: false,
          font: { color: colour(i), size: 13 }, bgcolor: '#fff', bordercolor: colour(i), borderwidth: 1.5, borderpad: 2,
          hovertext: reaction.text,
        });
      }
    });
    const shapes = [];
    if (mode === 'P') {
      shapes.push({ type: 'line', x0: diagram.result[0], x1: diagram.result[0], y0: axes.pMin, y1: axes.pMax,
        line: { color: '#222', width: 1.5, dash: 'dash' } });
    } else if (mode === 'T') {
      shapes.push({ type: 'line', x0: axes.tMin, x1: axes.tMax, y0: diagram.result[1], y1: diagram.result[1],
        line: { color: '#222', width: 1.5, dash: 'dash' } });
    }
    const point = {
      type: 'scatter', mode: 'markers', name: 'result', x: [diagram.result[0]], y: [diagram.result[1]],
      marker: { color: '#000', size: 9 },
      hovertemplate: 'T %{x:.1f} °C, P %{y:.2f} kbar<extra>result</extra>',
    };
    if (mode === 'P' && result.sd_P_kbar !== null) point.error_y = { type: 'data', array: [result.sd_P_kbar], color: '#000', thickness: 2, width: 6 };
    if (mode === 'T' && result.sd_T_C !== null) point.error_x = { type: 'data', array: [result.sd_T_C], color: '#000', thickness: 2, width: 6 };
    traces.push(point);
    const layout = {
      font: FONT,
      margin: { l: 70, r: 20, t: 20, b: 60 },
      xaxis: { title: { text: 'T (°C)' }, range: [axes.tMin, axes.tMax], zeroline: false, gridcolor: '#e5e5e5', linecolor: '#444', mirror: true },
      yaxis: { title: { text: 'P (kbar)' }, range: [axes.pMin, axes.pMax], zeroline: false, gridcolor: '#e5e5e5', linecolor: '#444', mirror: true },
      showlegend: false,
      annotations,
      shapes,
      plot_bgcolor: '#fff',
      paper_bgcolor: '#fff',
    };
    return Plotly.react(element, traces, layout, CONFIG);
  }

  function exportImage(element, format, filename) {
    const width = element.clientWidth || 900;
    const height = element.clientHeight || 600;
    return Plotly.downloadImage(element, { format, filename, width, height, scale: format === 'png' ? 2 : 1 });
  }

  return { groupByMineral, drawSamples, drawPt, exportImage, colour };
})();
