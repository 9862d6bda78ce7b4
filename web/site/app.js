// dovrel's page: the controls, the run in a worker, its results, the plot and the average P–T.
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';

(() => {
  // A report longer than this shows its beginning; its download holds all of it.
  const REPORT_SHOWN_BYTES = 1024 * 1024;

  const $ = (id) => document.getElementById(id);
  const ui = {
    pressure: $('pressure'), temperature: $('temperature'), modelSet: $('model-set'), sheet: $('sheet'),
    csvTables: $('csv-tables'), workbook: $('workbook'), dropZone: $('drop-zone'), fileInput: $('file-input'),
    sizeLimit: $('size-limit'), runAgain: $('run-again'), currentFile: $('current-file'),
    progressArea: $('progress-area'), progress: $('progress'), progressLabel: $('progress-label'), cancel: $('cancel'),
    status: $('status'), version: $('version'),
    results: $('results'), summaryLine: $('summary-line'), skippedBlock: $('skipped-block'), skippedList: $('skipped-list'),
    warningsBlock: $('warnings-block'), warningsList: $('warnings-list'), downloads: $('downloads'),
    report: $('report'), reportNote: $('report-note'),
    plotSection: $('plot-section'), plot: $('plot'), plotMineral: $('plot-mineral'), plotQuantity: $('plot-quantity'),
    plotLog: $('plot-log'), plotPng: $('plot-png'), plotSvg: $('plot-svg'),
    ptSection: $('pt-section'), ptForm: $('pt-form'), ptAssemblageField: $('pt-assemblage-field'), ptAssemblage: $('pt-assemblage'),
    ptSamples: $('pt-samples'), ptPure: $('pt-pure'), ptPureMore: $('pt-pure-more'), ptAh2o: $('pt-ah2o'),
    ptMode: $('pt-mode'), ptAt: $('pt-at'), ptAtLabel: $('pt-at-label'), ptIndependent: $('pt-independent'),
    ptCompute: $('pt-compute'), ptStatus: $('pt-status'), ptResults: $('pt-results'), ptNumbers: $('pt-numbers'),
    ptDiagram: $('pt-diagram'), ptReactions: $('pt-reactions'), ptDownloads: $('pt-downloads'), ptReport: $('pt-report'),
    ptPng: $('pt-png'), ptSvg: $('pt-svg'),
  };

  const state = {
    worker: null,
    ready: false,
    maxInputBytes: Infinity,
    busy: null, // 'run' or 'pt' while the worker works
    file: null, // the File of the last run, to run again
    queued: null, // a File chosen while the module loads
    lastRun: null, // {fileName, baseName, modelSet, P, T, groups}
    ptChoices: null,
    ptMode: 'PT',
  };

  function setState(name) {
    document.body.dataset.state = name;
  }

  function say(text, kind) {
    ui.status.textContent = text;
    ui.status.className = 'status' + (kind ? ' ' + kind : '');
  }

  function formatMB(bytes) {
    const mb = bytes / (1024 * 1024);
    return (mb >= 10 ? Math.floor(mb) : Math.floor(mb * 10) / 10).toLocaleString('en') + ' MB';
  }

  // ---- the worker ----

  function startWorker() {
    state.ready = false;
    document.body.dataset.worker = 'loading';
    const worker = new Worker('worker.js');
    worker.onmessage = (event) => onWorkerMessage(worker, event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker !== state.worker) return;
      finishBusy();
      setState('broken');
      say('The program could not be loaded (dovrel.js and dovrel.wasm must lie beside this page): '
        + (event.message || 'unknown error') + '.', 'error');
    };
    worker.postMessage({ type: 'hello' });
    state.worker = worker;
  }

  function onWorkerMessage(worker, message) {
    if (worker !== state.worker) return;
    switch (message.type) {
      case 'ready':
        state.ready = true;
        document.body.dataset.worker = 'ready';
        state.maxInputBytes = message.maxInputBytes;
        ui.version.textContent = message.version;
        ui.sizeLimit.textContent = '; up to ' + formatMB(message.maxInputBytes);
        if (!state.busy && document.body.dataset.state === 'loading') {
          setState('ready');
          say('Ready: drop an analysis file or choose one.');
        }
        if (state.queued) {
          const file = state.queued;
          state.queued = null;
          runFile(file);
        }
        break;
      case 'progress':
        showProgress(message.done, message.total);
        break;
      case 'runResult':
        finishBusy();
        showRun(message.result, message.files, message.ptChoices);
        break;
      case 'ptResult':
        finishBusy();
        showPt(message.answer, message.files);
        break;
      case 'failed':
        // A fault of the runtime (out of memory, say): a fresh worker keeps the page usable.
        finishBusy();
        restartWorker();
        setState('failed');
        say('The run failed: ' + message.error + '.', 'error');
        break;
    }
  }

  function restartWorker() {
    state.worker.terminate();
    startWorker();
    // The average P–T uses the last run held by the worker that has just gone.
    hidePt('Run the file again for the average P–T.');
  }

  function setBusy(kind, label) {
    state.busy = kind;
    ui.progressArea.hidden = false;
    ui.progressLabel.textContent = label;
    ui.progress.removeAttribute('value');
    ui.runAgain.disabled = true;
    ui.ptCompute.disabled = true;
    ui.fileInput.disabled = true;
    ui.dropZone.classList.add('disabled');
  }

  function finishBusy() {
    state.busy = null;
    ui.progressArea.hidden = true;
    ui.runAgain.disabled = !state.file;
    ui.ptCompute.disabled = false;
    ui.fileInput.disabled = false;
    ui.dropZone.classList.remove('disabled');
  }

  function showProgress(done, total) {
    if (total > 0) {
      ui.progress.max = total;
      ui.progress.value = Math.min(done, total);
      ui.progressLabel.textContent = 'Running: ' + Math.round((100 * Math.min(done, total)) / total) + ' %';
    }
  }

  // ---- a run ----

  async function runFile(file) {
    if (state.busy) return;
    if (!state.ready) {
      // A fresh worker (after Cancel) loads the module again: the file runs once it can.
      state.queued = file;
      say('Loading the program; ' + file.name + ' runs next…');
      return;
    }
    if (file.size > state.maxInputBytes) {
      say(file.name + ' is ' + formatMB(file.size) + ': the page takes files up to ' + formatMB(state.maxInputBytes)
        + '. Run larger files with the dovrel62 or dovrel2 program.', 'error');
      return;
    }
    state.file = file;
    ui.currentFile.textContent = file.name + ' (' + Outputs.formatBytes(file.size) + ')';
    const settings = {
      modelSet: Number(ui.modelSet.value), P: ui.pressure.value, T: ui.temperature.value,
      csvTables: ui.csvTables.checked, workbook: ui.workbook.checked, sheet: ui.sheet.value.trim(),
    };
    setBusy('run', 'Reading ' + file.name + '…');
    setState('running');
    say('Running ' + file.name + '…');
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      finishBusy();
      setState('failed');
      say(file.name + ' could not be read: ' + error.message, 'error');
      return;
    }
    ui.progressLabel.textContent = 'Running…';
    state.pending = Object.assign({ fileName: file.name, started: performance.now() }, settings);
    state.worker.postMessage(Object.assign({ type: 'run', name: file.name, bytes }, settings), [bytes.buffer]);
  }

  function cancel() {
    if (!state.busy) return;
    const wasRun = state.busy === 'run';
    finishBusy();
    restartWorker();
    setState('cancelled');
    const previous = ui.results.hidden ? '' : ' The results shown are those of the previous run.';
    say((wasRun ? 'Cancelled.' : 'Cancelled the average P–T.') + previous);
  }

  function listMessages(block, list, items) {
    list.replaceChildren(...items.map((text) => {
      const li = document.createElement('li');
      li.textContent = text;
      return li;
    }));
    block.hidden = items.length === 0;
  }

  function showRun(result, files, ptChoices) {
    const settings = state.pending;
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    if (result.status !== 0) {
      setState('failed');
      const previous = ui.results.hidden ? '' : ' The results shown are those of the previous run.';
      say('The run of ' + settings.fileName + ' stopped: ' + result.message + previous, 'error');
      return;
    }
    const seconds = (performance.now() - settings.started) / 1000;
    document.body.dataset.runSeconds = seconds.toFixed(3);
    document.body.dataset.computeSeconds = result.computeSeconds.toFixed(3);
    setState('done');
    say('Done: ' + settings.fileName + ', model set ' + settings.modelSet + ', in ' + seconds.toFixed(1) + ' s.');
    ui.results.hidden = false;
    ui.summaryLine.textContent = settings.fileName + ': ' + result.message;
    listMessages(ui.skippedBlock, ui.skippedList,
      result.skipped.map((s) => 'line ' + s.line + (s.sample ? ', sample ' + s.sample : '') + ': ' + s.reason));
    listMessages(ui.warningsBlock, ui.warningsList, result.warnings);
    Outputs.offer(ui.downloads, files);

    const report = files.find((f) => f.path === result.report);
    if (report) {
      const shown = Outputs.beginning(report.bytes, REPORT_SHOWN_BYTES);
      ui.report.textContent = shown.text;
      ui.reportNote.hidden = shown.whole;
      ui.reportNote.textContent = shown.whole ? '' : 'The report is ' + Outputs.formatBytes(report.bytes.byteLength)
        + '; shown here are its first ' + Outputs.formatBytes(REPORT_SHOWN_BYTES) + '. Download ' + report.name + ' for all of it.';
    } else {
      ui.report.textContent = '';
      ui.reportNote.hidden = true;
    }

    const dot = settings.fileName.lastIndexOf('.');
    state.lastRun = Object.assign({}, settings, {
      baseName: dot > 0 ? settings.fileName.slice(0, dot) : settings.fileName,
      groups: Plots.groupByMineral(result.plot || []),
    });
    setUpPlot();
    if (ptChoices) setUpPt(ptChoices);
    else hidePt('');
  }

  // ---- the plot ----

  function setUpPlot() {
    const groups = state.lastRun.groups;
    if (groups.size === 0) {
      ui.plotSection.hidden = true;
      return;
    }
    const previous = ui.plotMineral.value;
    ui.plotMineral.replaceChildren(...[...groups].map(([mineral, samples]) => {
      const option = document.createElement('option');
      option.value = mineral;
      option.textContent = mineral + ' (' + samples.length + (samples.length === 1 ? ' sample)' : ' samples)');
      return option;
    }));
    if (groups.has(previous)) ui.plotMineral.value = previous;
    ui.plotSection.hidden = false;
    drawPlot();
  }

  function plotTitle() {
    const run = state.lastRun;
    return ui.plotMineral.value + ' samples of ' + run.fileName + ' at ' + run.P + ' kbar, ' + run.T + ' °C';
  }

  function drawPlot() {
    const samples = state.lastRun.groups.get(ui.plotMineral.value) || [];
    Plots.drawSamples(ui.plot, samples, ui.plotQuantity.value, ui.plotLog.checked, plotTitle());
  }

  function exportPlot(format) {
    const run = state.lastRun;
    Plots.exportImage(ui.plot, format, run.baseName + '_' + ui.plotMineral.value + '_' + ui.plotQuantity.value);
  }

  // ---- the average P–T ----

  function hidePt(reason) {
    ui.ptSection.hidden = true;
    state.ptChoices = null;
    if (reason && !ui.results.hidden) ui.ptStatus.textContent = reason;
  }

  function checkbox(value, text, checked) {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.value = value;
    input.checked = checked;
    label.append(input, ' ' + text);
    return label;
  }

  function setUpPt(choices) {
    state.ptChoices = choices;
    ui.ptSection.hidden = false;
    ui.ptResults.hidden = true;
    ui.ptStatus.textContent = '';
    ui.ptStatus.className = 'status';

    ui.ptAssemblageField.hidden = !choices.hasAssemblages;
    const options = [new Option('(the samples checked below)', '')];
    for (const name of choices.assemblages) options.push(new Option(name, name));
    ui.ptAssemblage.replaceChildren(...options);

    const byMineral = new Map();
    for (const sample of choices.samples) {
      if (!byMineral.has(sample.mineral)) byMineral.set(sample.mineral, []);
      byMineral.get(sample.mineral).push(sample);
    }
    const groups = [];
    for (const [mineral, samples] of byMineral) {
      const group = document.createElement('fieldset');
      group.className = 'mineral-group';
      const legend = document.createElement('legend');
      legend.textContent = mineral;
      group.append(legend);
      for (const sample of samples) {
        const label = checkbox(String(sample.id), sample.sample + ' (line ' + sample.line + ')', !choices.hasAssemblages);
        label.querySelector('input').dataset.assemblage = sample.assemblage || '';
        group.append(label);
      }
      groups.push(group);
    }
    ui.ptSamples.replaceChildren(...groups);
    if (choices.hasAssemblages && choices.assemblages.length) {
      ui.ptAssemblage.value = choices.assemblages[0];
      checkAssemblage(choices.assemblages[0]);
    }

    // Check boxes for the usual pure phases; any other dataset name goes in the field below them.
    ui.ptPure.replaceChildren(...choices.purePhases.map((p) => checkbox(p, p, choices.defaultPurePhases.includes(p))));
    ui.ptPureMore.value = '';
    ui.ptAt.value = state.ptMode === 'T' ? state.lastRun.P : state.lastRun.T;
  }

  function sampleBoxes() {
    return [...ui.ptSamples.querySelectorAll('input[type=checkbox]')];
  }

  function checkAssemblage(name) {
    for (const box of sampleBoxes()) box.checked = box.dataset.assemblage === name;
  }

  // The chosen assemblage stays chosen only while exactly its samples are checked.
  function assemblageOfChecks() {
    const name = ui.ptAssemblage.value;
    if (!name) return '';
    return sampleBoxes().every((box) => box.checked === (box.dataset.assemblage === name)) ? name : '';
  }

  function extraPurePhases() {
    return ui.ptPureMore.value.split(',').map((s) => s.trim()).filter((s) => s !== '');
  }

  function setMode(mode) {
    const run = state.lastRun;
    if (mode !== state.ptMode && run) {
      if (mode === 'P') ui.ptAt.value = run.T;
      if (mode === 'T') ui.ptAt.value = run.P;
    }
    state.ptMode = mode;
    ui.ptAt.disabled = mode === 'PT';
    ui.ptAtLabel.textContent = mode === 'P' ? 'at T (°C)' : mode === 'T' ? 'at P (kbar)' : 'Given value';
  }

  function computePt(event) {
    event.preventDefault();
    if (state.busy || !state.ptChoices) return;
    const ids = sampleBoxes().filter((b) => b.checked).map((b) => Number(b.value));
    if (ids.length === 0) {
      ui.ptStatus.textContent = 'Check the samples of the assemblage first.';
      ui.ptStatus.className = 'status error';
      return;
    }
    const aH2O = Number(ui.ptAh2o.value.trim().replace(',', '.'));
    if (!(aH2O > 0) || ui.ptAh2o.value.trim() === '') {
      ui.ptStatus.textContent = 'a(H₂O) must be a number above 0.';
      ui.ptStatus.className = 'status error';
      ui.ptAh2o.focus();
      return;
    }
    const assemblage = assemblageOfChecks();
    const purePhases = [...ui.ptPure.querySelectorAll('input:checked')].map((b) => b.value);
    for (const p of extraPurePhases()) if (!purePhases.includes(p)) purePhases.push(p);
    // The core names the result after the file's assemblage whose samples these are exactly.
    const request = {
      ids,
      assemblage,
      purePhases,
      aH2O,
      mode: state.ptMode,
      at: state.ptMode === 'PT' ? '' : ui.ptAt.value,
      independent: ui.ptIndependent.checked,
    };
    state.ptRequest = request;
    setBusy('pt', 'Computing the average P–T…');
    ui.ptStatus.textContent = 'Computing…';
    ui.ptStatus.className = 'status';
    state.worker.postMessage({ type: 'averagePt', request });
  }

  function number(value, digits) {
    return value === null || value === undefined ? '–' : value.toFixed(digits);
  }

  function resultLine(label, value, sd, unit, digits) {
    const p = document.createElement('p');
    const strong = document.createElement('strong');
    strong.textContent = label + ' = ' + number(value, digits) + (sd !== null ? ' ± ' + number(sd, digits) : '') + ' ' + unit;
    p.append(strong);
    if (sd === null) p.append(' (given)');
    return p;
  }

  function showPt(answer, files) {
    if (!answer.ok) {
      ui.ptResults.hidden = true;
      ui.ptStatus.textContent = answer.error;
      ui.ptStatus.className = 'status error';
      return;
    }
    const r = answer.result;
    const mode = state.ptRequest.mode;
    ui.ptStatus.textContent = 'Computed.';
    ui.ptStatus.className = 'status';
    const parts = [];
    if (r.P_kbar !== null && r.T_C !== null) {
      parts.push(resultLine('P', r.P_kbar, mode === 'P' || mode === 'PT' ? r.sd_P_kbar : null, 'kbar', 2));
      parts.push(resultLine('T', r.T_C, mode === 'T' || mode === 'PT' ? r.sd_T_C : null, '°C', 1));
    } else {
      const p = document.createElement('p');
      p.textContent = 'No result.';
      parts.push(p);
    }
    if (r.cor !== null) {
      const p = document.createElement('p');
      p.textContent = 'cor = ' + number(r.cor, 3);
      parts.push(p);
    }
    if (r.sigfit !== null) {
      const p = document.createElement('p');
      const passes = r.sigfit_limit === null || r.sigfit <= r.sigfit_limit;
      p.className = passes ? 'pass' : 'fail';
      p.textContent = 'sigfit = ' + number(r.sigfit, 2)
        + (r.sigfit_limit !== null ? ' (95 % limit ' + number(r.sigfit_limit, 2) + '): ' + (passes ? 'passes' : 'fails') : '');
      parts.push(p);
    }
    if (r.notes) {
      const p = document.createElement('p');
      p.className = 'note';
      p.textContent = r.notes;
      parts.push(p);
    }
    ui.ptNumbers.replaceChildren(...parts);

    const diagram = answer.diagram;
    ui.ptReactions.replaceChildren(...(diagram ? diagram.reactions : []).map((reaction, i) => {
      const li = document.createElement('li');
      li.value = reaction.reaction + 1;
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = Plots.colour(i);
      swatch.setAttribute('aria-hidden', 'true');
      li.append(swatch, reaction.text);
      return li;
    }));
    Outputs.offer(ui.ptDownloads, files);
    ui.ptReport.textContent = answer.reportText;
    ui.ptResults.hidden = false;
    if (diagram && diagram.result) {
      ui.ptDiagram.hidden = false;
      Plots.drawPt(ui.ptDiagram, diagram, r, mode);
    } else {
      ui.ptDiagram.hidden = true;
    }
  }

  function exportPt(format) {
    Plots.exportImage(ui.ptDiagram, format, state.lastRun.baseName + '_pt_diagram');
  }

  // ---- wiring ----

  function onDrop(event) {
    event.preventDefault();
    ui.dropZone.classList.remove('over');
    if (state.busy) return;
    const file = event.dataTransfer.files[0];
    if (file) runFile(file);
  }

  function wire() {
    ui.fileInput.addEventListener('change', () => {
      const file = ui.fileInput.files[0];
      ui.fileInput.value = '';
      if (file) runFile(file);
    });
    for (const type of ['dragenter', 'dragover']) {
      ui.dropZone.addEventListener(type, (event) => {
        event.preventDefault();
        if (!state.busy) ui.dropZone.classList.add('over');
      });
    }
    ui.dropZone.addEventListener('dragleave', () => ui.dropZone.classList.remove('over'));
    ui.dropZone.addEventListener('drop', onDrop);
    // A file dropped beside the zone would otherwise replace the page.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());

    ui.runAgain.addEventListener('click', () => state.file && runFile(state.file));
    ui.cancel.addEventListener('click', cancel);
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && state.busy) cancel();
    });
    // Return in the run's fields runs the last file again with the new settings.
    const runForm = document.getElementById('run-form');
    runForm.addEventListener('submit', (event) => event.preventDefault());
    runForm.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && event.target.matches('input[type=text]') && state.file && !state.busy) {
        event.preventDefault();
        runFile(state.file);
      }
    });

    ui.plotMineral.addEventListener('change', drawPlot);
    ui.plotQuantity.addEventListener('change', () => {
      ui.plotLog.checked = ui.plotQuantity.value === 'activities';
      drawPlot();
    });
    ui.plotLog.addEventListener('change', drawPlot);
    ui.plotPng.addEventListener('click', () => exportPlot('png'));
    ui.plotSvg.addEventListener('click', () => exportPlot('svg'));

    ui.ptAssemblage.addEventListener('change', () => {
      if (ui.ptAssemblage.value) checkAssemblage(ui.ptAssemblage.value);
    });
    ui.ptSamples.addEventListener('change', () => {
      if (!assemblageOfChecks()) ui.ptAssemblage.value = '';
    });
    ui.ptMode.addEventListener('change', () => setMode(ui.ptMode.value));
    ui.ptForm.addEventListener('submit', computePt);
    ui.ptPng.addEventListener('click', () => exportPt('png'));
    ui.ptSvg.addEventListener('click', () => exportPt('svg'));
  }

  function init() {
    if (location.protocol === 'file:') {
      $('served-notice').hidden = false;
      $('main').hidden = true;
      setState('unserved');
      return;
    }
    wire();
    setMode('PT');
    startWorker();
  }

  init();
})();
