// Samples per second of the page in Chromium: a run of a generated file of mixed analyses,
// timed by the page from handing the bytes to its worker to the results shown, and the
// module's run alone (in the worker).
//   node web/tests/page_benchmark.mjs [SAMPLES] [SITE_DIR]   (default 46000, build-web/site)
// SPDX-License-Identifier: GPL-3.0-or-later
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, serve } from './page_harness.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const count = Number(process.argv[2] || 46000);
const siteDir = path.resolve(process.argv[3] || path.join(repo, 'build-web/site'));

const scratch = mkdtempSync(path.join(tmpdir(), 'dovrel-bench-'));
const input = path.join(scratch, 'mixed.txt');
writeFileSync(input, execFileSync(path.join(repo, 'build/dovrel_mixed_analyses'), [String(count)], { maxBuffer: 1 << 30 }));
const server = await serve(siteDir);
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser.context, server.url);
  for (const csv of [false, true]) {
    await page.setChecked('#csv-tables', csv);
    const runsBefore = await page.evaluate(() => Number(document.body.dataset.runs || 0));
    await page.setInputFiles('#file-input', input);
    await page.waitForFunction((before) => Number(document.body.dataset.runs || 0) > before, runsBefore, { timeout: 600000 });
    const [seconds, compute] = await page.evaluate(() =>
      [document.body.dataset.runSeconds, document.body.dataset.computeSeconds].map(Number));
    const summary = await page.textContent('#summary-line');
    const rate = (s) => Math.round(count / s).toLocaleString('en');
    console.log(`${summary}${csv ? ' (with CSV tables)' : ''}: ${seconds.toFixed(2)} s from `
      + `drop to results shown, ${rate(seconds)} samples per second; the module's run `
      + `${compute.toFixed(2)} s, ${rate(compute)} per second`);
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(scratch, { recursive: true, force: true });
}
