// The page's module under node: a run of the example gives the fields the page reads, with the
// same tables and summary as the native program; the average P-T of the metapelite is the
// native --pt result.
//
//   node web/tests/api_test.mjs NATIVE_BUILD WEB_BUILD
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const [nativeBuild, webBuild] = process.argv.slice(2).map((p) => resolve(p));
const createDovrel = createRequire(import.meta.url)(join(webBuild, 'site', 'dovrel.js'));
const mod = await createDovrel();

// Runs the native program on a copy of examples/NAME; its folder, standard error and status.
function native(program, name, args) {
  const folder = mkdtempSync(join(tmpdir(), 'dovrel-api-'));
  copyFileSync(join(root, 'examples', name), join(folder, name));
  const done = spawnSync(join(nativeBuild, program), [...args, name], {
    cwd: folder, encoding: 'utf8',
    env: { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-AVX2,-FMA' } });
  return { folder, stderr: done.stderr, status: done.status };
}

function putInput(name) {
  if (!mod.FS.analyzePath('/in').exists) mod.FS.mkdir('/in');
  for (const file of mod.FS.readdir('/in'))
    if (file !== '.' && file !== '..') mod.FS.unlink('/in/' + file);
  mod.FS.writeFile('/in/' + name, readFileSync(join(root, 'examples', name)));
  return '/in/' + name;
}

test('version and input limit', () => {
  assert.equal(mod.version(), '1.0.0');
  assert.ok(mod.maxInputBytes() >= 1 << 20);
});

test('a run of the example', () => {
  const input = putInput('analyses.txt');
  const progress = [];
  const result = mod.run({ modelSet: 62, input, P: '6', T: '550', csvTables: true,
                           workbook: false, sheet: '',
                           onProgress: (done, total) => progress.push([done, total]) });
  const expected = native('dovrel62', 'analyses.txt', ['-P', '6', '-T', '550', '--csv']);
  try {
    assert.equal(result.status, 0, result.message);
    // The summary line follows "analyses.txt: " on the native program's standard error.
    const summary = expected.stderr.trim().split('\n').at(-1);
    assert.equal('analyses.txt: ' + result.message, summary);
    const [, samples, skipped] = summary.match(/(\d+) samples?, (\d+) skipped/);
    assert.equal(result.samples + result.skipped.length, Number(samples));
    assert.equal(result.skipped.length, Number(skipped));
    assert.deepEqual(result.outputs, ['_o.txt', '_tab.txt', '_eqd.txt', '_formula.csv',
                                      '_activities.csv'].map((end) => '/in/analyses' + end));
    assert.equal(result.report, '/in/analyses_o.txt');
    for (const table of ['_formula.csv', '_activities.csv', '_tab.txt'])
      assert.ok(Buffer.from(mod.FS.readFile('/in/analyses' + table))
                  .equals(readFileSync(join(expected.folder, 'analyses' + table))), table);
    assert.ok(progress.length >= 1);
    assert.deepEqual(progress.at(-1), [progress.at(-1)[1], progress.at(-1)[1]]);

    // One plot entry per evaluated sample, with the garnet's end-members and cations.
    assert.equal(result.plot.length, result.samples);
    const garnet = result.plot.find((p) => p.mineral === 'g');
    assert.equal(typeof garnet.sample, 'string');
    assert.ok(garnet.line > 0);
    const names = garnet.endMembers.map((e) => e.name);
    assert.ok(names.includes('py') && names.includes('alm'), names.join(' '));
    for (const e of garnet.endMembers.filter((e) => e.activity !== null)) {
      assert.ok(e.activity > 0 && e.activity <= 1, `${e.name} ${e.activity}`);
      assert.ok(e.sd === null || e.sd >= 0);
    }
    // A garnet formula on 12 oxygens: Si near 3, and the cations sum to 8 (Fe3+ by charge).
    const si = garnet.cations.find((c) => c.name === 'Si');
    assert.ok(Math.abs(si.value - 3) < 0.1, `Si ${si.value}`);
    assert.ok(si.sd > 0);
  } finally {
    rmSync(expected.folder, { recursive: true, force: true });
  }
});

test('impossible conditions and a missing file', () => {
  const cold = mod.run({ modelSet: 2, input: putInput('analyses.txt'), P: '6', T: '-300',
                         csvTables: false, workbook: false, sheet: '' });
  assert.equal(cold.status, 2);
  assert.match(cold.message, /-300/);
  const missing = mod.run({ modelSet: 2, input: '/in/none.txt', P: '6', T: '550',
                            csvTables: false, workbook: false, sheet: '' });
  assert.equal(missing.status, 1);
  assert.match(missing.message, /none\.txt/);
  assert.deepEqual(mod.averagePt({ ids: [0], assemblage: '', purePhases: ['q'], aH2O: 1,
                                   mode: 'PT', at: '', independent: false }),
                   { ok: false, error: 'average P-T needs model set 62', result: null,
                     reportText: '', diagram: null, outputs: [] });
});

test('the average P-T of the metapelite is the native --pt result', () => {
  const input = putInput('metapelite.txt');
  const run = mod.run({ modelSet: 62, input, P: '6', T: '550', csvTables: false,
                        workbook: false, sheet: '' });
  assert.equal(run.status, 0, run.message);
  const choices = mod.ptChoices();
  assert.equal(choices.hasAssemblages, false);
  assert.equal(choices.samples.length, run.samples);
  assert.deepEqual(choices.defaultPurePhases, ['q', 'H2O']);
  assert.ok(choices.purePhases.includes('sill'));
  const answer = mod.averagePt({ ids: choices.samples.map((s) => s.id), assemblage: '',
                                 purePhases: choices.defaultPurePhases, aH2O: 1, mode: 'PT',
                                 at: '', independent: false });
  assert.ok(answer.ok, answer.error);
  const expected = native('dovrel62', 'metapelite.txt', ['--pt']);
  try {
    assert.equal(expected.status, 0);
    const report = readFileSync(join(expected.folder, 'metapelite_pt.txt'), 'utf8');
    const [, p, sdP] = report.match(/ P = (\S+) \+- (\S+) kbar/);
    const [, t, sdT] = report.match(/ T = (\S+) \+- (\S+) degC/);
    const r = answer.result;
    assert.equal(r.P_kbar.toFixed(p.split('.')[1].length), p);
    assert.equal(r.sd_P_kbar.toFixed(sdP.split('.')[1].length), sdP);
    assert.equal(r.T_C.toFixed(t.split('.')[1].length), t);
    assert.equal(r.sd_T_C.toFixed(sdT.split('.')[1].length), sdT);
    assert.ok(r.sigfit > 0 && r.sigfit_limit > 0 && Math.abs(r.cor) <= 1);
    assert.equal(answer.reportText, report);
    assert.deepEqual(answer.outputs, ['_pt.txt', '_pt.csv', '_pt_endmembers.csv']
      .map((end) => '/in/metapelite' + end));
    for (const end of ['_pt.txt', '_pt.csv', '_pt_endmembers.csv'])
      assert.ok(Buffer.from(mod.FS.readFile('/in/metapelite' + end))
        .equals(readFileSync(join(expected.folder, 'metapelite' + end))), end);
    const table = Buffer.from(mod.FS.readFile('/in/metapelite_pt.csv')).toString().split('\n');
    assert.equal(Number(table[1].split(',')[2]), r.P_kbar);

    // The diagram: the result inside its axes, within its closed 1 sd ellipse.
    const d = answer.diagram;
    assert.deepEqual(d.result, [r.T_C, r.P_kbar]);
    assert.ok(d.axes.tMin < r.T_C && r.T_C < d.axes.tMax);
    assert.ok(d.axes.pMin < r.P_kbar && r.P_kbar < d.axes.pMax);
    assert.deepEqual(d.ellipse1sd[0], d.ellipse1sd.at(-1));
    const tSpan = Math.max(...d.ellipse1sd.map(([T]) => T)) - Math.min(...d.ellipse1sd.map(([T]) => T));
    assert.ok(Math.abs(tSpan / 2 - r.sd_T_C) < 0.01 * r.sd_T_C, `${tSpan} ${r.sd_T_C}`);
    assert.ok(d.reactions.length > 0);
    for (const line of d.reactions) {
      assert.equal(typeof line.text, 'string');
      assert.ok(line.text.includes('='), line.text);
      assert.ok(line.pieces.every((piece) => piece.every(([T, P]) => isFinite(T) && isFinite(P))));
    }
  } finally {
    rmSync(expected.folder, { recursive: true, force: true });
  }
});
