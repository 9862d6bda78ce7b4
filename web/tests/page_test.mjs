// The page in Chromium: a run of the example and an average P–T, every output downloaded
// through the page and compared byte for byte (SHA-256) with the native program's.
//   node web/tests/page_test.mjs [SITE_DIR]   (default build-web/site; native build/dovrel62;
//   screenshots into build-web/screenshots/ or DOVREL_SCREENSHOTS)
// SPDX-License-Identifier: GPL-3.0-or-later
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, serve } from './page_harness.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const siteDir = path.resolve(process.argv[2] || path.join(repo, 'build-web/site'));
const nativeProgram = process.env.DOVREL62 || path.join(repo, 'build/dovrel62');
// The screenshots of the page after each run (DOVREL_SCREENSHOTS=docs renews those of the README).
const screenshots = path.resolve(repo, process.env.DOVREL_SCREENSHOTS || 'build-web/screenshots');
mkdirSync(screenshots, { recursive: true });
const failures = [];

function check(condition, what) {
  console.log((condition ? 'ok   ' : 'FAIL ') + what);
  if (!condition) failures.push(what);
}

function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

// Runs the native program on a copy of EXAMPLE in a folder of its own: its outputs as
// basename -> SHA-256, in the order the program prints them.
function runNative(example, args) {
  const dir = mkdtempSync(path.join(tmpdir(), 'dovrel-native-'));
  try {
    const name = path.basename(example);
    copyFileSync(example, path.join(dir, name));
    const stdout = execFileSync(nativeProgram, [...args, name], {
      cwd: dir,
      // The WebAssembly build has no FMA: the native program's baseline code path matches it.
      env: { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-AVX2,-FMA' },
      stdio: ['ignore', 'pipe', 'pipe'],
    }).toString();
    const outputs = new Map();
    for (const line of stdout.split('\n').filter(Boolean)) {
      outputs.set(path.basename(line), sha256(readFileSync(path.join(dir, line))));
    }
    return outputs;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Downloads every link of the list SELECTOR through the browser: basename -> SHA-256.
async function downloadAll(page, selector) {
  const got = new Map();
  const links = await page.locator(selector + ' a[download]').all();
  for (const link of links) {
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    const file = await download.path();
    got.set(download.suggestedFilename(), sha256(readFileSync(file)));
  }
  return got;
}

function compareOutputs(got, expected, what) {
  check(JSON.stringify([...got.keys()]) === JSON.stringify([...expected.keys()]),
    `${what}: the page offers its outputs in their order (${[...got.keys()].join(', ')})`);
  for (const [name, hash] of expected) {
    check(got.get(name) === hash, `${what}: ${name} has its bytes`);
  }
}

// Runs EXAMPLE through the file chooser: the page's state after the run ('done' or 'failed').
async function runThroughPage(page, example, { P, T, csv }) {
  await page.fill('#pressure', P);
  await page.fill('#temperature', T);
  await page.setChecked('#csv-tables', csv);
  const runsBefore = await page.evaluate(() => Number(document.body.dataset.runs || 0));
  await page.setInputFiles('#file-input', example);
  await page.waitForFunction((before) => Number(document.body.dataset.runs || 0) > before, runsBefore, { timeout: 300000 });
  return page.evaluate(() => document.body.dataset.state);
}

const server = await serve(siteDir);
const browser = await launchBrowser();
try {
  const { page, problems } = await openPage(browser.context, server.url);

  // The classic run of the example, with the CSV tables.
  const analyses = path.join(repo, 'examples/analyses.txt');
  const state = await runThroughPage(page, analyses, { P: '6', T: '650', csv: true });
  check(state === 'done', 'the example runs to the end');
  const summary = await page.textContent('#summary-line');
  check(summary === 'analyses.txt: 27 samples, 0 skipped, 0 warnings', `the summary line (${summary})`);
  compareOutputs(await downloadAll(page, '#downloads'), runNative(analyses, ['-P', '6', '-T', '650', '--csv']), 'run');
  const report = await page.textContent('#report');
  check(report.startsWith('Output from program dovrel62.\nCalculations for P = 6.0 kbar and T =  650 degC'),
    'the report is shown from its first line');
  const minerals = await page.$$eval('#plot-mineral option', (options) => options.map((o) => o.value));
  check(minerals.length === 23, `the plot offers each of the 23 minerals (${minerals.length})`);
  await page.selectOption('#plot-mineral', 'g');
  const traces = await page.evaluate(() => document.getElementById('plot').data.map((t) => t.name));
  check(['py', 'gr', 'alm', 'spss'].every((name) => traces.includes(name)), `garnet's activities are plotted (${traces.join(',')})`);
  // The page as the documentation shows it: the garnet traverse, a profile to plot.
  const traverse = path.join(repo, 'examples/garnet_traverse.txt');
  check(await runThroughPage(page, traverse, { P: '6', T: '550', csv: true }) === 'done', 'the garnet traverse runs');
  await page.selectOption('#plot-mineral', 'g');
  await page.evaluate(() => document.activeElement.blur());
  await page.screenshot({ path: path.join(screenshots, 'web-page.png'), fullPage: true });

  // The average P–T of the metapelite, as `dovrel62 --pt` computes it with its defaults.
  const metapelite = path.join(repo, 'examples/metapelite.txt');
  check(await runThroughPage(page, metapelite, { P: '6', T: '550', csv: false }) === 'done', 'the metapelite runs');
  const checkedPure = await page.$$eval('#pt-pure input:checked', (boxes) => boxes.map((b) => b.value));
  check(checkedPure.join(',') === 'q,H2O', `the pure phases start as q and H2O (${checkedPure.join(',')})`);
  await page.click('#pt-compute');
  await page.waitForSelector('#pt-results:not([hidden]), #pt-status.error', { timeout: 120000 });
  const numbers = await page.textContent('#pt-numbers');
  check(numbers.includes('P = 5.72 ± 0.35 kbar') && numbers.includes('T = 652.8 ± 11.1 °C'),
    `the P–T result is shown (${numbers})`);
  check(numbers.includes('sigfit = 3.17 (95 % limit 1.45): fails'), 'sigfit is shown against its limit');
  const reactions = await page.$$eval('#pt-reactions li', (items) => items.map((li) => li.value + ' ' + li.textContent));
  check(reactions.includes('4 py + gr + mu = phl + 3 an'), `the reactions are numbered as in the report (${reactions.join('; ')})`);
  const ptArgs = ['--pt', '-P', '6', '-T', '550'];
  compareOutputs(await downloadAll(page, '#pt-downloads'), runNative(metapelite, ptArgs), 'P–T outputs');
  const ptReportText = await page.textContent('#pt-report');
  check(ptReportText.includes('  P = 5.72 +- 0.35 kbar\n  T = 652.8 +- 11.1 degC'), 'the P–T report text is shown');
  await page.locator('#pt-section').screenshot({ path: path.join(screenshots, 'web-page-pt.png') });

  // A Windows-1252 file under a name outside ASCII: its bytes reach the core unchanged; a sample
  // name with tags is shown as written, not read as markup by the plot.
  const latinDir = mkdtempSync(path.join(tmpdir(), 'dovrel-latin-'));
  try {
    const latin = path.join(latinDir, 'Schiefer-Müller.txt');
    const text = readFileSync(analyses, 'latin1').replace('GrtExample1', 'Grt-\u00e9chantillon<i>1</i>');
    writeFileSync(latin, Buffer.from(text, 'latin1'));
    check(await runThroughPage(page, latin, { P: '6', T: '650', csv: true }) === 'done', 'a Windows-1252 file runs');
    compareOutputs(await downloadAll(page, '#downloads'), runNative(latin, ['-P', '6', '-T', '650', '--csv']), 'Windows-1252');
    check((await page.textContent('#report')).includes('Grt-\u00e9chantillon'), 'its report shows the name as written');
    await page.selectOption('#plot-mineral', 'g');
    const ticks = await page.$$eval('.xtick text', (texts) => texts.map((t) => t.textContent));
    check(ticks.includes('Grt-\u00e9chantillon<i>1</i>'), `its plot shows the name as written, tags too (${ticks.join(', ')})`);
  } finally {
    rmSync(latinDir, { recursive: true, force: true });
  }

  // Cancel during a long run: the page says so, stays usable and runs the next file.
  const scratch = mkdtempSync(path.join(tmpdir(), 'dovrel-page-'));
  try {
    const long = path.join(scratch, 'long.txt');
    writeFileSync(long, execFileSync(path.join(repo, 'build/dovrel_mixed_analyses'), ['20000'], { maxBuffer: 1 << 28 }));
    await page.setInputFiles('#file-input', long);
    await page.waitForSelector('body[data-state="running"]');
    await page.click('#cancel');
    check(await page.textContent('#status') === 'Cancelled. The results shown are those of the previous run.',
      'cancel says so');
    check(await runThroughPage(page, analyses, { P: '6', T: '650', csv: false }) === 'done', 'a run after cancel');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }

  check(problems.length === 0, 'no error on the page' + (problems.length ? ': ' + problems.join('; ') : ''));
} finally {
  await browser.close();
  await server.close();
}

if (failures.length) {
  console.error(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('all checks passed');
